/*
 * Shows one user in a table row and passes a tap on the avatar to the default view controller
 * context. The factory makes the cell and then runs setUp, which creates the subviews; the other
 * methods use these without a null check, so setUp has to come first. setUser fills the subviews
 * and layoutSubviews places them. The profile permission, off at first, governs both the avatar's
 * enabled state and the tap handler.
 */
#include "auth/QZNetworkUserBaseCell.h"

#include "dazarur_common/Classes/View/ResourceManager.h"
#include "dazarur_common/Classes/View/UIColor+QZAddition.h"
#include "dazarur_common/Classes/Views/QZUserAvatarView.h"
#include "module/QZDefaultViewControllerContext.h"

using platform::ui::Color;
using platform::ui::Font;
using platform::ui::Label;
using platform::ui::Rect;
using platform::ui::TableViewCell;
using platform::ui::TableViewCellStyle;
using platform::ui::View;
using platform::ui::kControlEventTouchUpInside;
using UIColor_QZAddition::colorWithRGB;

QZNetworkUserBaseCell::QZNetworkUserBaseCell(TableViewCellStyle style, std::string reuseIdentifier)
    : TableViewCell(style, std::move(reuseIdentifier)) {}

std::shared_ptr<QZNetworkUserBaseCell> QZNetworkUserBaseCell::initWithStyleReuseIdentifier(
    TableViewCellStyle style, const std::string& reuseIdentifier) {
  auto cell = TableViewCell::makeCell<QZNetworkUserBaseCell>(style, reuseIdentifier);
  // setUp hands out a pointer to the cell itself through selfAs, so it runs once makeCell has
  // returned the finished cell, not in the constructor.
  cell->setUp();
  return cell;
}

void QZNetworkUserBaseCell::setUp() {
  setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
  setBackgroundColor(ResourceManager::defaultRowBackGroudColor());
  avatarView_ = QZUserAvatarView::avatarView();
  avatarView_->setFrame({10, 0, 48, 48});
  avatarView_->addTargetActionForControlEvents(selfAs<QZNetworkUserBaseCell>(), &QZNetworkUserBaseCell::showUserProfile,
                                               kControlEventTouchUpInside, "showUserProfile:");
  avatarView_->setEnabled(allowedShowUserProfile_);
  contentView()->addSubview(avatarView_);
  nameLabel_ = Label::init();
  nameLabel_->setFont(Font::systemFontOfSize(16));
  nameLabel_->setBackgroundColor(Color::clearColor());
  nameLabel_->setHighlightedTextColor(Color::whiteColor());
  contentView()->addSubview(nameLabel_);
  departmentLabel_ = Label::init();
  departmentLabel_->setFont(Font::systemFontOfSize(14));
  departmentLabel_->setTextColor(Color::blackColor());
  departmentLabel_->setBackgroundColor(Color::clearColor());
  departmentLabel_->setHighlightedTextColor(Color::whiteColor());
  contentView()->addSubview(departmentLabel_);
  separatorView_ = View::init();
  separatorView_->setBackgroundColor(colorWithRGB(0xCBCBCB));
  // The line sits on the cell itself and not on the content view, so it is laid out against the
  // full row width.
  addSubview(separatorView_);
}

void QZNetworkUserBaseCell::setUser(const std::shared_ptr<QZUser>& user) {
  // Compares pointers, not contents: passing the same object again after changing its fields
  // leaves the row as it was. A null user clears both texts.
  if (user == user_) return;
  user_ = user;
  avatarView_->setAvatarDataSource(user);
  nameLabel_->setText(user && user->username ? *user->username : std::string());
  departmentLabel_->setText(user && user->department ? *user->department : std::string());
  setNeedsLayout();
}

void QZNetworkUserBaseCell::setAllowedShowUserProfile(bool allowed) {
  if (allowed == allowedShowUserProfile_) return;
  allowedShowUserProfile_ = allowed;
  avatarView_->setEnabled(allowed);
}

void QZNetworkUserBaseCell::showUserProfile() {
  // Checked here too, since the method is public and can be called without a tap; a row with no
  // user has nothing to open.
  if (!allowedShowUserProfile_ || !user_) return;
  if (auto context = QZDefaultViewControllerContext::defaultViewControllerContext())
    context->showUserProfileViewControllerSender(user_, avatarView_);
}

void QZNetworkUserBaseCell::setSelectedAnimated(bool selected, bool animated) {
  TableViewCell::setSelectedAnimated(selected, animated);
  nameLabel_->setHighlighted(selected);
  departmentLabel_->setHighlighted(selected);
}

// Selection and highlight write the same flag on the labels, so whichever call comes last decides
// their text colour.
void QZNetworkUserBaseCell::setHighlightedAnimated(bool highlighted, bool animated) {
  TableViewCell::setHighlightedAnimated(highlighted, animated);
  nameLabel_->setHighlighted(highlighted);
  departmentLabel_->setHighlighted(highlighted);
}

void QZNetworkUserBaseCell::layoutSubviews() {
  TableViewCell::layoutSubviews();
  const Rect b = bounds();
  const Rect content = contentView()->bounds();
  // Centres the avatar: content 68 points high gives y = (68 - 48) / 2 = 10.
  avatarView_->setFrame({10, (content.height() - 48) / 2, 48, 48});
  // The text starts at 10 + 48 + 10 = 68; the max keeps the width from going negative while the
  // cell is narrower than that.
  nameLabel_->setFrame({68, 10, std::max(0.0, b.width() - 68), 16});
  departmentLabel_->setFrame({68, 38, 195, 15});
  separatorView_->setFrame({0, b.height() - 0.5, b.width(), 0.5});
}

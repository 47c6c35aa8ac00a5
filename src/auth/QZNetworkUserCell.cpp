/*
 * Adds a line with the user's latest status to the base row. The factory runs the base setUp first
 * and then adds the label, and each override calls its base version before it updates the status
 * label.
 */
#include "auth/QZNetworkUserCell.h"

#include "dazarur_common/Classes/Model/V2/QZStatus.h"
#include "dazarur_common/Classes/View/UIView+Addtions.h"

std::shared_ptr<QZNetworkUserCell> QZNetworkUserCell::initWithStyleReuseIdentifier(
    platform::ui::TableViewCellStyle style, const std::string& reuseIdentifier) {
  using namespace platform::ui;
  auto cell = TableViewCell::makeCell<QZNetworkUserCell>(style, reuseIdentifier);
  cell->setUp();
  cell->statusLabel_ = Label::initWithFrame({62, 34, 238, 12});
  cell->statusLabel_->setFont(Font::systemFontOfSize(12));
  cell->statusLabel_->setTextColor(Color::grayColor());
  cell->statusLabel_->setHighlightedTextColor(Color::whiteColor());
  cell->statusLabel_->setBackgroundColor(Color::clearColor());
  cell->contentView()->addSubview(cell->statusLabel_);
  // The background view supplies the separator, so the base row's own line is hidden.
  cell->separatorView()->setHidden(true);
  cell->setBackgroundView(UIView_Addtions::strokeCellSeparatorBgView());
  return cell;
}

void QZNetworkUserCell::setUser(const std::shared_ptr<QZUser>& user) {
  // The base returns early for an unchanged user, but the status text below is still set, so a
  // repeated call picks up a new status.
  QZNetworkUserBaseCell::setUser(user);
  const auto& status = user ? user->latestStatus : nullptr;
  statusLabel_->setText(status && status->text ? *status->text : std::string());
}

void QZNetworkUserCell::setSelectedAnimated(bool selected, bool animated) {
  QZNetworkUserBaseCell::setSelectedAnimated(selected, animated);
  // The label is null until the factory has added it, which happens after setUp.
  if (statusLabel_) statusLabel_->setHighlighted(selected);
}

void QZNetworkUserCell::setHighlightedAnimated(bool highlighted, bool animated) {
  QZNetworkUserBaseCell::setHighlightedAnimated(highlighted, animated);
  if (statusLabel_) statusLabel_->setHighlighted(highlighted);
}

void QZNetworkUserCell::layoutSubviews() {
  QZNetworkUserBaseCell::layoutSubviews();
  statusLabel_->setFrame({62, 34, 238, 12});
}

/*
 * Draws the single table row that stands for the folded public accounts, with picture, unread
 * badge, name, latest message and time. The views are built once in setUp; setDataModel only
 * stores the model and requests a layout, and layoutSubviews then fills the views from it. A
 * change made inside the same model therefore shows only after another layout pass.
 */
#include "module/QZPublicTopCell.h"

#include "dazarur_common/Classes/View/JXImageUtil.h"
#include "dazarur_common/Classes/View/UIColor+QZAddition.h"
#include "dazarur_common/Classes/Views/JXUnreadImageView.h"
#include "lorvist_common/net/FoldPublicDataModel.h"
#include "lorvist_common/net/UserDataModel.h"
#include "lorvist_common/tool/ContactUtils.h"
#include "lorvist_common/tool/PUXConfig.h"
#include "platform/ui/Screen.h"

#include <algorithm>
#include <climits>

using namespace platform::ui;
using UIColor_QZAddition::colorWithRGB;

namespace {
constexpr int kVoiceType = 3;
constexpr int kPictureType = 4;
}  // namespace

std::shared_ptr<QZPublicTopCell> QZPublicTopCell::initWithStyleReuseIdentifier(TableViewCellStyle style,
                                                                               const std::string& reuseIdentifier) {
  auto cell = makeCell<QZPublicTopCell>(style, reuseIdentifier);
  // layoutSubviews uses the subviews without null checks, so they must exist before the cell is
  // first laid out.
  cell->setUp();
  return cell;
}

void QZPublicTopCell::setUp() {
  setBackgroundColor(colorWithRGB(0xFAFAFA));
  auto selected = View::init();
  selected->setBackgroundColor(colorWithRGB(0xDDDDDD));
  setSelectedBackgroundView(selected);

  // The picture clips to its rounded corners, so the badge is attached to this unclipped holder
  // instead; inside the picture view, any part over the edge would be cut off.
  headerHolder_ = View::initWithFrame({10, 8.5, 48, 48});
  headerImageView_ = ImageView::initWithFrame({0, 0, 48, 48});
  headerImageView_->layer()->setCornerRadius(2);
  headerImageView_->setClipsToBounds(true);
  headerImageView_->setImage(JXImageUtil::publicheadimage());
  headerHolder_->addSubview(headerImageView_);
  unreadImageView_ = JXUnreadImageView::initWithParentView(headerHolder_);
  contentView()->addSubview(headerHolder_);

  nameLabel_ = Label::initWithFrame({68, 12, 158, 16});
  nameLabel_->setFont(Font::fontWithNameSize("Helvetica-Bold", 16));
  nameLabel_->setTextColor(Color::blackColor());
  nameLabel_->setBackgroundColor(Color::clearColor());
  contentView()->addSubview(nameLabel_);

  messageLabel_ = Label::initWithFrame({68, 36, 195, 18});
  messageLabel_->setFont(Font::systemFontOfSize(14));
  messageLabel_->setTextColor(colorWithRGB(0x808080));
  messageLabel_->setBackgroundColor(Color::clearColor());
  contentView()->addSubview(messageLabel_);

  double width = Screen::mainScreen().bounds().width();
  // The label ends 10 points from the right edge: on a 320-point screen it spans 230 to 310, clear
  // of the name, which ends at 226.
  timeLabel_ = Label::initWithFrame({width - 90, 10, 80, 14});
  timeLabel_->setTextAlignment(TextAlignment::Right);
  timeLabel_->setFont(Font::systemFontOfSize(14));
  timeLabel_->setTextColor(colorWithRGB(0xAEAEAE));
  timeLabel_->setBackgroundColor(Color::clearColor());
  contentView()->addSubview(timeLabel_);

  // No frame yet, because the line depends on the cell's final bounds; layoutSubviews places it.
  separateLineImageView_ = View::init();
  separateLineImageView_->setBackgroundColor(colorWithRGB(0xDDDDDD));
  contentView()->addSubview(separateLineImageView_);
}

void QZPublicTopCell::setDataModel(std::shared_ptr<FoldPublicDataModel> dataModel) {
  dataModel_ = std::move(dataModel);
  setNeedsLayout();
}

std::string QZPublicTopCell::foldedRowName() {
  auto user = PUXConfig::sharedConfig()->user();
  // Without a user or a company id the row falls back to the general name.
  bool subscription = user && user->eid() && *user->eid() == kSubscriptionCompany;
  return subscription ? kSubscriptionName : kPublicName;
}

std::string QZPublicTopCell::messageText(const FoldPublicDataModel& model) {
  std::string text;
  // Group "News" with the text "Hello" gives "News:Hello". Voice and picture messages show their
  // fixed text even if the model carries a message, and with neither group nor message the result
  // is empty.
  if (model.groupName() && !model.groupName()->empty()) text = *model.groupName() + ":";
  if (model.latestMessageType() == kVoiceType) text += kVoiceText;
  else if (model.latestMessageType() == kPictureType) text += kPictureText;
  else if (model.latestMessage()) text += *model.latestMessage();
  return text;
}

void QZPublicTopCell::layoutSubviews() {
  TableViewCell::layoutSubviews();
  // A null model counts as nothing unread and blanks the time and message, so a reused cell keeps
  // nothing from its previous row.
  unsigned unread = dataModel_ ? dataModel_->unreadCount() : 0;
  unreadImageView_->setHidden(unread == 0);
  // The count is unsigned but the badge takes an int; without the cap, a value above INT_MAX could
  // turn negative in the cast.
  if (unread > 0) unreadImageView_->setUnreadCount(static_cast<int>(std::min<unsigned>(unread, INT_MAX)));
  nameLabel_->setText(foldedRowName());
  timeLabel_->setText(dataModel_ && dataModel_->latestMessageTime()
                          ? ContactUtils::jxDateFormatter(*dataModel_->latestMessageTime())
                          : std::string());
  messageLabel_->setText(dataModel_ ? messageText(*dataModel_) : std::string());
  // In a cell 65 points high the line runs from 64 to 64.5. Setting it on each layout keeps it at
  // the bottom and at full width when the cell changes size.
  separateLineImageView_->setFrame({0, bounds().height() - 1, bounds().width(), 0.5});
}

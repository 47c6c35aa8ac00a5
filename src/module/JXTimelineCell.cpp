/*
 * Draws one conversation row and works out its preview text. initWithStyleReuseIdentifier builds
 * the subviews; the setters keep their argument and ask for a layout, and layoutSubviews then
 * reads the record and fills in badge, name, time, preview and mark. Since a cell may be reused,
 * that pass also undoes what an earlier row left, such as a shifted message frame. For the
 * preview, previewBody picks the text and senderPrefix says who wrote it.
 */
#include "module/JXTimelineCell.h"

#include "dazarur_common/Classes/Views/JXUnreadImageView.h"
#include "lorvist/Utils/JXDataBaseDao.h"
#include "lorvist_common/net/UserDataModel.h"
#include "lorvist_common/tool/ContactUtils.h"
#include "lorvist_common/tool/PUXConfig.h"
#include "platform/ui/Screen.h"

using namespace platform::ui;

namespace {
// Scales channels from 0..255 to the 0..1 that Color takes: 250 becomes about 0.98.
Color timelineCellRgb(int r, int g, int b) { return Color(r / 255.0, g / 255.0, b / 255.0, 1); }

constexpr const char* kVoicePreview = "[语音]";
constexpr const char* kPicturePreview = "[图片]";
constexpr const char* kMyPrefix = "我:";
constexpr int kMentionedNotifyType = 1;

// The preview's own text, before any sender prefix.
std::string previewBody(const GroupDataModel& group, const RecordDataModel& last) {
  // An event is not shown itself; the store is asked for the latest content that is not an event.
  // If there is none the body is empty, and the row shows no preview.
  if (last.msgType() == RecordDataModel::kEvent) {
    auto dao = JXDataBaseDao::sharedDatabaseDaoInstance();
    return dao ? dao->queryLastContentExcludeEventMessageWithGroupId(group.groupId()).value_or("") : "";
  }
  // A voice or a picture has no text to show, whatever its copy carries
  // (a server may keep the file's ending there).
  if (last.msgType() == RecordDataModel::kVoice) return kVoicePreview;
  if (last.msgType() == RecordDataModel::kPicture) return kPicturePreview;
  return last.content();
}

// The order decides: a nickname in the record wins, even for the user's own message, then the
// user's own mark, then the participant's name. A public account and an unknown or empty sender
// get no prefix.
std::string senderPrefix(const GroupDataModel& group, const RecordDataModel& last) {
  if (!last.nickname().empty()) return last.nickname() + ":";
  const std::string& from = last.fromUserId();
  if (from.empty()) return "";
  auto user = PUXConfig::sharedConfig()->user();
  if (user && user->userId() && *user->userId() == from) return kMyPrefix;
  for (const auto& p : group.participant()) {
    if (p && p->personId() == from) return p->isPublicAccount() ? "" : p->personName() + ":";
  }
  return "";
}
}  // namespace

std::shared_ptr<JXTimelineCell> JXTimelineCell::initWithStyleReuseIdentifier(TableViewCellStyle style,
                                                                             const std::string& reuseIdentifier) {
  auto cell = makeCell<JXTimelineCell>(style, reuseIdentifier);
  // Both set-up calls must run before the cell is handed out, as setGroup and layoutSubviews use
  // the subviews without checking them.
  cell->setUpSwipe();
  cell->setUp();
  return cell;
}

void JXTimelineCell::setUp() {
  // Widths follow the screen, not the cell. On a screen 320 wide the name covers 68 to 230 and the
  // time starts at 231, so the two do not overlap.
  const double w = Screen::mainScreen().bounds().width();
  setBackgroundColor(timelineCellRgb(250, 250, 250));
  auto selected = View::init();
  selected->setBackgroundColor(timelineCellRgb(221, 221, 221));
  setSelectedBackgroundView(selected);
  auto content = contentView();

  // The badge overhangs the container's corner, so only the avatar clips.
  headerContainer_ = View::initWithFrame({10, 8.5, 48, 48});
  headerImageView_ = JXGroupHeaderImageView::initWithFrame({0, 0, 48, 48});
  headerImageView_->layer()->setCornerRadius(2);
  headerImageView_->setClipsToBounds(true);
  headerContainer_->addSubview(headerImageView_);
  unreadImageView_ = JXUnreadImageView::initWithParentView(headerContainer_);
  unreadImageView_->setHidden(true);
  content->addSubview(headerContainer_);

  timeLabel_ = Label::initWithFrame({w - 89, 10, 80, 14});
  timeLabel_->setFont(Font::systemFontOfSize(14));
  timeLabel_->setTextAlignment(TextAlignment::Right);
  timeLabel_->setTextColor(timelineCellRgb(174, 174, 174));
  timeLabel_->setBackgroundColor(Color::clearColor());
  content->addSubview(timeLabel_);

  nameLabel_ = Label::initWithFrame({68, 12, w - 158, 16});
  nameLabel_->setFont(Font::fontWithNameSize("Helvetica-Bold", 16));
  nameLabel_->setTextColor(Color::blackColor());
  nameLabel_->setBackgroundColor(Color::clearColor());
  content->addSubview(nameLabel_);

  // The base frame is kept so that each layout can start from it; shifting the label's current
  // frame would add up over several passes.
  messageBaseFrame_ = {68, 36, w - 83, 18};
  messageShiftedFrame_ = messageBaseFrame_;
  messageLabel_ = Label::initWithFrame(messageBaseFrame_);
  messageLabel_->setFont(Font::systemFontOfSize(14));
  messageLabel_->setTextColor(timelineCellRgb(128, 128, 128));
  messageLabel_->setBackgroundColor(Color::clearColor());
  content->addSubview(messageLabel_);

  headerMessageLabel_ = Label::initWithFrame({68, 36, kDraftMarkWidth, 18});
  headerMessageLabel_->setFont(Font::systemFontOfSize(14));
  headerMessageLabel_->setBackgroundColor(Color::clearColor());
  headerMessageLabel_->setHidden(true);
  content->addSubview(headerMessageLabel_);

  separateLineImageView_ = ImageView::init();
  separateLineImageView_->setBackgroundColor(timelineCellRgb(221, 221, 221));
  content->addSubview(separateLineImageView_);
}

void JXTimelineCell::setGroup(const std::shared_ptr<GroupDataModel>& group) {
  bool same = group_ == group;
  group_ = group;
  if (!same) headerImageView_->setGroup(group);
  // Asked for even when the record is the same one, because its unread count, draft or last
  // message may have changed inside it.
  setNeedsLayout();
}

void JXTimelineCell::setShouldHideUnreadImage(bool hide) {
  shouldHideUnreadImage_ = hide;
  setNeedsLayout();
}

std::string JXTimelineCell::previewTextForGroup(const GroupDataModel& group) {
  const auto& last = group.lastMsg();
  if (!last) return "";
  std::string body = previewBody(group, *last);
  // Returns before the prefix is added, so a sender's name does not stand alone with nothing after
  // it.
  if (body.empty()) return "";
  return senderPrefix(group, *last) + body;
}

void JXTimelineCell::layoutSubviews() {
  SwipeButtonCell::layoutSubviews();
  // Locks the weakly held record once for the whole pass. If its owner has dropped it, the texts
  // are emptied and the badge is hidden.
  auto group = this->group();

  int unread = group ? group->unreadCount() : 0;
  if (shouldHideUnreadImage_ || unread < 1) {
    unreadImageView_->setHidden(true);
  } else {
    unreadImageView_->setHidden(false);
    unreadImageView_->setUnreadCount(unread);
  }

  nameLabel_->setText(group ? group->groupName() : "");
  const auto last = group ? group->lastMsg() : nullptr;
  timeLabel_->setText(last ? ContactUtils::jxDateFormatter(last->sendTime()) : "");
  std::string preview = group ? previewTextForGroup(*group) : "";

  // Puts the mark at the start of the message line and gives the message what is left, keeping its
  // right edge. On a screen 320 wide the base is x 68, width 237; the 65 wide mention mark leaves
  // x 133, width 172, which still ends at 305.
  auto showMark = [this](const char* mark, const Color& colour, double width) {
    headerMessageLabel_->setText(mark);
    headerMessageLabel_->setTextColor(colour);
    headerMessageLabel_->setFrame({messageBaseFrame_.x(), messageBaseFrame_.y(), width, messageBaseFrame_.height()});
    headerMessageLabel_->setHidden(false);
    messageShiftedFrame_ = {messageBaseFrame_.x() + width, messageBaseFrame_.y(), messageBaseFrame_.width() - width,
                            messageBaseFrame_.height()};
    messageLabel_->setFrame(messageShiftedFrame_);
  };
  const std::string draft = group && group->draft() ? *group->draft() : "";
  // A mention outranks a draft: the row then shows the mention mark with the last message, and the
  // draft text stays out of sight until the notify type changes.
  if (group && group->iNotifyType() == kMentionedNotifyType) {
    showMark(kMentionMark, timelineCellRgb(75, 133, 202), kMentionMarkWidth);
    messageLabel_->setText(preview);
  } else if (!draft.empty()) {
    showMark(kDraftMark, timelineCellRgb(188, 60, 65), kDraftMarkWidth);
    messageLabel_->setText(draft);
  } else {
    // Needed for reuse: without it a plain row would keep the mark and the narrowed message frame
    // of the row before.
    headerMessageLabel_->setHidden(true);
    messageLabel_->setFrame(messageBaseFrame_);
    messageLabel_->setText(preview);
  }

  Rect b = bounds();
  // Uses the bounds, which are known only at layout. In a cell 66 high the line lies at 65 and is
  // half a point thick.
  separateLineImageView_->setFrame({0, b.height() - 1, b.width(), 0.5});
}

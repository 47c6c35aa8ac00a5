/*
 * Shows one voice message in a table cell and follows three sources: the message's own state, the
 * download manager and the start and stop notifications of playback. Their news ends up in the
 * bits of state_, from which refreshDisplay decides what is visible. setMessage binds a message
 * and looks up its file, whose length then sets the label and the bubble's width in
 * layoutSubviews. heightForAudioInMessage has to run before setMessage for the same message,
 * because it stores the stamp mark that setMessage reads.
 */
#include "feed/dm/QZAudioBubbleCell.h"

#include "dazarur_common/Classes/Model/V2/QZAttachment.h"
#include "dazarur_common/Classes/Model/V2/QZDMMessage.h"
#include "dazarur_common/Classes/Model/V2/QZDownload.h"
#include "dazarur_common/Classes/Model/V2/QZUser.h"
#include "dazarur_common/Classes/Services/Model/QZManagerContext.h"
#include "dazarur_common/Classes/Services/Model/QZUserManager.h"
#include "dazarur_common/Classes/Util/Audio/QZAudioController.h"
#include "foundation/NSDate+QZ_Additions.h"
#include "media/QZDownloadManager.h"
#include "media/QZMockDownloadListener.h"
#include "module/QZDefaultViewControllerContext.h"
#include "platform/core/Format.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

#include <algorithm>
#include <cmath>

using namespace platform::ui;

namespace {

// The comparison with this gap is strict: an interval of 300 gives no stamp, 301 does.
constexpr double kAudioStampGap = 300;

// Caps of half the size leave only the middle to stretch, so the ends of the bubble keep their
// shape at any width. The casts drop fractions: an image 45 wide gets a left cap of 22. A missing
// image gives null.
std::shared_ptr<Image> audioBubbleStretched(const char* name) {
  auto image = Image::imageNamed(name);
  if (!image) return nullptr;
  const Size s = image->size();
  return image->stretchableImageWithLeftCapWidthTopCapHeight(static_cast<int>(s.width / 2), static_cast<int>(s.height / 2));
}

// Takes the image's size and leaves the origin alone; a view without an image shrinks to 0 by 0.
void audioBubbleSizeToImage(ImageView& v) {
  Size s{0, 0};
  if (auto i = v.image()) s = i->size();
  v.setFrame(Rect(v.frame().x(), v.frame().y(), s.width, s.height));
}

// Only a stored boolean true counts. A message whose height was not asked for has no mark yet and
// shows no stamp.
bool audioBubbleNeedsStamp(const QZDMMessage& m) {
  const platform::Value v = m.propertyForKey(QZAudioBubbleCell::kNeedStampKey);
  return v.is_boolean() && v.get<bool>();
}

}  // namespace

// build runs on the finished cell and not in a constructor, because it hands out shared and weak
// pointers to the cell itself.
std::shared_ptr<QZAudioBubbleCell> QZAudioBubbleCell::initWithStyleReuseIdentifier(TableViewCellStyle style,
                                                                                   const std::string& reuseIdentifier) {
  auto cell = TableViewCell::makeCell<QZAudioBubbleCell>(style, reuseIdentifier);
  cell->build();
  return cell;
}

// Observers are registered under the raw address of the cell, so they have to go before that
// address can be reused. listener_ is still null if build never ran.
QZAudioBubbleCell::~QZAudioBubbleCell() {
  platform::NotificationCenter::defaultCenter().removeObserver(this);
  if (listener_) QZDownloadManager::sharedDownloadManager()->removeListener(listener_);
}

void QZAudioBubbleCell::build() {
  auto self = selfAs<QZAudioBubbleCell>();
  // The notification handlers hold this weak pointer, so being registered does not keep the cell
  // alive.
  std::weak_ptr<QZAudioBubbleCell> weak = self;
  setSelectionStyle(TableViewCellSelectionStyle::None);
  avatarView_ = std::static_pointer_cast<QZUserAvatarView>(QZUserAvatarView::avatarView());
  avatarView_->setShowVipBadge(false);
  avatarView_->setFrame(Rect(0, 0, 40, 40));
  avatarView_->addTargetActionForControlEvents(self, &QZAudioBubbleCell::showUserProfile, kControlEventTouchUpInside,
                                               "showUserProfile:");
  contentView()->addSubview(avatarView_);
  bgImageView_ = ImageView::init();
  contentView()->addSubview(bgImageView_);
  speakerImageView_ = ImageView::initWithImage(Image::imageNamed("dm_audio_cell_speaker_0_v3"));
  contentView()->addSubview(speakerImageView_);
  warningImageView_ = ImageView::initWithImage(Image::imageNamed("dm_audio_cell_warning_v2"));
  contentView()->addSubview(warningImageView_);
  unreadImageView_ = ImageView::initWithImage(Image::imageNamed("dm_audio_cell_unread"));
  contentView()->addSubview(unreadImageView_);
  loadingIndicatorView_ = ActivityIndicatorView::initWithActivityIndicatorStyle(ActivityIndicatorViewStyle::Gray);
  contentView()->addSubview(loadingIndicatorView_);
  timeLabel_ = Label::initWithFrame({});
  timeLabel_->setBackgroundColor(Color::clearColor());
  timeLabel_->setFont(Font::systemFontOfSize(13));
  timeLabel_->setTextColor(Color::grayColor());
  contentView()->addSubview(timeLabel_);
  createdAtLabel_ = Label::initWithFrame({});
  createdAtLabel_->setBackgroundColor(Color(203 / 255.0, 203 / 255.0, 203 / 255.0, 1));
  createdAtLabel_->setTextColor(Color::whiteColor());
  createdAtLabel_->setFont(Font::systemFontOfSize(14));
  createdAtLabel_->setTextAlignment(TextAlignment::Center);
  createdAtLabel_->setLineBreakMode(LineBreakMode::TruncateTail);
  createdAtLabel_->layer()->setCornerRadius(5);
  createdAtLabel_->setClipsToBounds(true);
  createdAtLabel_->setAlpha(0.8);
  // layoutSubviews reads this hidden flag to decide whether to leave room for the stamp, so it is
  // layout state as well as looks.
  createdAtLabel_->setHidden(true);
  contentView()->addSubview(createdAtLabel_);
  nameLabel_ = Label::initWithFrame({});
  nameLabel_->setFont(Font::systemFontOfSize(12));
  nameLabel_->setBackgroundColor(Color::clearColor());
  nameLabel_->setTextColor(Color(109 / 255.0, 109 / 255.0, 109 / 255.0, 1));
  contentView()->addSubview(nameLabel_);
  auto tapRecognizer = TapGestureRecognizer::init();
  tapRecognizer->addTargetAction(self, &QZAudioBubbleCell::tap, "tap:");
  addGestureRecognizer(tapRecognizer);

  // The manager is given this wrapper and not the cell. It is kept in a member because the
  // destructor has to unregister the very same object.
  listener_ = QZMockDownloadListener::initWithDownloadListener(std::static_pointer_cast<QZDownloadListener>(self));
  QZDownloadManager::sharedDownloadManager()->addListener(listener_);
  duration_ = 0;
  auto& center = platform::NotificationCenter::defaultCenter();
  // Playback news arrives here for whichever message is playing; the handlers compare ids to find
  // out whether it concerns this cell.
  center.addObserver(this, kQZAudioStopPlay, {}, [weak](const platform::Notification& n) {
    if (auto s = weak.lock()) s->audioStopPlay(n);
  });
  center.addObserver(this, kQZAudioStartPlay, {}, [weak](const platform::Notification& n) {
    if (auto s = weak.lock()) s->audioStartPlay(n);
  });
  // refreshDisplay uses the views unchecked, so this first call has to come after they have all
  // been made.
  state_ = 0;
  refreshDisplay();
}

// Grows evenly from 104 at 1 second to 208 at 60 and stays there: 30 seconds give 104 + 29 * 104 /
// 59, about 155. Only the upper end is clamped, so a duration of 0 gives about 102.
double QZAudioBubbleCell::bubbleWidthForDuration(double duration) {
  return std::min(kMaxBubbleWidth, kMinBubbleWidth + (duration - 1) * kMinBubbleWidth / 59);
}

// 3.2 becomes 4 and 0 stays 0. Casting a double that is not finite to int is undefined, which is
// why updateTimeLabelWithAudioPath turns such lengths into 0 first.
std::string QZAudioBubbleCell::durationText(double duration) {
  return platform::format("%d″", {static_cast<int>(std::ceil(duration))});
}

// An interval of -1 asks for a stamp whatever the gap. The mark is written in both cases, so an
// earlier true is overwritten when the row no longer needs a stamp.
double QZAudioBubbleCell::heightForAudioInMessage(const std::shared_ptr<QZDMMessage>& message, double interval) {
  const bool stamp = interval > kAudioStampGap || interval == -1;
  if (message) message->setPropertyForKey(platform::Value(stamp), kNeedStampKey);
  if (!stamp) return 80;
  // The stamp line's height is the same for every voice: measured once.
  static const double stampLine = TextMeasurer::sizeWithFont("0800", Font::systemFontOfSize(14)).height;
  // If the line measures 17 points the row is 119 high; layoutSubviews then starts the avatar at 5
  // + 17 + 22 = 44. The measuring font has to match the size of createdAtLabel_, or row and stamp
  // drift apart.
  return stampLine + 60 + 14 + 8 + 20;
}

// Binding the same object again does nothing; later changes of its state arrive through the
// observation set up below.
void QZAudioBubbleCell::setMessage(const std::shared_ptr<QZDMMessage>& message) {
  if (message == message_) return;
  // Dropped before the new message is stored, so a reused cell stops reacting to the message it no
  // longer shows.
  stateObservation_.invalidate();
  message_ = message;
  if (message_) {
    std::weak_ptr<QZAudioBubbleCell> weak = selfAs<QZAudioBubbleCell>();
    // The change itself is ignored: updateState reads messageState afresh from the message.
    stateObservation_ = message_->addObserverForKeyPath("messageState", platform::KeyValueObservingOptionNew,
                                                        [weak](const platform::KeyValueChange&) {
                                                          if (auto s = weak.lock()) s->updateState();
                                                        });
  }
  auto& users = QZManagerContext::globalManagerContext().userManager();
  // A message without a sender counts as one's own. This has to be settled before updateState and
  // the layout, which both branch on it.
  postByMyself_ = !message_ || !message_->sender || users.isCurrentUserId(message_->sender->userId);
  if (postByMyself_) {
    // Half a turn about the vertical axis mirrors the speaker, so one set of images serves both
    // sides. A reused cell needs the identity set again in the other branch.
    speakerImageView_->layer()->setTransform(Transform3D::makeRotation(M_PI, 0, 1, 0));
    bgImageView_->setImage(audioBubbleStretched("dm_cell_white_bg.png"));
  } else {
    speakerImageView_->layer()->setTransform(Transform3D::identity());
    bgImageView_->setImage(audioBubbleStretched("dm_cell_blue_bg.png"));
  }
  const bool stamp = message_ && audioBubbleNeedsStamp(*message_);
  createdAtLabel_->setHidden(!stamp);
  if (stamp) {
    createdAtLabel_->setText(NSDate_QZ_Additions::formatMonthOrDaySince1970(message_->createdAt));
    const Size s = TextMeasurer::sizeWithFont(createdAtLabel_->text(), createdAtLabel_->font());
    // Ten extra points give a margin of five on each side of the centred text. Only the size
    // matters here; layoutSubviews sets the position.
    createdAtLabel_->setFrame(Rect(0, 0, s.width + 10, s.height));
  }
  std::string name;
  // The screen name wins over the user name, and without either the label is empty. An optional
  // that holds an empty string still counts as present.
  if (message_ && message_->sender) name = message_->sender->screenName.value_or(message_->sender->username.value_or(""));
  nameLabel_->setText(name);
  nameLabel_->sizeToFit();
  updateState();
  loadAudio();
  setNeedsLayout();
}

// Adds bits and leaves the others: turning on 2 in state 1 gives 3.
void QZAudioBubbleCell::turnOnState(int bits) {
  state_ |= bits;
  refreshDisplay();
}

// Clears just the given bits: turning off 1 in state 3 leaves 2.
void QZAudioBubbleCell::turnOffState(int bits) {
  state_ &= ~bits;
  refreshDisplay();
}

// Translates the message's state bits into the cell's own, one at a time, so that bits not dealt
// with here survive. Sending and failure are looked at only for one's own messages; for others the
// loading bit stands for a download and is left to loadAudio and downloadStateDidChange.
void QZAudioBubbleCell::updateState() {
  if (!message_) return;
  const int s = message_->messageState;
  if (postByMyself_) {
    state_ = (s & QZDMMessage::kStateSending) ? (state_ | kStateLoading) : (state_ & ~kStateLoading);
    state_ = message_->isSendFailure() ? (state_ | kStateFailed) : (state_ & ~kStateFailed);
  }
  state_ = (s & QZDMMessage::kStatePlaying) ? (state_ | kStatePlaying) : (state_ & ~kStatePlaying);
  refreshDisplay();
}

// Derives visibility from state_ with loading taking precedence over failure: in state 5 only the
// spinner shows, neither warning nor length. The order of the blocks matters, since the later ones
// override what the earlier ones set.
void QZAudioBubbleCell::refreshDisplay() {
  timeLabel_->setHidden(!(state_ == 0 || (state_ & kStatePlaying)));
  if (state_ & kStateFailed) {
    warningImageView_->setHidden(false);
    timeLabel_->setHidden(true);
  } else {
    warningImageView_->setHidden(true);
  }
  if (!postByMyself_ && message_) unreadImageView_->setHidden(!message_->unread);
  else unreadImageView_->setHidden(true);
  if (state_ & kStateLoading) {
    loadingIndicatorView_->setHidden(false);
    loadingIndicatorView_->startAnimating();
    timeLabel_->setHidden(true);
    warningImageView_->setHidden(true);
  } else {
    loadingIndicatorView_->stopAnimating();
    loadingIndicatorView_->setHidden(true);
  }
  if (state_ & kStatePlaying) {
    // Without this check each redraw during playback would start the animation over from its first
    // image.
    if (!speakerImageView_->isAnimating()) {
      speakerImageView_->setAnimationImages({Image::imageNamed("dm_audio_cell_speaker_1_v3"),
                                             Image::imageNamed("dm_audio_cell_speaker_2_v3"),
                                             Image::imageNamed("dm_audio_cell_speaker_3_v3")});
      speakerImageView_->setAnimationDuration(0.6);
      // A count of 0 repeats until stopAnimating; the three images share the 0.6, so each stays
      // for 0.2.
      speakerImageView_->setAnimationRepeatCount(0);
      speakerImageView_->startAnimating();
    }
  } else if (speakerImageView_->isAnimating()) {
    speakerImageView_->stopAnimating();
  }
}

// Finds the length of the last attachment by one of three ways: straight from its url, from a file
// already downloaded, or by queueing a download and waiting for downloadStateDidChange.
void QZAudioBubbleCell::loadAudio() {
  if (!message_ || !message_->attachments || message_->attachments->empty()) return;
  auto last = message_->attachments->back();
  if (!last) return;
  // Without a file id there is no download record to look up, so the url itself is used as the
  // path.
  if (last->fileId.empty()) {
    if (!last->url.empty()) updateTimeLabelWithAudioPath(last->url);
    return;
  }
  std::weak_ptr<QZAudioBubbleCell> weak = selfAs<QZAudioBubbleCell>();
  auto message = message_;
  QZDownload::downloadsWithAttachemntsDiretMessageFinishBlock(
      message_->attachments, message_, [weak, message](const std::optional<QZDownload::Downloads>& downloads) {
        auto s = weak.lock();
        // The answer may come after the cell has gone or has been given another message; comparing
        // with the captured message keeps a foreign length out of this row.
        if (!s || s->message_ != message || !downloads || downloads->empty()) return;
        auto record = downloads->back();
        if (!record) return;
        if (record->isSuccess() && record->path) {
          s->updateTimeLabelWithAudioPath(*record->path);
          return;
        }
        // Not on disk yet: the spinner stays until downloadStateDidChange reports success or
        // failure for this message.
        QZDownloadManager::sharedDownloadManager()->addDownload(record);
        s->turnOnState(kStateLoading);
      });
}

// Reacts only to downloads whose entity id equals the message's id, and only to their two end
// states. Failure also ends the spinner but leaves the length text as it was.
void QZAudioBubbleCell::downloadStateDidChange(const std::shared_ptr<QZDownload>& download) {
  if (!download || !message_ || download->entityId != message_->messageId) return;
  if (download->downloadState != QZDownloadStateSucceeded && download->downloadState != QZDownloadStateFailed) return;
  turnOffState(kStateLoading);
  if (download->isSuccess() && download->path) updateTimeLabelWithAudioPath(*download->path);
}

void QZAudioBubbleCell::updateTimeLabelWithAudioPath(const std::string& path) {
  duration_ = QZAudioController::sharedInstance()->durationOfAudionAtPath(path);
  // Keeps NaN, infinities and negative lengths away from the int cast in durationText and from the
  // width formula.
  if (!std::isfinite(duration_) || duration_ < 0) duration_ = 0;
  timeLabel_->setText(durationText(duration_));
  timeLabel_->sizeToFit();
  setNeedsLayout();
  // Laid out at once as well, so the bubble already has its new width when this returns.
  layoutSubviews();
}

// Each frame is worked out from the one before: stamp, avatar, name, bubble, then what lies in or
// beside the bubble. With a width of 320 and a bubble of 104, one's own avatar starts at 272 and
// the bubble at 160; for others the avatar starts at 8 and the bubble at 56.
void QZAudioBubbleCell::layoutSubviews() {
  TableViewCell::layoutSubviews();
  const double W = contentView()->bounds().width();
  double T = 0;
  if (!createdAtLabel_->isHidden()) {
    const Rect f = createdAtLabel_->frame();
    createdAtLabel_->setFrame(Rect((W - f.width()) / 2, 5, f.width(), f.height()));
    T = createdAtLabel_->frame().maxY() + 22;
  }
  avatarView_->setFrame(Rect(postByMyself_ ? W - 48 : 8, T, 40, 40));
  std::shared_ptr<QZAvatarDataSource> source;
  // Falls back to the current user, in line with setMessage, which treats a message without a
  // sender as one's own.
  if (message_ && message_->sender) source = message_->sender;
  else source = QZManagerContext::globalManagerContext().userManager().currentUser();
  if (avatarView_->avatarDataSource() != source) avatarView_->setAvatarDataSource(source);
  const Rect a = avatarView_->frame();
  const Rect nf = nameLabel_->frame();
  nameLabel_->setFrame(Rect(postByMyself_ ? a.x() - 16 - nf.width() : a.maxX() + 16, T, nf.width(), nf.height()));
  const double bw = bubbleWidthForDuration(duration_);
  const double bh = postByMyself_ ? 48 : 44;
  const double by = nameLabel_->frame().maxY() + 5;
  bgImageView_->setFrame(Rect(postByMyself_ ? a.x() - 8 - bw : a.maxX() + 8, by, bw, bh));
  const Rect b = bgImageView_->frame();
  audioBubbleSizeToImage(*speakerImageView_);
  const Rect sf = speakerImageView_->frame();
  speakerImageView_->setFrame(
      Rect(postByMyself_ ? b.maxX() - 20 - sf.width() : b.x() + 20, b.y() + (b.height() - sf.height()) / 2, sf.width(), sf.height()));
  // Places a view 8 points off the bubble's free side: left of one's own bubble, right of
  // another's. It uses the view's present size, so images are sized before the call.
  auto beside = [&](View& v, double y) {
    const Rect f = v.frame();
    v.setFrame(Rect(postByMyself_ ? b.x() - 8 - f.width() : b.maxX() + 8, y, f.width(), f.height()));
  };
  for (View* v : {static_cast<View*>(warningImageView_.get()), static_cast<View*>(unreadImageView_.get())}) {
    if (auto* iv = dynamic_cast<ImageView*>(v)) audioBubbleSizeToImage(*iv);
    beside(*v, b.y() + (40 - v->frame().height()) / 2);
  }
  beside(*loadingIndicatorView_, b.y() + (40 - loadingIndicatorView_->frame().height()) / 2);
  // Puts the length near the bubble's lower edge: a label 16 high starts 0.7 * 24 = 16.8 above it.
  beside(*timeLabel_, b.maxY() - 0.7 * (40 - timeLabel_->frame().height()));
}

void QZAudioBubbleCell::tap(GestureRecognizer& g) { tapAtPoint(g.locationInView(this)); }

void QZAudioBubbleCell::tapAtPoint(Point p) {
  // The frames tested below are in the content view's coordinates, not the cell's.
  const Point inContent = convertPointToView(p, contentView().get());
  // The whole state is compared, so the warning answers only when failure is the sole bit set. A
  // tap on the bubble of a failed message goes on to play it.
  if (state_ == kStateFailed && warningImageView_->frame().containsPoint(inContent)) {
    if (auto d = delegate()) d->audioBubbleCellTapInWarning(*this);
    return;
  }
  if (!bgImageView_->frame().containsPoint(inContent) || state_ == kStateLoading) return;
  // The delegate hears of the tap before playback starts or stops. state_ is not touched here; it
  // follows when the start or stop notification arrives.
  if (auto d = delegate()) d->audioBubbleCellTapInSpeaker(*this);
  if (state_ == kStatePlaying) QZAudioController::sharedInstance()->stopPlay();
  else QZAudioController::sharedInstance()->playAudioForMessage(message_);
}

void QZAudioBubbleCell::showUserProfile() {
  if (!message_) return;
  if (auto context = QZDefaultViewControllerContext::defaultViewControllerContext())
    context->showUserProfileViewControllerSender(message_->sender, avatarView_);
}

void QZAudioBubbleCell::audioStartPlay(const platform::Notification& n) {
  // A message without an id can't be matched and is passed over.
  if (!message_ || !message_->messageId || !n.userInfo.is_object()) return;
  const platform::Value* id = platform::find(n.userInfo, kQZAudioMessageIdKey);
  if (!id || !id->is_string() || id->get<std::string>() != *message_->messageId) return;
  // Cleared before turnOnState, whose redraw then hides the dot.
  message_->unread = false;
  turnOnState(kStatePlaying);
}

void QZAudioBubbleCell::audioStopPlay(const platform::Notification& n) {
  // A cell that isn't playing has nothing to turn off and skips the comparison.
  if (!message_ || !message_->messageId || !n.userInfo.is_object() || !(state_ & kStatePlaying)) return;
  const platform::Value* id = platform::find(n.userInfo, kQZAudioMessageIdKey);
  if (!id || !id->is_string() || id->get<std::string>() != *message_->messageId) return;
  turnOffState(kStatePlaying);
}

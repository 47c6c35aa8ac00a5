/*
 * Plays a video in a page of its own, from a local path or after finding and fetching an
 * attachment. Both ways meet in startPlay, which queues the real work on the main queue, builds a
 * play area and hands it to the one shared player. Download events enter through the registered
 * listener, player events through the player's delegate. The flag isLoading_ holds back a second
 * load, dismissing_ a second close, and listening_ a second removal of the listener. Attachments
 * and owner id must be set before the view loads, because viewDidLoad starts the load from them.
 */
#include "media/QZVideoPlayerController.h"

#include "dazarur_common/Classes/Internal/Http/QZRequestProgressMonitor.h"
#include "dazarur_common/Classes/Model/V2/QZAttachment.h"
#include "dazarur_common/Classes/Model/V2/QZDownload.h"
#include "foundation/UIDevice+Additions.h"
#include "media/QZDownloadManager.h"
#include "media/QZVideoPlayerManager.h"
#include "platform/core/Dispatch.h"
#include "platform/core/FileManager.h"
#include "platform/core/Format.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/Application.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Image.h"
#include "platform/ui/Screen.h"

#include <algorithm>
#include <cmath>

using platform::ui::Color;
using platform::ui::Font;
using platform::ui::Label;
using platform::ui::Rect;
using platform::ui::TextAlignment;

namespace {

// Scales 0 to 255 down to 0 to 1, so 55 becomes about 0.216. The divisor is a double because
// integer division would turn every part below 255 into 0.
Color videoPageRgb(int r, int g, int b) {
  return Color::colorWithRedGreenBlueAlpha(r / 255.0, g / 255.0, b / 255.0, 1);
}

std::shared_ptr<Label> videoPageLabel(const Rect& frame, double size, TextAlignment alignment, const Color& color) {
  auto label = Label::initWithFrame(frame);
  label->setFont(Font::systemFontOfSize(size));
  label->setTextAlignment(alignment);
  label->setTextColor(color);
  label->setBackgroundColor(Color::clearColor());
  return label;
}

// A missing key and a value that is not a string both read as empty, so a numeric 42 gives no text
// here, unlike in dataIdText.
std::string videoPageText(const platform::Value& item, const char* key) {
  const platform::Value* v = platform::find(item, key);
  return v && v->is_string() ? v->get<std::string>() : std::string();
}

}  // namespace

std::shared_ptr<QZVideoPlayerController> QZVideoPlayerController::init() {
  auto c = std::make_shared<QZVideoPlayerController>();
  c->setTitle(kTitle);
  // The listener needs a shared pointer to the page, which does not exist yet inside a
  // constructor; hence this factory. It is kept in listener_ so that the very same object can be
  // removed later.
  c->listener_ = QZMockDownloadListener::initWithDownloadListener(std::static_pointer_cast<QZDownloadListener>(c));
  QZDownloadManager::sharedDownloadManager()->addListener(c->listener_);
  c->listening_ = true;
  return c;
}

QZVideoPlayerController::~QZVideoPlayerController() {
  // Works on the stored listener because self() would throw here: no shared owner is left during
  // destruction. After unregisterListener the flag is false and nothing is removed twice.
  if (listening_ && listener_) QZDownloadManager::sharedDownloadManager()->removeListener(listener_);
}

std::shared_ptr<QZVideoPlayerController> QZVideoPlayerController::self() {
  // Valid only while a shared_ptr owns the page, as it does for pages made by init.
  return std::static_pointer_cast<QZVideoPlayerController>(shared_from_this());
}

void QZVideoPlayerController::unregisterListener() {
  if (!listening_) return;
  // Cleared before the call, so a nested call or the destructor finds the work already done.
  listening_ = false;
  QZDownloadManager::sharedDownloadManager()->removeListener(listener_);
}

std::optional<std::string> QZVideoPlayerController::dataIdText() const {
  if (dataId_.is_string()) return dataId_.get<std::string>();
  // The integer 42 becomes "42"; a fraction such as 1.5, a null or an object gives no id, and then
  // no download event matches this page.
  if (dataId_.is_number_integer()) return platform::textOf(dataId_);
  return std::nullopt;
}

std::shared_ptr<QZVideoPlayerController::Attachments> QZVideoPlayerController::attachmentRecords(
    const platform::Value& attachments) {
  if (!attachments.is_array()) return nullptr;
  auto list = std::make_shared<Attachments>();
  for (const auto& item : attachments) {
    // Only entries that are not objects are dropped. From [7, {"fileId": "a", "fileSize": -5}] one
    // record remains, with id "a" and size 0.
    if (!item.is_object()) continue;
    auto a = QZAttachment::init();
    a->fileId = videoPageText(item, "fileId");
    a->filename = videoPageText(item, "filename");
    // The second spelling is also tried when the first is present but empty or not a string.
    if (a->filename.empty()) a->filename = videoPageText(item, "fileName");
    a->contentType = videoPageText(item, "contentType");
    a->url = videoPageText(item, "url");
    const platform::Value* size = platform::find(item, "fileSize");
    a->fileSize = size && size->is_number() ? std::max(0LL, platform::longLongOf(*size)) : 0;
    list->push_back(a);
  }
  // An empty list is reported as null, so callers have a single form of "no attachments" to
  // handle.
  if (list->empty()) return nullptr;
  return list;
}

void QZVideoPlayerController::setLocalFileURL(const std::string& path) {
  localFileURL_ = path;
  // May be called before the page is shown, since the queued part of startPlay loads the view
  // itself.
  startPlay(path);
}

// ---- views ----

Rect QZVideoPlayerController::smallPlayFrame() {
  // Worked out anew on each call, so it follows the current width: at 320 wide the left edge is
  // 40. The bottom lies at topY_ + 384, which leaves 5 points above the time and size labels.
  return {(view()->bounds().width() - 240) / 2, topY_ + 64, 240, 320};
}

void QZVideoPlayerController::viewDidLoad() {
  using namespace platform::ui;
  ViewController::viewDidLoad();
  auto me = self();
  // Must come before the frames below, which are shifted by it; smallPlayFrame uses it too.
  topY_ = UIDevice_Additions::isAboveiOSVersion(7.0f) ? Application::sharedApplication().statusBarFrame().height() : 0;
  const double W = view()->frame().width(), H = view()->frame().height(), Wb = view()->bounds().width();

  backgroundView_ = ImageView::initWithFrame(view()->bounds());
  backgroundView_->setBackgroundColor(videoPageRgb(55, 59, 63));
  // The page may be made taller when it is presented.
  backgroundView_->setAutoresizingMask(kAutoresizingFlexibleWidth | kAutoresizingFlexibleHeight);
  // Image views ignore touches by default in UIKit; with that default the retry tap would never
  // arrive.
  backgroundView_->setUserInteractionEnabled(true);
  auto retry = TapGestureRecognizer::init();
  retry->addTargetAction(me, &QZVideoPlayerController::loadVideo, "loadVideo:");
  backgroundView_->addGestureRecognizer(retry);
  view()->addSubview(backgroundView_);

  backBtn_ = Button::buttonWithType(ButtonType::Custom);
  backBtn_->setFrame({10, topY_ + 10, 64, 34});
  backBtn_->setImageForState(Image::imageNamed("video_camera_back.png"), kControlStateNormal);
  backBtn_->addTargetActionForControlEvents(me, &QZVideoPlayerController::backToPreView, kControlEventTouchUpInside,
                                            "backToPreView:");
  view()->addSubview(backBtn_);

  auto loading = Image::imageNamed("video_for_loading.png");
  // If the picture cannot be loaded its size counts as 0 x 0, and the views placed under it still
  // get a valid position.
  const Size picture = loading ? loading->size() : Size{};
  thumbnailView_ = ImageView::initWithImage(loading);
  thumbnailView_->setFrame(
      {(W - picture.width) / 2, (H - topY_ - picture.height) / 2 - 50, picture.width, picture.height});
  thumbnailView_->setContentMode(ContentMode::ScaleAspectFill);
  view()->addSubview(thumbnailView_);
  const double below = thumbnailView_->frame().maxY();

  // This label and the progress area overlap, from below + 10 to below + 25, so they must not show
  // together: loadVideo hides the label, and a failed download hides the progress.
  failureLabel_ = videoPageLabel({(W - 240) / 2, below + 5, 240, 20}, 14, TextAlignment::Center, videoPageRgb(240, 128, 52));
  failureLabel_->setText(kFailureText);
  failureLabel_->setHidden(true);
  view()->addSubview(failureLabel_);

  hintView_ = View::initWithFrame({0, below + 10, W, 50});
  hintView_->setHidden(true);
  progressView_ = ProgressView::initWithProgressViewStyle(ProgressViewStyle::Bar);
  progressView_->setFrame({(W - 240) / 2, 10, 240, 20});
  progressView_->setProgressTintColor(videoPageRgb(0, 119, 255));
  progressView_->setTrackTintColor(Color::blackColor());
  hintView_->addSubview(progressView_);
  percentLabel_ = videoPageLabel({(W - 120) / 2, 20, 120, 20}, 14, TextAlignment::Center, Color::whiteColor());
  hintView_->addSubview(percentLabel_);
  view()->addSubview(hintView_);

  // The two labels line up with the small play area: at 320 wide this one starts at 40 and the
  // size label ends at 160 + 120 = 280.
  timeLabel_ = videoPageLabel({(Wb - 240) / 2, topY_ + 389, 60, 20}, 18, TextAlignment::Left, Color::whiteColor());
  view()->addSubview(timeLabel_);
  sizeLabel_ = videoPageLabel({Wb / 2, topY_ + 389, 120, 20}, 18, TextAlignment::Right, Color::whiteColor());
  view()->addSubview(sizeLabel_);

  // Without attachments nothing is loaded here, which is the case for a page given only a local
  // file.
  if (!attachments_.is_null()) loadVideo();
}

void QZVideoPlayerController::viewWillAppear(bool animated) {
  ViewController::viewWillAppear(animated);
  platform::NotificationCenter::defaultCenter().postNotification(kModalViewShowNotification);
}

void QZVideoPlayerController::viewWillDisappear(bool animated) {
  ViewController::viewWillDisappear(animated);
  platform::NotificationCenter::defaultCenter().postNotification(kModalViewHideNotification);
}

void QZVideoPlayerController::showProgress(bool show) {
  // The listener is registered from init on, so an event can arrive before the views exist.
  if (hintView_) hintView_->setHidden(!show);
}

// ---- the attachment road ----

void QZVideoPlayerController::loadVideo() {
  if (isLoading_) return;
  // Reset only when a download fails, so taps during a load or after a success do not start
  // another.
  isLoading_ = true;
  if (failureLabel_) failureLabel_->setHidden(true);
  // Held weakly so that a pending lookup does not keep a closed page alive; the callback then
  // finds no page and ends.
  std::weak_ptr<QZVideoPlayerController> weak = self();
  QZDownload::downloadsWithAttachemntsStatusIdFinishBlock(
      attachmentRecords(attachments_), dataIdText(), [weak](const std::optional<QZDownload::Downloads>& records) {
        auto s = weak.lock();
        if (!s || !records || records->empty() || !records->front()) return;
        // Only the first record is used; a status with several attachments still plays one video.
        s->download_ = records->front();
        // A file fetched earlier plays straight from its path, with no progress area and no new
        // download.
        if (s->download_->isSuccess()) {
          s->startPlay(s->download_->path.value_or(""));
          return;
        }
        s->showProgress(true);
        QZDownloadManager::sharedDownloadManager()->addDownload(s->download_);
      });
}

void QZVideoPlayerController::downloadStateDidChange(const std::shared_ptr<QZDownload>& download) {
  // Skips downloads that belong to other owners. The test for a missing id must stay: two empty
  // optionals compare equal, so a download without an id would otherwise match a page without one.
  if (!download || !download->entityId || download->entityId != dataIdText()) return;
  switch (download->downloadState) {
    case QZDownloadStateSucceeded:
      showProgress(false);
      if (download_) startPlay(download_->path.value_or(""));
      break;
    case QZDownloadStateDownloading:
      startDownloading();
      break;
    case QZDownloadStateFailed:
      if (failureLabel_) failureLabel_->setHidden(false);
      // Lets the next tap through loadVideo again. The listener stays registered, so the new
      // attempt is reported as well.
      isLoading_ = false;
      showProgress(false);
      break;
    case QZDownloadStateCancelled:
      // Cancelling ends the page's interest in downloads, so no later state change is handled.
      unregisterListener();
      break;
    default:
      break;
  }
}

void QZVideoPlayerController::startDownloading() {
  // Brings the bar back to the start, so a retry does not open with the progress of the failed
  // attempt.
  if (progressView_) progressView_->setProgress(0);
}

void QZVideoPlayerController::downloadProgressDidChange(const std::shared_ptr<QZRequestProgressMonitor>& monitor) {
  updateDisplayWithProgressMonitor(monitor);
}

void QZVideoPlayerController::updateDisplayWithProgressMonitor(const std::shared_ptr<QZRequestProgressMonitor>& monitor) {
  // Without a known length there is no percentage to show. The label check covers the bar too,
  // because viewDidLoad creates progressView_ before percentLabel_.
  if (!monitor || monitor->isUnknownResponseLength() || !percentLabel_) return;
  percentLabel_->setText(platform::format(kLoadingFormat, {monitor->finishedPercentAsString()}));
  progressView_->setProgress(monitor->finishedPercent());
}

// ---- playing ----

void QZVideoPlayerController::startPlay(const std::string& path) {
  // Read before queuing; a file that cannot be examined counts as 0 bytes and shows "0kb".
  const auto attributes = platform::FileManager::attributesOfItemAtPath(path);
  const float bytes = attributes ? static_cast<float>(attributes->size) : 0.0f;
  std::weak_ptr<QZVideoPlayerController> weak = self();
  // Runs after the caller has returned, so the page may be gone or closing by then; in both cases
  // the player is left untouched.
  platform::dispatch::mainQueue().async([weak, path, bytes] {
    auto s = weak.lock();
    if (!s || s->dismissing_) return;
    (void)s->view();
    // Asking for view() just above loads the page if needed, so the thumbnail and failure label
    // used below exist.
    s->updateSizeLabel(bytes);
    s->thumbnailView_->setHidden(true);
    s->failureLabel_->setHidden(true);
    auto manager = QZVideoPlayerManager::sharedInstance();
    // The player is shared, so path and delegate replace those of its previous user. Both are set
    // before startPlayInView, so that playback runs with this page's values.
    manager->contentURL = path;
    manager->delegate = std::static_pointer_cast<QZVideoPlayerManagerDelegate>(s);
    const float seconds = QZVideoPlayerManager::secondsOfVideoOfPath(path);
    // Converting a negative, infinite or NaN float to unsigned is undefined, hence the checks. A
    // length of 12.9 becomes 12; 0.6 becomes 0 and is then raised to 1.
    const unsigned whole = seconds > 0 && std::isfinite(seconds) ? static_cast<unsigned>(seconds) : 0;
    s->videoDuration_ = whole == 0 ? 1 : whole;
    // Playing again replaces the old area instead of stacking a second one; the new area starts at
    // the small size.
    if (s->playView_) s->playView_->removeFromSuperview();
    s->playView_ = platform::ui::View::initWithFrame(s->smallPlayFrame());
    s->playView_->setTag(kPlayAreaTag);
    s->playView_->setBackgroundColor(Color::blackColor());
    auto toggle = platform::ui::TapGestureRecognizer::init();
    toggle->addTargetAction(s, &QZVideoPlayerController::switchVideoSize, "switchVideoSize:");
    s->playView_->addGestureRecognizer(toggle);
    s->view()->addSubview(s->playView_);
    manager->startPlayInView(s->playView_);
  });
}

void QZVideoPlayerController::updateSizeLabel(float bytes) {
  // The division is cut to whole units: 1536000 bytes show as "1500kb", 1000 bytes as "0kb".
  if (sizeLabel_) sizeLabel_->setText(platform::format(kSizeFormat, {static_cast<int>(bytes / 1024)}));
}

void QZVideoPlayerController::updateTimeLabel(float seconds) {
  // A report past the end reads 0:00, never a negative count.
  const int played = seconds > 0 && std::isfinite(seconds) ? static_cast<int>(seconds) : 0;
  // The duration is cast to int first, since an unsigned subtraction would wrap to a huge number.
  // With 12 seconds in all and 5 played the label reads "0:07"; with 13 played the result is -1,
  // raised to 0.
  const int left = std::max(0, static_cast<int>(videoDuration_) - played);
  if (timeLabel_) timeLabel_->setText(platform::format(kTimeFormat, {left}));
}

void QZVideoPlayerController::currentTimeOfVideo(float seconds) { updateTimeLabel(seconds); }

void QZVideoPlayerController::switchVideoSize() {
  if (!playView_) return;
  const Rect screen = platform::ui::Screen::mainScreen().bounds();
  // The current size itself is the state, with no separate flag: any size other than the exact
  // screen size grows to full screen.
  if (playView_->frame().size.width != screen.size.width || playView_->frame().size.height != screen.size.height)
    playView_->setFrame(screen);
  else
    playView_->setFrame(smallPlayFrame());
  // Must follow the frame change, because it passes the new bounds to the player.
  QZVideoPlayerManager::sharedInstance()->resetPlayViewBounds(playView_->bounds());
}

// ---- leaving ----

void QZVideoPlayerController::videoPlayFinished(QZVideoPlayerManager* manager) {
  // A living delegate takes over the end entirely: it gets each report, and closing is left to it.
  if (auto d = delegate_.lock()) {
    d->videoPlayFinished(manager);
    return;
  }
  if (dismissing_) return;
  // Set before dismissing, so a second end report arriving meanwhile returns above. startPlay
  // checks the same flag.
  dismissing_ = true;
  dismissViewControllerAnimatedCompletion(true, nullptr);
}

void QZVideoPlayerController::backToPreView() {
  // Holds the page until the method ends, in case cancelling or stopping releases its last other
  // owner.
  auto keep = self();
  // Null for a local file, since only loadVideo stores a record.
  if (download_) QZDownloadManager::sharedDownloadManager()->cancleDownload(download_);
  QZVideoPlayerManager::sharedInstance()->stopPlay();
  // Goes the same way as a normal end, with null in place of the player, so a delegate must accept
  // null. If stopping has already reported the end, dismissing_ prevents a second close.
  videoPlayFinished(nullptr);
}

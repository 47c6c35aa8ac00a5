/*
 * Screen that records one short clip to a given path, then lets the user play it, save it to the
 * album or hand it over. The views are built first and the recorder is made a moment later, so the
 * controls must cope without one. The shutter's selected state stands for a take begun, and the
 * recorder's progress drives the clock, the shutter and the countdown notice. Phase calls come on
 * the recorder's queue and move to main before touching views. The finished take turns the screen
 * to review, and using or cancelling reports to the delegate.
 */
#include "media/QZVideoPickerViewController.h"

#include "foundation/UIDevice+Additions.h"
#include "media/QZVideoPlayerManager.h"
#include "platform/core/Dispatch.h"
#include "platform/core/FileManager.h"
#include "platform/core/Format.h"
#include "platform/media/AudioSession.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Color.h"
#include "platform/ui/Layer.h"
#include "platform/ui/ProgressHud.h"

#include <algorithm>
#include <cmath>

namespace {

// Takes channels from 0 to 255 and scales them to 0 to 1, so 55 becomes about 0.216.
platform::ui::Color videoPickerRgb(int r, int g, int b) {
  return platform::ui::Color::colorWithRedGreenBlueAlpha(r / 255.0, g / 255.0, b / 255.0, 1);
}

}  // namespace

// The path is both where the recorder writes and where playing, measuring, saving and handing over
// read, so it must stay the same for the screen's life.
std::shared_ptr<QZVideoPickerViewController> QZVideoPickerViewController::initWithVideoPath(const std::string& path) {
  auto c = std::make_shared<QZVideoPickerViewController>();
  c->videoPath_ = path;
  return c;
}

std::shared_ptr<QZVideoPickerViewController> QZVideoPickerViewController::self() {
  return std::static_pointer_cast<QZVideoPickerViewController>(sharedController());
}

void QZVideoPickerViewController::viewDidLoad() {
  ViewController::viewDidLoad();
  setupViews();
  // Needs hudShowView_, so setupViews has to run before it.
  platform::ui::ProgressHud::showHudAddedToAnimated(hudShowView_, false);
  std::weak_ptr<QZVideoPickerViewController> weak = self();
  if (UIDevice_Additions::isAboveiOSVersion(7.0f)) {
    // The answer may come after the screen has gone, hence the weak pointer. Until it arrives
    // toggleCapture goes by the flag's present value.
    platform::media::AudioSession::sharedInstance().requestRecordPermission([weak](bool granted) {
      if (auto s = weak.lock()) s->recordPermissionGranted_ = granted;
    });
  } else {
    recordPermissionGranted_ = true;
  }
  // Camera set-up is put off so that viewDidLoad can return with the loading picture and the
  // spinner in place. Leaving within that time makes the weak pointer empty and no recorder is
  // made.
  platform::dispatch::mainQueue().after(0.1, [weak] {
    if (auto s = weak.lock()) s->initComponent();
  });
}

void QZVideoPickerViewController::setupViews() {
  using namespace platform::ui;
  auto me = self();
  const double W = view()->bounds().width(), H = view()->bounds().height();
  // Height left free for the status bar, or 0 where the version test fails; the top bar and the
  // preview are moved down by it.
  const double T = UIDevice_Additions::isAboveiOSVersion(7.0f) ? Application::sharedApplication().statusBarFrame().height() : 0;
  view()->setBackgroundColor(videoPickerRgb(55, 59, 63));

  auto titled = [](const std::string& title) {
    auto b = Button::buttonWithType(ButtonType::Custom);
    b->setTitleForState(title, kControlStateNormal);
    b->setTitleColorForState(Color::whiteColor(), kControlStateNormal);
    b->setTitleColorForState(videoPickerRgb(26, 133, 255), kControlStateHighlighted);
    return b;
  };
  bottomView_ = View::initWithFrame({0, H - 90, W, 90});
  view()->addSubview(bottomView_);
  saveButton_ = titled("< 保存");
  saveButton_->setFrame({15, 28, 64, 34});
  saveButton_->addTargetActionForControlEvents(me, &QZVideoPickerViewController::saveVideo, kControlEventTouchUpInside, "saveVideo:");
  bottomView_->addSubview(saveButton_);
  sendButton_ = titled("使用 >");
  sendButton_->setFrame({W - 64 - 15, 28, 64, 34});
  sendButton_->addTargetActionForControlEvents(me, &QZVideoPickerViewController::sendVideo, kControlEventTouchUpInside, "sendVideo:");
  bottomView_->addSubview(sendButton_);
  shutter_ = Button::buttonWithType(ButtonType::Custom);
  shutter_->setFrame({(W - 75) / 2, 7.5, 75, 75});
  shutter_->setTag(kShutterTag);
  shutter_->setImageForState(Image::imageNamed("camera-shutter-video-default.png"), kControlStateNormal);
  shutter_->setImageForState(Image::imageNamed("camera-shutter-video-default-active.png"), kControlStateHighlighted);
  shutter_->setImageForState(Image::imageNamed("camera-shutter-video-default-active.png"), kControlStateSelected);
  shutter_->addTargetActionForControlEvents(me, &QZVideoPickerViewController::toggleCapture, kControlEventTouchUpInside, "toggleCapture:");
  bottomView_->addSubview(shutter_);

  topView_ = View::initWithFrame({0, T, W, 44});
  view()->addSubview(topView_);
  auto back = Button::buttonWithType(ButtonType::Custom);
  back->setFrame({10, 2.5, 57, 39});
  back->setImageForState(Image::imageNamed("video_camera_back.png"), kControlStateNormal);
  back->addTargetActionForControlEvents(me, &QZVideoPickerViewController::cancelCapture, kControlEventTouchUpInside, "cancelCapture");
  topView_->addSubview(back);
  torch_ = Button::buttonWithType(ButtonType::Custom);
  torch_->setFrame({W - 134, 2.5, 57, 39});
  torch_->setTag(kTorchTag);
  torch_->setImageForState(Image::imageNamed("camera_torch_disabled.png"), kControlStateNormal);
  torch_->setImageForState(Image::imageNamed("camera_torch.png"), kControlStateSelected);
  // Starts selected because initComponent ends with toggleTorchButton, which flips it: once the
  // camera is ready the button shows the torch as off.
  torch_->setSelected(true);
  torch_->addTargetActionForControlEvents(me, &QZVideoPickerViewController::toggleTorch, kControlEventTouchUpInside, "toggleTorch:");
  topView_->addSubview(torch_);
  cameraToggle_ = Button::buttonWithType(ButtonType::Custom);
  cameraToggle_->setFrame({W - 67, 2.5, 57, 39});
  cameraToggle_->setTag(kCameraToggleTag);
  cameraToggle_->setImageForState(Image::imageNamed("camera-glyph-cameratoggle.png"), kControlStateNormal);
  cameraToggle_->addTargetActionForControlEvents(me, &QZVideoPickerViewController::switchCamera, kControlEventTouchUpInside, "switchCamera:");
  topView_->addSubview(cameraToggle_);

  // The preview takes what the bars leave. With H = 568 and T = 20, P is 374, so it runs from 74
  // to 448 and the bottom bar starts at 478, leaving 30 points for the labels between.
  const double P = H - T - 44 - 90 - 40;
  previewView_ = View::initWithFrame({(W - 280) / 2, T + 54, 280, P});
  previewView_->layer()->setBorderWidth(2);
  previewView_->layer()->setBorderColor(Color::blackColor());
  previewView_->setClipsToBounds(true);
  view()->addSubview(previewView_);
  auto loading = Image::imageNamed("video_for_loading.png");
  loadingView_ = ImageView::initWithImage(loading);
  // The frame comes from the picture's own size, centred in the 280-wide preview, so it can be set
  // only when the picture was found.
  if (loading)
    loadingView_->setFrame({(280 - loading->size().width) / 2, (P - loading->size().height) / 2, loading->size().width,
                            loading->size().height});
  previewView_->addSubview(loadingView_);
  hudShowView_ = View::initWithFrame({80, P - 82, 120, 80});
  hudShowView_->setBackgroundColor(Color::clearColor());
  previewView_->addSubview(hudShowView_);
  // Covers the whole preview and stays hidden until captureFinish, since its button plays a file
  // that does not exist before.
  playView_ = View::initWithFrame(previewView_->bounds());
  playView_->setHidden(true);
  playButton_ = Button::buttonWithType(ButtonType::Custom);
  playButton_->setFrame({(280 - 80) / 2, (P - 80) / 2, 80, 80});
  playButton_->setImageForState(Image::imageNamed("videoplay.png"), kControlStateNormal);
  playButton_->addTargetActionForControlEvents(me, &QZVideoPickerViewController::playVideo, kControlEventTouchUpInside, "playVideo");
  playView_->addSubview(playButton_);
  previewView_->addSubview(playView_);
  recImageView_ = ImageView::initWithImage(Image::imageNamed("camera-shutter-video-recording.png"));
  recImageView_->setFrame({5, 5, 30, 30});
  previewView_->addSubview(recImageView_);
  recLabel_ = Label::initWithFrame({37, 3, 60, 30});
  recLabel_->setText("REC");
  recLabel_->setFont(Font::boldSystemFontOfSize(16));
  recLabel_->setTextColor(Color::whiteColor());
  recLabel_->setBackgroundColor(Color::clearColor());
  previewView_->addSubview(recLabel_);
  timeLabel_ = Label::initWithFrame({225, 3, 50, 30});
  timeLabel_->setFont(Font::boldSystemFontOfSize(16));
  timeLabel_->setTextAlignment(TextAlignment::Center);
  timeLabel_->setTextColor(Color::whiteColor());
  timeLabel_->setBackgroundColor(Color::colorWithWhiteAlpha(0, 0.5));
  timeLabel_->layer()->setCornerRadius(10);
  timeLabel_->setClipsToBounds(true);
  previewView_->addSubview(timeLabel_);

  // Lower edge of the preview, from which the size, play time and hint labels are placed. It works
  // out as H - 120 whatever T is.
  const double B = T + 54 + P;
  sizeLabel_ = Label::initWithFrame({W - 98, B + 10, 80, 20});
  sizeLabel_->setFont(Font::systemFontOfSize(14));
  sizeLabel_->setTextAlignment(TextAlignment::Right);
  sizeLabel_->setTextColor(Color::whiteColor());
  sizeLabel_->setBackgroundColor(Color::clearColor());
  sizeLabel_->setHidden(true);
  view()->addSubview(sizeLabel_);
  playTimeLabel_ = Label::initWithFrame({18, B + 10, 80, 20});
  playTimeLabel_->setFont(Font::systemFontOfSize(14));
  playTimeLabel_->setTextColor(Color::whiteColor());
  playTimeLabel_->setBackgroundColor(Color::clearColor());
  playTimeLabel_->setHidden(true);
  view()->addSubview(playTimeLabel_);
  hintLabel_ = Label::initWithFrame({(W - 220) / 2, B + 5, 220, 20});
  hintLabel_->setFont(Font::systemFontOfSize(14));
  hintLabel_->setTextAlignment(TextAlignment::Center);
  hintLabel_->setTextColor(Color::grayColor());
  hintLabel_->setBackgroundColor(Color::clearColor());
  view()->addSubview(hintLabel_);

  // Reads the shutter's state and writes to the hint label, so both must have been made by now.
  showHintLabel(true);
  timeLabel_->setText("0:00");
  saveButton_->setHidden(true);
  sendButton_->setHidden(true);
}

// The delegate and the limits are set before the session starts, and the session exists before the
// preview layer is made on it. The layer goes in at index 0, under the REC mark, the clock and the
// play view. The torch button comes last because hasTorch needs the camera input.
void QZVideoPickerViewController::initComponent() {
  videoCapture_ = QZVideoCaptureManager::init();
  videoCapture_->delegate = std::static_pointer_cast<QZVideoCaptureManagerDelegate>(self());
  videoCapture_->setMaxSeconds(kMaxSeconds);
  videoCapture_->minSeconds = kMinSeconds;
  videoCapture_->setupAndStartCaptureSession();
  videoCapture_->setupVideoPreviewLayer(previewView_);
  loadingView_->setHidden(true);
  hudShowView_->setHidden(true);
  platform::ui::ProgressHud::hideAllHudsForViewAnimated(hudShowView_, true);
  toggleTorchButton();
}

// ------------------------------------------------------------------ controls

void QZVideoPickerViewController::toggleCapture() {
  if (!recordPermissionGranted_) {
    auto alert = platform::ui::AlertView::initWithTitleMessage(
        kNoMicrophoneTitle, platform::format(kNoMicrophoneFormat, {kApplicationName}), {}, std::string(kOkTitle), {});
    alert->show();
    return;
  }
  // A tap before initComponent has run finds no recorder and is ignored, with the shutter left
  // unselected.
  if (!videoCapture_) return;
  if (!shutter_->isSelected()) {
    shutter_->setSelected(true);
    videoCapture_->startCaptureWithOutputPath(videoPath_);
    // Disabled until captureManagerCaptureProgress sees more than kMinSeconds, which is how the
    // minimum length is kept: the user cannot tap stop earlier.
    setCaptureEnable(false);
    cameraToggle_->setEnabled(false);
  } else {
    videoCapture_->stopRecording();
    setCaptureEnable(false);
  }
  showHintLabel(true);
  // The shutter stays selected after a stop, so this passes true both times; setRECBlink takes the
  // second true, with its timer running, as the end of the blinking.
  setRECBlink(shutter_->isSelected());
}

// The text is chosen even when hiding, and follows the shutter, so change the shutter's state
// before calling this.
void QZVideoPickerViewController::showHintLabel(bool show) {
  hintLabel_->setHidden(!show);
  hintLabel_->setText(shutter_->isSelected() ? kHintRecording : kHintIdle);
}

void QZVideoPickerViewController::setCaptureEnable(bool enable) { shutter_->setEnabled(enable); }

// Acts as a switch: true without a timer starts the blinking, while false, or true with a timer,
// ends it. Ending makes the mark visible again, as the timer may have stopped in a hidden
// half-second.
void QZVideoPickerViewController::setRECBlink(bool blink) {
  if (!blink || blinkTimer_) {
    if (blinkTimer_) blinkTimer_->invalidate();
    blinkTimer_.reset();
    recImageView_->setHidden(false);
    return;
  }
  std::weak_ptr<QZVideoPickerViewController> weak = self();
  // A repeating timer holding the screen strongly would keep it alive, so it holds a weak pointer.
  blinkTimer_ = platform::Timer::scheduledTimerWithTimeInterval(0.5, true, [weak] {
    if (auto s = weak.lock()) s->recImageView_->setHidden(!s->recImageView_->isHidden());
  });
}

void QZVideoPickerViewController::updateTimeLabel(float seconds) {
  // The whole seconds recorded so far, as a clock counts them: a clip of
  // 2.2 s reads 0:02. The small allowance keeps a reported 1.9999 at 0:02.
  int n = static_cast<int>(std::floor(seconds + 0.01f));
  // The minute is a fixed 0, so this suits clips under a minute. 9.995 becomes 10.005, then 10,
  // and reads 0:10 without the padding zero.
  timeLabel_->setText(platform::format(n < 10 ? "0:0%d" : "0:%d", {n}));
}

// The label is made on first use and reused for each later second; captureFinish hides it.
void QZVideoPickerViewController::showNoticeViewWithTime(int seconds) {
  using namespace platform::ui;
  if (!notice_) {
    notice_ = Label::initWithFrame({(previewView_->bounds().width() - 100) / 2, 40, 100, 40});
    notice_->setFont(Font::boldSystemFontOfSize(18));
    notice_->setTextAlignment(TextAlignment::Center);
    notice_->setTextColor(Color::whiteColor());
    notice_->layer()->setCornerRadius(10);
    if (auto bg = Image::imageNamed("video_notice_bg.png")) notice_->setBackgroundColor(Color::colorWithPatternImage(bg));
    else notice_->setBackgroundColor(Color::colorWithWhiteAlpha(0, 0.6));
    previewView_->addSubview(notice_);
  }
  notice_->setHidden(false);
  notice_->setText(platform::format(kNoticeFormat, {std::max(0, seconds)}));
}

// Runs on main. The recorder was given kMaxSeconds as its limit, so multiplying by the same
// constant turns the fraction back into seconds. The notice rounds the time left down: 4.6 s left
// shows 4.
void QZVideoPickerViewController::captureManagerCaptureProgress(QZVideoCaptureManager&, float fraction) {
  const float seconds = fraction * kMaxSeconds;
  updateTimeLabel(seconds);
  if (seconds > kMinSeconds) setCaptureEnable(true);
  if (seconds >= kNoticeFromSeconds) showNoticeViewWithTime(static_cast<int>(std::floor(kMaxSeconds - seconds)));
}

// Comes on the writing queue before the file is finished, so the pause is handed to main. The
// session's stop may queue another stop step, which the recorder ignores because one is under way.
void QZVideoPickerViewController::recordingWillStop() {
  std::weak_ptr<QZVideoPickerViewController> weak = self();
  platform::dispatch::mainQueue().async([weak] {
    auto s = weak.lock();
    if (s && s->videoCapture_) s->videoCapture_->pauseCaptureSession();
  });
}

void QZVideoPickerViewController::captureManagerRecordingFinished(QZVideoCaptureManager&) {
  std::weak_ptr<QZVideoPickerViewController> weak = self();
  platform::dispatch::mainQueue().async([weak] {
    if (auto s = weak.lock()) s->captureFinish();
  });
}

// Turns the screen from recording to review. It runs on main after the recorder has closed the
// file, so the length is read from the file itself.
void QZVideoPickerViewController::captureFinish() {
  float seconds = QZVideoCaptureManager::secondsOfVideoOfPath(videoPath_);
  // Rounded up and at least 1, to serve as the start of the play countdown: 2.2 s gives 3, and an
  // unreadable file's 0 gives 1.
  videoDuration_ = std::max(1u, static_cast<unsigned>(std::ceil(seconds)));
  cameraToggle_->setEnabled(false);
  torch_->setEnabled(false);
  // cancelCapture also stops the recorder, so this can run after a cancel; the size is then kept
  // hidden.
  showSizeLabel(!isCancel_);
  showHintLabel(false);
  saveButton_->setHidden(false);
  sendButton_->setHidden(false);
  setCaptureEnable(false);
  setRECBlink(false);
  playView_->setHidden(false);
  if (notice_) notice_->setHidden(true);
}

// Below 1 MB the size is cut to whole KB: 1,048,575 bytes read 1023KB and 500 bytes read 0KB. From
// 1,048,576 on it has two decimals, so 1,572,864 reads 1.50MB.
std::string QZVideoPickerViewController::videoSizeText(unsigned long long bytes) {
  if (bytes < 1048576ULL) return platform::format("%dKB", {static_cast<long long>(bytes / 1024)});
  return platform::format("%.2fMB", {static_cast<double>(bytes) / 1024.0 / 1024.0});
}

std::string QZVideoPickerViewController::videoSize() const {
  auto attributes = platform::FileManager::attributesOfItemAtPath(videoPath_);
  return attributes ? videoSizeText(attributes->size) : std::string();
}

// The label appears only when it is wanted and the file is there, so it does not show an old or
// empty size.
void QZVideoPickerViewController::showSizeLabel(bool show) {
  bool exists = platform::FileManager::fileExistsAtPath(videoPath_);
  sizeLabel_->setHidden(!(show && exists));
  if (show && exists) sizeLabel_->setText(videoSize());
}

// The player is shared, so its path and delegate are set anew before each start. The button stays
// disabled until videoPlayFinished, which prevents a second start over a running one.
void QZVideoPickerViewController::playVideo() {
  auto player = QZVideoPlayerManager::sharedInstance();
  player->contentURL = videoPath_;
  player->delegate = std::static_pointer_cast<QZVideoPlayerManagerDelegate>(self());
  playButton_->setEnabled(false);
  player->startPlayInView(playView_);
  playTimeLabel_->setText("");
  playTimeLabel_->setHidden(false);
}

// Counts down from the rounded-up length: with 3 s, a position of 1.7 is cut to 1 and leaves 0:02.
// The max holds it at 0:00 if the position passes the length.
void QZVideoPickerViewController::currentTimeOfVideo(float seconds) {
  int left = static_cast<int>(videoDuration_) - static_cast<int>(seconds);
  playTimeLabel_->setText(platform::format("0:%02i", {std::max(0, left)}));
}

void QZVideoPickerViewController::videoPlayFinished(QZVideoPlayerManager*) {
  playButton_->setEnabled(true);
  playTimeLabel_->setHidden(true);
}

// Playback is stopped before the file is copied to the album. The result shows for 3 s, unless the
// screen has gone by then.
void QZVideoPickerViewController::saveVideo() {
  QZVideoPlayerManager::sharedInstance()->stopPlay();
  if (!videoCapture_) return;
  std::weak_ptr<QZVideoPickerViewController> weak = self();
  videoCapture_->saveVideoToAlbumsWithBlock(videoPath_, [weak](bool saved) {
    auto s = weak.lock();
    if (!s) return;
    auto hud = platform::ui::ProgressHud::showHudAddedToAnimated(s->view(), true);
    hud->setMode(platform::ui::ProgressHudMode::Text);
    hud->setLabelText(saved ? kSaved : kSaveFailed);
    hud->hideAfterDelay(true, 3);
  });
}

// The path is passed in both cases; the flag alone tells the delegate whether the clip is to be
// used.
void QZVideoPickerViewController::finishWith(bool used) {
  if (auto d = delegate.lock()) d->videoCaptureFinishedFilePath(used, videoPath_);
}

void QZVideoPickerViewController::sendVideo() {
  QZVideoPlayerManager::sharedInstance()->stopPlay();
  finishWith(!isCancel_);
}

// Stopping does nothing when no take is running. Otherwise the file is finished later on the
// writing queue, so the delegate may hear of the cancel before the file is closed. A captureFinish
// queued on main by that stop runs after this method and sees isCancel_ set.
void QZVideoPickerViewController::cancelCapture() {
  QZVideoPlayerManager::sharedInstance()->stopPlay();
  if (videoCapture_) {
    videoCapture_->pauseCaptureSession();
    videoCapture_->stopRecording();
  }
  isCancel_ = true;
  finishWith(false);
}

void QZVideoPickerViewController::switchCamera() {
  cameraToggle_->setSelected(!cameraToggle_->isSelected());
  if (videoCapture_) videoCapture_->switchCamera();
  // Must follow the switch, because hasTorch looks at the camera now in use.
  toggleTorchButton();
}

// The button's new state is the torch state asked for, so the flip comes before the call.
void QZVideoPickerViewController::toggleTorch() {
  torch_->setSelected(!torch_->isSelected());
  if (videoCapture_) videoCapture_->toggleTorch(torch_->isSelected());
}

void QZVideoPickerViewController::toggleTorchButton() {
  torch_->setSelected(!torch_->isSelected());
  // With no recorder, or a camera without a torch, the button is hidden and toggleTorch cannot be
  // tapped.
  torch_->setHidden(!(videoCapture_ && videoCapture_->hasTorch()));
}

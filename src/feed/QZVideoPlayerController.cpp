/*
 * Plays one local file in a fixed box through the shared QZVideoPlayerManager and handles or
 * passes on its end. Playback needs both a file path and a page on screen, so setLocalFileURL and
 * viewDidAppear each try to start it, and started_ keeps viewDidAppear from starting the same file
 * twice. The back button and the manager's end report both arrive in videoPlayFinished, which
 * chooses between the delegate and closing the page.
 */
#include "feed/QZVideoPlayerController.h"

#include "foundation/UIDevice+Additions.h"
#include "media/QZVideoPlayerManager.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Image.h"

using namespace platform::ui;

namespace {
double videoPageStatusBarTop() {
  return UIDevice_Additions::isAboveiOSVersion(7.0f) ? Application::sharedApplication().statusBarFrame().height() : 0;
}
}  // namespace

std::shared_ptr<QZVideoPlayerController> QZVideoPlayerController::init() {
  auto c = std::make_shared<QZVideoPlayerController>();
  c->setTitle(kTitle);
  return c;
}

void QZVideoPlayerController::setLocalFileURL(const std::string& path) {
  localFileURL_ = path;
  // Clearing the flag lets a second file play on a page already shown, or at the next
  // viewDidAppear.
  started_ = false;
  if (isViewLoaded() && view()->window()) startPlay();
}

void QZVideoPlayerController::viewDidLoad() {
  ViewController::viewDidLoad();
  auto root = view();
  root->setBackgroundColor(Color(55 / 255.0, 59 / 255.0, 63 / 255.0, 1));
  const double topY = videoPageStatusBarTop();
  auto back = Button::buttonWithType(ButtonType::Custom);
  back->setFrame({10, topY + 10, 64, 34});
  back->setImageForState(Image::imageNamed("video_camera_back.png"), kControlStateNormal);
  back->addTargetActionForControlEvents(std::static_pointer_cast<QZVideoPlayerController>(sharedController()),
                                        &QZVideoPlayerController::backToPreView, kControlEventTouchUpInside,
                                        "backToPreView:");
  root->addSubview(back);
}

void QZVideoPlayerController::viewDidAppear(bool animated) {
  ViewController::viewDidAppear(animated);
  if (localFileURL_ && !started_) startPlay();
}

void QZVideoPlayerController::startPlay() {
  started_ = true;
  auto root = view();
  const double topY = videoPageStatusBarTop();
  // The box is made once and reused for later files; on a 320-point-wide page its left edge is
  // (320 - 240) / 2 = 40.
  if (!playView_) {
    playView_ = View::initWithFrame({(root->bounds().width() - 240) / 2, topY + 64, 240, 320});
    playView_->setBackgroundColor(Color::blackColor());
    playView_->setTag(10002);
    root->addSubview(playView_);
  }
  auto manager = QZVideoPlayerManager::sharedInstance();
  manager->contentURL = *localFileURL_;
  manager->delegate = std::static_pointer_cast<QZVideoPlayerController>(sharedController());
  manager->startPlayInView(playView_);
}

void QZVideoPlayerController::backToPreView() {
  QZVideoPlayerManager::sharedInstance()->stopPlay();
  videoPlayFinished(nullptr);
}

void QZVideoPlayerController::videoPlayFinished(QZVideoPlayerManager* manager) {
  if (auto d = delegate()) {
    d->videoPlayFinished(manager);
    return;
  }
  // closing_ is set before dismissing, so a second end report during the animation does nothing.
  if (closing_ || !presentingViewController()) return;
  closing_ = true;
  dismissViewControllerAnimatedCompletion(true, nullptr);
}

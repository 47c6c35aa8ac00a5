/*
 * Shows camera pictures and looks for codes in them without holding up the main thread. A
 * repeating timer, running from viewDidAppear to viewWillDisappear, passes each new frame to the
 * preview and to scan(); a picture fed in by hand takes the same two steps. scan() gives one
 * picture at a time to the serial queue, and the answer returns through the main queue. The flags
 * busy_ and reported_ link the two halves: the first holds back frames during a scan, the second
 * ends scanning after a result.
 */
#include "platform/media/CodeReaderViewController.h"

#include "platform/core/Dispatch.h"
#include "platform/core/Timer.h"
#include "platform/media/CameraSource.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Toolbar.h"

namespace platform::media {

std::shared_ptr<CodeReaderViewController> CodeReaderViewController::init() {
  auto reader = std::make_shared<CodeReaderViewController>();
  // scan() uses queue_ without a null check, so a reader has to be made through init().
  reader->queue_ = dispatch::serialQueue("platform.media.code-reader");
  return reader;
}

CodeReaderViewController::~CodeReaderViewController() {
  if (timer_) timer_->invalidate();
}

void CodeReaderViewController::loadView() {
  ui::Rect bounds = ui::Screen::mainScreen().bounds();
  auto root = ui::View::initWithFrame(bounds);
  root->setBackgroundColor(ui::Color::blackColor());
  preview_ = ui::ImageView::initWithFrame(bounds);
  preview_->setContentMode(ui::ContentMode::ScaleAspectFill);
  root->addSubview(preview_);
  // The reader's own controls, in a holder view as the phone's reader has them.
  auto controls = ui::View::initWithFrame({0, bounds.height() - ui::Toolbar::kHeight, bounds.width(), ui::Toolbar::kHeight});
  toolbar_ = ui::Toolbar::initWithFrame({0, 0, bounds.width(), ui::Toolbar::kHeight});
  auto cancel = ui::Button::buttonWithType(ui::ButtonType::System);
  cancel->setFrame({8, 4, 80, 36});
  cancel->setTitleForState("Cancel", ui::kControlStateNormal);
  std::weak_ptr<CodeReaderViewController> weak =
      std::static_pointer_cast<CodeReaderViewController>(sharedController());
  // The button sits in this controller's own view tree, so a strong capture would make the reader
  // keep itself alive.
  cancel->addActionForControlEvents(nullptr, [weak](ui::Control&) {
    if (auto self = weak.lock()) self->cancelTapped();
  }, ui::kControlEventTouchUpInside, "cancel:");
  controls->addSubview(toolbar_);
  controls->addSubview(cancel);
  controls->setHidden(!showsControls_);
  root->addSubview(controls);
  setView(root);
}

void CodeReaderViewController::setShowsControls(bool shows) {
  showsControls_ = shows;
  // The superview is the holder made in loadView(), so hiding it takes the cancel button away
  // along with the tool bar. Before the view exists only the flag is kept, and loadView() applies
  // it.
  if (toolbar_ && toolbar_->superview()) toolbar_->superview()->setHidden(!shows);
}

void CodeReaderViewController::viewDidAppear(bool) {
  if (timer_) return;
  std::weak_ptr<CodeReaderViewController> weak =
      std::static_pointer_cast<CodeReaderViewController>(sharedController());
  // At 25 frames per second, for instance, the timer would fire every 0.04 s.
  timer_ = Timer::scheduledTimerWithTimeInterval(1.0 / CameraSource::framesPerSecond(), true, [weak] {
    if (auto self = weak.lock()) self->tick();
  });
}

void CodeReaderViewController::viewWillDisappear(bool) {
  if (timer_) timer_->invalidate();
  // Cleared as well as invalidated, because viewDidAppear() starts a new timer only when this is
  // null.
  timer_.reset();
}

void CodeReaderViewController::tick() {
  auto frame = CameraSource::currentFrame();
  // Compares pointers, not pixels: the same image object counts as a frame already handled.
  if (!frame || frame == lastFrame_) return;
  lastFrame_ = frame;
  if (preview_) preview_->setImage(frame);
  scan(frame);
}

void CodeReaderViewController::scanPicture(const std::shared_ptr<ui::Image>& image) {
  if (preview_) preview_->setImage(image);
  scan(image);
}

void CodeReaderViewController::tapCancel() { cancelTapped(); }

// One frame at a time on the reader's queue; frames that come meanwhile are
// dropped, as late camera frames are.
void CodeReaderViewController::scan(const std::shared_ptr<ui::Image>& image) {
  if (reported_ || busy_ || !image) return;
  busy_ = true;
  std::weak_ptr<CodeReaderViewController> weak =
      std::static_pointer_cast<CodeReaderViewController>(sharedController());
  // The queue works on a copy, so a change made through scanner() during a scan takes effect with
  // the next picture.
  ScannerConfig config = config_;
  queue_->async([weak, image, config] {
    auto symbols = CodeScanner::scanImage(image, config);
    dispatch::mainQueue().async([weak, symbols] {
      auto self = weak.lock();
      if (!self) return;
      // Released before the result is looked at, so that a picture without symbols lets the next
      // frame through.
      self->busy_ = false;
      if (symbols.empty() || self->reported_) return;
      // Set before the delegate is called, so a picture fed in from within the callback cannot
      // start another scan.
      self->reported_ = true;
      if (auto d = self->delegate_.lock()) d->readerDidFinishPickingWithResults(*self, symbols);
    });
  });
}

void CodeReaderViewController::cancelTapped() {
  if (auto d = delegate_.lock()) d->readerDidCancel(*this);
}

void testing::scanPicture(CodeReaderViewController& reader, const std::shared_ptr<ui::Image>& image) {
  reader.scanPicture(image);
}
}  // namespace platform::media

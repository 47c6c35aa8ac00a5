#pragma once
// The code reader screen: the camera picture full screen, the reader's own
// controls (a tool bar with a cancel button) unless hidden, and the caller's
// overlay views on top. While shown it reads the camera's frames on a serial
// queue and reports the first frame with symbols on the main thread, once;
// `scanPicture` feeds one picture through the same path.
#include "platform/media/CodeScanner.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <vector>

namespace platform {
class Timer;
}
namespace platform::dispatch {
class Queue;
}
namespace platform::ui {
class ImageView;
class Toolbar;
}

namespace platform::media {

class CodeReaderViewController;

class CodeReaderDelegate {
 public:
  virtual ~CodeReaderDelegate() = default;
  virtual void readerDidFinishPickingWithResults(CodeReaderViewController& reader,
                                                 const std::vector<CodeSymbol>& results) = 0;
  // The reader's own cancel button.
  virtual void readerDidCancel(CodeReaderViewController& /*reader*/) {}
};

namespace testing {
// One picture read as a camera frame would be; the answer comes on a later
// main-loop turn.
void scanPicture(CodeReaderViewController& reader, const std::shared_ptr<ui::Image>& image);
}  // namespace testing

class CodeReaderViewController : public ui::ViewController {
 public:
  static std::shared_ptr<CodeReaderViewController> init();
  ~CodeReaderViewController() override;

  void setReaderDelegate(std::weak_ptr<CodeReaderDelegate> delegate) { delegate_ = std::move(delegate); }
  std::shared_ptr<CodeReaderDelegate> readerDelegate() const { return delegate_.lock(); }
  ScannerConfig& scanner() { return config_; }
  const ScannerConfig& scanner() const { return config_; }
  bool showsControls() const { return showsControls_; }
  void setShowsControls(bool shows);
  bool wantsFullScreenLayout() const { return fullScreen_; }
  void setWantsFullScreenLayout(bool full) { fullScreen_ = full; }

  std::shared_ptr<ui::ImageView> previewView() const { return preview_; }
  std::shared_ptr<ui::Toolbar> controlsToolbar() const { return toolbar_; }
  bool hasReported() const { return reported_; }

  // A tap on the cancel button.
  void tapCancel();

  void loadView() override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

 private:
  friend void testing::scanPicture(CodeReaderViewController&, const std::shared_ptr<ui::Image>&);
  void scanPicture(const std::shared_ptr<ui::Image>& image);
  void tick();
  void scan(const std::shared_ptr<ui::Image>& image);
  void cancelTapped();

  std::weak_ptr<CodeReaderDelegate> delegate_;
  ScannerConfig config_;
  bool showsControls_ = true, fullScreen_ = true;
  bool reported_ = false, busy_ = false;
  std::shared_ptr<ui::ImageView> preview_;
  std::shared_ptr<ui::Toolbar> toolbar_;
  std::shared_ptr<Timer> timer_;
  std::shared_ptr<dispatch::Queue> queue_;
  std::shared_ptr<ui::Image> lastFrame_;
};

}  // namespace platform::media

#pragma once
// The document viewer: a blue top bar with the back button "返回"; media
// files in a web view below the bar, documents and pictures in the document
// preview, anything else an alert that the format is not supported.
#include "platform/media/DocumentPreviewController.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>
#include <vector>

namespace platform::ui {
class Button;
}
namespace platform::web {
class WebView;
}

class PassValueDelegate {
 public:
  virtual ~PassValueDelegate() = default;
  virtual void setValueValue2(const std::string& value, const std::string& value2) = 0;
};

class OpenDirViewController : public platform::ui::ViewController,
                              public PassValueDelegate,
                              public platform::media::PreviewDataSource,
                              public platform::media::PreviewDelegate,
                              public platform::ui::AlertViewDelegate {
 public:
  static constexpr const char* kBackTitle = "返回";
  static constexpr const char* kUnsupportedTitle = "亲，此格式的文件暂不支持哦";
  static constexpr const char* kUnsupportedButton = "确定";
  // The device's orientation change, with {"orientation": the phone's value}.
  static constexpr const char* kOrientationDidChangeNotification = "UIDeviceOrientationDidChangeNotification";

  static const std::vector<std::string>& mediaList();
  static const std::vector<std::string>& documentList();

  ~OpenDirViewController() override;

  std::string filePath;
  std::string suffixName;
  std::shared_ptr<platform::ui::View> v;
  std::shared_ptr<platform::web::WebView> wv;
  std::shared_ptr<platform::media::DocumentPreviewController> previewController;
  std::vector<std::string> array, array2;

  void setValueValue2(const std::string& value, const std::string& value2) override;
  void click();
  // Landscape (3, 4) hides the bar and widens the preview; portrait (1, 2)
  // restores both; other values change nothing.
  void onDeviceOrientationChange(int orientation);

  std::shared_ptr<platform::ui::Button> backButton() const { return back_; }
  std::shared_ptr<platform::ui::AlertView> alert() const { return alert_; }
  double barHeight() const;

  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;

  int numberOfPreviewItemsInPreviewController(platform::media::DocumentPreviewController&) override { return 1; }
  std::string previewControllerPreviewItemAtIndex(platform::media::DocumentPreviewController&, int) override;

 private:
  bool modern() const;
  std::shared_ptr<platform::ui::Button> back_;
  std::shared_ptr<platform::ui::AlertView> alert_;
};

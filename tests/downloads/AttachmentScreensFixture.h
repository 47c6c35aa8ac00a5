#pragma once
// The attachment screens in a window with a navigation stack, the
// community's database open and the application's strings and error page.
#include "DownloadsFixture.h"

#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

#include <memory>
#include <string>

class QZStatus;

namespace downloads {

class AttachmentScreensTest : public DownloadsTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  void push(const std::shared_ptr<platform::ui::ViewController>& screen);
  template <class T>
  std::shared_ptr<T> top() const {
    return std::dynamic_pointer_cast<T>(nav_->topViewController());
  }
  // A document already on the device, entered in the downloaded list.
  std::shared_ptr<QZDownload> downloadedDocument(const std::string& id, const std::string& name,
                                                 const std::string& content);
  // A status carrying attachments {"fileId", "fileName", "url", "fileSize"}.
  static std::shared_ptr<QZStatus> statusWith(const std::string& id, const Value& attachments);
  static std::string text(const char* key);

  std::shared_ptr<platform::ui::NavigationController> nav_;
  std::shared_ptr<platform::ui::Window> window_;
};

}  // namespace downloads

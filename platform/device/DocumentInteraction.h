#pragma once
// Opening a file in another application: the menu offers the applications
// configured for the file's extension; the hand-over is an "openIn" intent.
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace platform::device {

class DocumentInteraction {
 public:
  static std::shared_ptr<DocumentInteraction> interactionControllerWithURL(const std::string& fileURL);

  const std::string& URL() const { return url_; }
  // The applications that take the file's extension (any case).
  std::vector<std::string> applications() const;
  // True when an application takes the file; the first one is handed it.
  bool presentOpenInMenuAnimated(bool animated);

  // The applications of the device, by extension (lower case, no dot).
  static void setApplicationsForExtension(const std::string& extension, std::vector<std::string> applications);

  explicit DocumentInteraction(std::string url) : url_(std::move(url)) {}

 private:
  std::string url_;
};

}  // namespace platform::device

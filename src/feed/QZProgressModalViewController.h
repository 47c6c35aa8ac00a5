#pragma once
// The download screen of one attachment, as far as the feed router opens it.
#include "platform/ui/ViewController.h"

#include <memory>

class QZDownload;

class QZProgressModalViewController : public platform::ui::ViewController {
 public:
  static std::shared_ptr<QZProgressModalViewController> initWithDownload(std::shared_ptr<QZDownload> download);

  const std::shared_ptr<QZDownload>& download() const { return download_; }

  static constexpr const char* kTitle = "附件下载";

 private:
  std::shared_ptr<QZDownload> download_;
};

#pragma once
// The attachment list, as far as the feed router opens it: for the status
// or message whose attachments it lists.
#include "platform/ui/ViewController.h"

#include <memory>

class QZAttachmentViewController : public platform::ui::ViewController {
 public:
  static std::shared_ptr<QZAttachmentViewController> initWithSource(std::shared_ptr<void> source);

  const std::shared_ptr<void>& source() const { return source_; }

  static constexpr const char* kTitle = "附件";

 private:
  std::shared_ptr<void> source_;
};

#pragma once
// The video screen, as far as the feed router opens it: the attachments of
// a status or message and that object's id.
#include "platform/core/Value.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <optional>
#include <string>

class QZVideoPlayerController : public platform::ui::ViewController {
 public:
  static std::shared_ptr<QZVideoPlayerController> init();

  // The object's "attachments" property as it was kept.
  const platform::Value& attachments() const { return attachments_; }
  void setAttachments(platform::Value attachments) { attachments_ = std::move(attachments); }
  const platform::Value& dataId() const { return dataId_; }
  void setDataId(platform::Value id) { dataId_ = std::move(id); }

  static constexpr const char* kTitle = "视频";

 private:
  platform::Value attachments_, dataId_;
};

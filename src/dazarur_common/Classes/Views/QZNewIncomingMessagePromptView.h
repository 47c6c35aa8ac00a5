#pragma once
// The dark strip with one centred message line ("message" of the user
// info) that slides down over a list.
#include "dazarur_common/Classes/Views/QZMessagePromptView.h"
#include "platform/ui/Label.h"

#include <memory>

class QZNewIncomingMessagePromptView : public QZMessagePromptView {
 public:
  // The frame's size is not used: the strip is the screen's width and 30 high.
  static std::shared_ptr<QZNewIncomingMessagePromptView> initWithFrame(const platform::ui::Rect& frame);

  void setUserInfo(const platform::Value& userInfo) override;
  void layoutSubviews() override;
  const std::shared_ptr<platform::ui::Label>& label() const { return label_; }

  static constexpr const char* kMessageKey = "message";

 private:
  std::shared_ptr<platform::ui::Label> label_;
};

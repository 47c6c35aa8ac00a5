#pragma once
// The strip that slides in at the top of a feed when a post could not be
// sent: a tap opens the drafts list (the strip goes half a second later),
// its delete button takes it away at once; both forget the session's
// unsent status.
#include "dazarur_common/Classes/Views/QZMessagePromptView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <memory>

class QZSendingStatusFailedMessagePromtView : public QZMessagePromptView {
 public:
  static std::shared_ptr<QZSendingStatusFailedMessagePromtView> initWithFrame(const platform::ui::Rect& frame);
  void setUserInfo(const platform::Value& userInfo) override;
  void layoutSubviews() override;
  void selfTouched();
  void delegateBtnTapped();

  const std::shared_ptr<platform::ui::Label>& messageLabel() const { return messageLabel_; }
  const std::shared_ptr<platform::ui::ImageView>& forwardImageView() const { return forwardImageView_; }
  const std::shared_ptr<platform::ui::Button>& deleteBtn() const { return deleteBtn_; }

  static constexpr const char* kMessageKey = "message";
  static constexpr const char* kFailedMessage = "微博发布失败，已保存至草稿箱";
  static constexpr double kDismissDelay = 0.5;

 private:
  std::shared_ptr<platform::ui::Label> messageLabel_;
  std::shared_ptr<platform::ui::ImageView> forwardImageView_, separatorView_;
  std::shared_ptr<platform::ui::Button> deleteBtn_;
};

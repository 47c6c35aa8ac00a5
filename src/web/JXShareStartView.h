#pragma once
// The confirmation dialog of a share: a preview of the item by its kind,
// the source line, the leave-a-message field (not for an application) and
// "取消" (1) and "发送" (2). News and application cards grow to their text.
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "web/JXShareView.h"

class JXShareStartView : public JXShareView {
 public:
  static constexpr const char* kPlaceholder = "给朋友留言...";
  static constexpr const char* kSourceFormat = "来自：%@";
  static constexpr double kFieldTop = 138;
  static constexpr double kFieldReserve = 48;

  static std::shared_ptr<JXShareStartView> initWithShareData(std::shared_ptr<JXShareDataModel> shareData);

  const std::shared_ptr<platform::ui::Label>& shareTextLabel() const { return shareTextLabel_; }
  const std::shared_ptr<platform::ui::ImageView>& shareImageView() const { return shareImageView_; }
  const std::shared_ptr<platform::ui::Label>& shareTitleLabel() const { return shareTitleLabel_; }
  const std::shared_ptr<platform::ui::Label>& shareContentLabel() const { return shareContentLabel_; }
  const std::shared_ptr<platform::ui::ImageView>& shareThumbImageView() const { return shareThumbImageView_; }
  const std::shared_ptr<platform::ui::Label>& shareSourceAppLabel() const { return shareSourceAppLabel_; }
  const std::shared_ptr<platform::ui::Button>& cancelButton() const { return cancelButton_; }
  const std::shared_ptr<platform::ui::Button>& sendButton() const { return sendButton_; }

 protected:
  JXShareStartView() = default;

 private:
  void build();
  // The preview; answers the content bottom.
  double buildPreview();
  void buildField();
  void buildButtons(double top);

  std::shared_ptr<platform::ui::Label> shareTextLabel_, shareTitleLabel_, shareContentLabel_, shareSourceAppLabel_;
  std::shared_ptr<platform::ui::ImageView> shareImageView_, shareThumbImageView_;
  std::shared_ptr<platform::ui::Button> cancelButton_, sendButton_;
};

#pragma once
// The prompt of a company without an organisation tree. Administrators are
// invited to set it up ("设置"); others can ask their administrator, which
// sends a to-do message through the open-system server. Two styles: a panel
// inside the tree screen (0), and an overlay over the whole module window
// (any other) that each role can dismiss for good.
#include "lorvist_common/net/JXOpenSystemClient.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>

class QZNotOrganizationView : public platform::ui::View, public platform::ui::AlertViewDelegate {
 public:
  static constexpr const char* kDoNotShowKey = "kDoNotShowNotOrganizationView";
  static constexpr const char* kDoNotShowNotAdminKey = "kDoNotShowNotOrganizationViewNotAdmin";
  static constexpr const char* kImage = "college_img_manage_blank";
  static constexpr const char* kAdminText = "设置公司组织架构，方便查找同事。";
  static constexpr const char* kOtherText = "设置工作圈组织架构，更方便查找同事。\n你可以通知管理员来设置组织架构信息。";
  static constexpr const char* kNotifyWords = "通知管理员";
  static constexpr const char* kSetButton = "设置";
  static constexpr const char* kLaterText = "知道了，以后再说";
  static constexpr const char* kGotItButton = "我知道了";
  static constexpr const char* kAlertTitle = "温馨提示";
  static constexpr const char* kAlertMessage = "你确认要发待办消息给管理员来设置组织架构吗？";
  static constexpr const char* kConfirm = "确定";
  static constexpr const char* kCancel = "取消";
  static constexpr int kNotAdminCheckTag = 1001;
  static constexpr int kInScreen = 0;
  static constexpr int kFullWindow = 1;

  // nullptr for the full-window style when the role asked not to see it again.
  static std::shared_ptr<QZNotOrganizationView> initWithFrameStyleIsAdmin(const platform::ui::Rect& frame, int style,
                                                                          bool isAdmin);

  const std::function<void()>& handleBlock() const { return handleBlock_; }
  void setHandleBlock(std::function<void()> block) { handleBlock_ = std::move(block); }
  bool isAdmin() const { return isAdmin_; }
  int style() const { return style_; }

  void confirmButtonClick();
  void checkButtonClick(platform::ui::Button& control);
  void uselessButtonClick() { removeFromSuperview(); }
  void sendAdminMessage();
  void alertViewClickedButtonAtIndex(platform::ui::AlertView& alert, int index) override;

  const std::shared_ptr<platform::ui::Label>& textLabel() const { return textLabel_; }
  // "设置", or the invisible button over "通知管理员".
  const std::shared_ptr<platform::ui::Button>& mainButton() const { return mainButton_; }
  // "我知道了" or the control over "知道了，以后再说"; none in the panel.
  const std::shared_ptr<platform::ui::Button>& checkButton() const { return checkButton_; }

 private:
  void build();
  void askAdministrator();

  int style_ = kInScreen;
  bool isAdmin_ = false;
  std::function<void()> handleBlock_;
  std::shared_ptr<JXOpenSystemClient> client_;
  std::shared_ptr<platform::ui::ImageView> imageView_;
  std::shared_ptr<platform::ui::Label> textLabel_, laterLabel_;
  std::shared_ptr<platform::ui::Button> mainButton_, checkButton_;
};

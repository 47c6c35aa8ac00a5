#pragma once
// The done dialog of a share: "已发送" under the done mark, then "返回%@"
// with the sharing application's name (1) and "留在%@" with the module's (2).
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "web/JXShareView.h"

class JXShareFinishView : public JXShareView {
 public:
  static constexpr const char* kDone = "已发送";
  static constexpr const char* kBackFormat = "返回%@";
  static constexpr const char* kStayFormat = "留在%@";
  // The back button's name when the sharing application sent none.
  static constexpr const char* kUnnamedApp = "应用";

  static std::shared_ptr<JXShareFinishView> initWithShareData(std::shared_ptr<JXShareDataModel> shareData);

  const std::shared_ptr<platform::ui::ImageView>& doneImageView() const { return doneImageView_; }
  const std::shared_ptr<platform::ui::Label>& doneLabel() const { return doneLabel_; }
  const std::shared_ptr<platform::ui::Button>& backButton() const { return backButton_; }
  const std::shared_ptr<platform::ui::Button>& stayButton() const { return stayButton_; }

 protected:
  JXShareFinishView() = default;

 private:
  void build();
  std::shared_ptr<platform::ui::Button> makeOutlinedButton(double y, const std::string& title, int tag);

  std::shared_ptr<platform::ui::ImageView> doneImageView_;
  std::shared_ptr<platform::ui::Label> doneLabel_;
  std::shared_ptr<platform::ui::Button> backButton_, stayButton_;
};

#pragma once
// A modal pop-up in a window of its own: an icon (success, failure or
// alert), a title, a message and one button. It zooms in over a dimmed
// screen and zooms out when the button is tapped, then runs its block.
//
// Life: showWithTypeWindow --> shown (its window key; the pop-up and its
// window keep each other) --buttonAction--> dismissing (0.25 s; the block
// runs on main 0.25 s after the tap) --animationDidStopFinished--> the old
// key window is key again and the pop-up's window is dropped, which ends it.
#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"

#include <functional>
#include <memory>
#include <string>

class QZAccountTipView : public platform::ui::View, public platform::ui::AnimationDelegate {
 public:
  enum TipType { kTipTypeSuccess = 0, kTipTypeFailed = 1, kTipTypeAlert = 2 };
  using Block = std::function<void()>;

  static std::shared_ptr<QZAccountTipView> init();
  static std::shared_ptr<QZAccountTipView> initWithTitleMessageButtonTitleCompleteBlock(const std::string& title,
                                                                                      const std::string& message,
                                                                                      const std::string& buttonTitle,
                                                                                      Block block);

  const std::string& title() const { return title_; }
  void setTitle(const std::string& title);
  const std::string& message() const { return message_; }
  void setMessage(const std::string& message);
  const std::string& buttonTitle() const { return buttonTitle_; }
  void setButtonTitle(const std::string& buttonTitle);
  const Block& block() const { return block_; }
  void setBlock(Block block) { block_ = std::move(block); }

  // Types other than 1 and 2 show the success icon.
  void showWithTypeWindow(int type, const std::shared_ptr<platform::ui::Window>& window);
  void buttonAction();
  void animationDidStopFinished(platform::ui::Animation& anim, bool finished) override;

  void layoutSubviews() override;

  const std::shared_ptr<platform::ui::Label>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<platform::ui::Label>& msgLabel() const { return msgLabel_; }
  const std::shared_ptr<platform::ui::Button>& button() const { return button_; }
  const std::shared_ptr<platform::ui::View>& bgView() const { return bgView_; }
  const std::shared_ptr<platform::ui::View>& mainView() const { return mainView_; }
  const std::shared_ptr<platform::ui::ImageView>& infoImageView() const { return infoImageView_; }
  const std::shared_ptr<platform::ui::Window>& alertWindow() const { return alertWindow_; }
  const std::shared_ptr<platform::ui::Window>& oldKeyWindow() const { return oldKeyWindow_; }

  static std::string iconNameForType(int type);
  static constexpr const char* kSuccessIconName = "account_success_icon_v3.png";
  static constexpr const char* kFailedIconName = "account_failed_icon_v3.png";
  static constexpr const char* kAlertIconName = "account_alert_icon_v3.png";
  static constexpr const char* kDefaultButtonTitle = "确定";

 private:
  void setupViews();

  std::shared_ptr<platform::ui::Label> titleLabel_, msgLabel_;
  std::shared_ptr<platform::ui::Button> button_;
  std::string title_, message_, buttonTitle_;
  Block block_;
  std::shared_ptr<platform::ui::View> bgView_, mainView_;
  std::shared_ptr<platform::ui::ImageView> infoImageView_;
  std::shared_ptr<platform::ui::Window> alertWindow_, oldKeyWindow_;
};

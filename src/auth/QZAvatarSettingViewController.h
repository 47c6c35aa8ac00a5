#pragma once
// The screen where the user sets an avatar, reached from the
// "personalsetting" chat link. This is its first form: its title only; the
// picture choice comes with the profile screens.
#include "platform/ui/ViewController.h"

#include <memory>

class QZAvatarSettingViewController : public platform::ui::ViewController {
 public:
  static constexpr const char* kTitle = "设置头像";
  static std::shared_ptr<QZAvatarSettingViewController> init();
  void viewDidLoad() override;

 protected:
  QZAvatarSettingViewController() = default;
};

#pragma once
// Windows: root views shown by level (normal 0, status bar 1000, alert
// 2000); the root view controller's view fills the window.
#include "platform/ui/View.h"

namespace platform::ui {

class ViewController;

inline constexpr double kWindowLevelNormal = 0;
inline constexpr double kWindowLevelStatusBar = 1000;
inline constexpr double kWindowLevelAlert = 2000;

class Window : public View {
 public:
  static std::shared_ptr<Window> initWithFrame(const Rect& frame);
  Window();
  ~Window() override;

  bool isWindow() const override { return true; }
  double windowLevel() const { return level_; }
  void setWindowLevel(double level);
  // Shows the window and makes it key.
  void makeKeyAndVisible();
  void makeKeyWindow();
  bool isKeyWindow() const;
  // Windows start hidden; showing one puts it above the others of its level.
  void setHidden(bool hidden) override;

  std::shared_ptr<ViewController> rootViewController() const { return root_; }
  void setRootViewController(std::shared_ptr<ViewController> controller);

  std::shared_ptr<Responder> nextResponder() const override;
  void layoutSubviews() override;

  // Order in which windows were shown (for the application's list).
  std::uint64_t shownOrder() const { return shownOrder_; }

 private:
  double level_ = kWindowLevelNormal;
  std::shared_ptr<ViewController> root_;
  std::uint64_t shownOrder_ = 0;
};

}  // namespace platform::ui

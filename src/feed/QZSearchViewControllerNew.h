#pragma once
// The status, user and topic search, as far as the module's navigation
// opens it: the kinds to search, whether the keyboard waits, and whether the
// screen was left by the back swipe.
#include "platform/ui/ViewController.h"

#include <memory>

class QZSearchViewControllerNew : public platform::ui::ViewController {
 public:
  static std::shared_ptr<QZSearchViewControllerNew> initWithSearchMaskType(int maskType);

  int searchMaskType() const { return maskType_; }
  bool shouldDelayShowKeyBoard() const { return delayKeyboard_; }
  void setShouldDelayShowKeyBoard(bool delay) { delayKeyboard_ = delay; }
  bool isReturnByGesture() const { return returnByGesture_; }
  void setIsReturnByGesture(bool byGesture) { returnByGesture_ = byGesture; }

  static constexpr const char* kTitle = "搜索";

 private:
  int maskType_ = 0;
  bool delayKeyboard_ = false;
  bool returnByGesture_ = false;
};

#pragma once
// An alert-style box with a spinner and "正在加载数据"; its owner shows it
// and hides it.
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/AlertView.h"

#include <memory>

class LoadingView : public platform::ui::AlertView, public platform::ui::AlertViewDelegate {
 public:
  static std::shared_ptr<LoadingView> initLoading();
  void hide();
  const std::shared_ptr<platform::ui::ActivityIndicatorView>& activityView() const { return activityView_; }

  static constexpr const char* kLoadingMessage = "正在加载数据";

 private:
  std::shared_ptr<platform::ui::ActivityIndicatorView> activityView_;
};

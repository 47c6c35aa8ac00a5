#include "dazarur_common/Classes/Views/LoadingView.h"

using namespace platform::ui;

std::shared_ptr<LoadingView> LoadingView::initLoading() {
  auto v = std::make_shared<LoadingView>();
  v->setTitle("");
  v->setMessage(kLoadingMessage);
  v->setDelegate(std::static_pointer_cast<AlertViewDelegate>(v));
  v->activityView_ = ActivityIndicatorView::initWithActivityIndicatorStyle(ActivityIndicatorViewStyle::White);
  v->activityView_->setFrame({20, 30, 20, 20});
  v->activityView_->startAnimating();
  v->addSubview(v->activityView_);
  return v;
}

void LoadingView::hide() { dismissWithClickedButtonIndexAnimated(0, true); }

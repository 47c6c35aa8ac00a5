#pragma once
// The pull-up load-more strip under a list's last row. The owner forwards
// its scroll events; the footer prompts while the user pulls past the end,
// asks its delegate to load when let go far enough, holds the bottom inset
// open while loading, and returns to normal when told loading is over.
//
// States (setState):
//   normal  --dragged more than 48 past the end-->           pulling
//   pulling --dragged back, offset still positive-->         normal
//   pulling/normal --let go more than 48 past the end-->     loading
//   loading --refreshScrollViewDataSourceDidFinishedLoading--> normal
// While the delegate says it is loading, dragging changes nothing.
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"

#include <memory>

class RefreshTableFootView;

class RefreshFootDelegate {
 public:
  virtual ~RefreshFootDelegate() = default;
  virtual void refreshFooterDidTriggerRefresh(RefreshTableFootView&) {}
  virtual bool refreshFooterDataSourceIsLoading(RefreshTableFootView&) { return false; }
};

class RefreshTableFootView : public platform::ui::View {
 public:
  enum State { kPulling = 0, kNormal = 1, kLoading = 2 };

  static std::shared_ptr<RefreshTableFootView> initWithFrame(const platform::ui::Rect& frame);

  int state() const { return state_; }
  // Other values are only stored.
  void setState(int state);
  void refreshScrollViewDidScroll(platform::ui::ScrollView& scrollView);
  void refreshScrollViewDidEndDragging(platform::ui::ScrollView& scrollView);
  void refreshScrollViewDataSourceDidFinishedLoading(platform::ui::ScrollView& scrollView);

  std::shared_ptr<RefreshFootDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<RefreshFootDelegate> d) { delegate_ = std::move(d); }
  bool reloadingFootView() const { return reloadingFootView_; }
  void setReloadingFootView(bool r) { reloadingFootView_ = r; }
  const std::shared_ptr<platform::ui::Label>& statusLabel() const { return statusLabel_; }
  const std::shared_ptr<platform::ui::ActivityIndicatorView>& activityView() const { return activityView_; }
  const std::shared_ptr<platform::ui::ImageView>& identifierImageView() const { return identifierImageView_; }

  static constexpr double kPullDistance = 48;
  static constexpr const char* kPullingText = "松开即可加载更多...";
  static constexpr const char* kNormalText = "上拉即可加载更多...";
  static constexpr const char* kLoadingText = "加载中...";
  static constexpr const char* kImageName = "footImage.png";

 private:
  bool delegateIsLoading();
  static bool pulledPastEnd(const platform::ui::ScrollView& s);

  std::weak_ptr<RefreshFootDelegate> delegate_;
  int state_ = kNormal;
  std::shared_ptr<platform::ui::Label> statusLabel_;
  std::shared_ptr<platform::ui::ActivityIndicatorView> activityView_;
  std::shared_ptr<platform::ui::ImageView> identifierImageView_;
  bool reloadingFootView_ = false;
};

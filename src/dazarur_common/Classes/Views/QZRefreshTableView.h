#pragma once
// The module's table with pull-down refresh and pull-up load-more. The
// owner (its delegate) forwards its scroll callbacks; a release far enough
// holds a side view open through the content inset and asks the delegate to
// reload or load more, until the owner reports the end. A refresh posts a
// notification when it begins and another when it ends.
//
// Side states (the side views' statuses), driven here:
//   installed --> 0;  scroll: d >= h --> 1, d < h --> 0 (not while 3)
//   top release d > h --> 3 (reload, begin notification, inset h)
//   bottom release d >= h --> 3 (load more, inset h plus the empty gap)
//   setFirstInLoadingState --> top 3;  finishedRefresh --> top 0 (end
//   notification);  finishedLoadMore --> bottom 0
// Without isDoubleLoading nothing starts while either side is 3.
#include "dazarur_common/Classes/Views/QZRefreshTableViewSideView.h"
#include "platform/core/Date.h"
#include "platform/ui/TableView.h"

#include <memory>
#include <optional>
#include <string>

class QZRefreshTableView;

class QZRefreshTableViewDelegate : public platform::ui::TableViewDelegate {
 public:
  // Answer true when handled; the table then posts its begin notification.
  virtual bool qzRefresheTableViewReload(QZRefreshTableView&) { return false; }
  virtual void qzRefresheTableViewLoadMore(QZRefreshTableView&) {}
};

class QZRefreshTableViewDataSource : public platform::ui::TableViewDataSource {
 public:
  // nullopt: not answered; a nullopt date inside: never updated.
  virtual std::optional<std::optional<platform::Date>> qzRefresheTableViewLastUpdatedDate(QZRefreshTableView&) {
    return std::nullopt;
  }
};

inline constexpr const char* kQZRefreshTableViewBeginLoadingNotification =
    "qz_refresh_table_view_begin_loading_notification_201308141641";
inline constexpr const char* kQZRefreshTableViewEndLoadingNotification =
    "qz_refresh_table_view_end_loading_notification_201308141642";

class QZRefreshTableView : public platform::ui::TableView {
 public:
  enum Type : int { kTypeTop = 1, kTypeBottom = 2, kTypeBoth = 3 };

  // The last refresh time the microblog defaults keep for a screen under
  // "dazarur_refresh_date" (nothing the first time); now is kept in its place.
  static std::optional<platform::Date> takeLastRefreshDate(const std::string& screenName);

  static std::shared_ptr<QZRefreshTableView> initWithFrameQzRefreshTableViewTypeStyle(const platform::ui::Rect& frame,
                                                                                      int type,
                                                                                      platform::ui::TableViewStyle style);
  static std::shared_ptr<QZRefreshTableView> initWithFrameQzRefreshTableViewType(const platform::ui::Rect& frame,
                                                                                 int type) {
    return initWithFrameQzRefreshTableViewTypeStyle(frame, type, platform::ui::TableViewStyle::Plain);
  }
  static std::shared_ptr<QZRefreshTableView> initWithFrame(const platform::ui::Rect& frame) {
    return initWithFrameQzRefreshTableViewType(frame, kTypeBoth);
  }
  explicit QZRefreshTableView(platform::ui::TableViewStyle style) : TableView(style) {}

  void setUpHeader();
  void setUpFooter();
  const std::shared_ptr<QZRefreshTableViewSideView>& topView() const { return topView_; }
  void setTopView(std::shared_ptr<QZRefreshTableViewSideView> view);
  const std::shared_ptr<QZRefreshTableViewSideView>& bottomView() const { return bottomView_; }
  void setBottomView(std::shared_ptr<QZRefreshTableViewSideView> view);

  // From the owner's did-scroll and did-end-dragging; `scrollView` must be this table.
  void qzRefreshTableViewDidScroll(platform::ui::ScrollView& scrollView);
  void qzRefreshTableviewDidEndDraging(platform::ui::ScrollView& scrollView);

  void finishedRefresh(bool refreshUpdatedTime);
  void finishedLoadMore();
  void setFirstInLoadingState();
  void setBottomViewHidden(bool hidden);
  bool isLoading() const;
  void shouldShowNoDataTipView(bool show);
  bool showUpdataTime() const { return showUpdataTime_; }
  void setShowUpdataTime(bool show);
  platform::Date updatedTime();
  void postBeginLoadingNotification();
  void postEndLoadingNotification();

  bool isDoubleLoading() const { return isDoubleLoading_; }
  void setIsDoubleLoading(bool b) { isDoubleLoading_ = b; }
  bool shouldKeepOriginalContentInset() const { return shouldKeepOriginalContentInset_; }
  void setShouldKeepOriginalContentInset(bool b) { shouldKeepOriginalContentInset_ = b; }
  bool shouldKeepOriginalContentOffset() const { return shouldKeepOriginalContentOffset_; }
  void setShouldKeepOriginalContentOffset(bool b) { shouldKeepOriginalContentOffset_ = b; }
  int type() const { return type_; }

  void layoutSubviews() override;
  void layoutFooterView();

  static constexpr double kAnimationDuration = 0.35;
  static constexpr const char* kNoDataKey = "NO_DATA_AND_PULL_DOWN_REFRESH";

 private:
  // The side a hook works on and how far it is pulled; none when the hook
  // has nothing to do.
  struct Side {
    QZRefreshTableViewSideView* view = nullptr;
    bool top = false;
    double distance = 0;
  };
  std::optional<Side> chooseSide() const;
  std::shared_ptr<QZRefreshTableViewDelegate> refreshDelegate() const;
  std::shared_ptr<QZRefreshTableViewDataSource> refreshDataSource() const;
  // Runs `change` as a named animation of 0.35 s.
  static void animateInsets(const char* name, const std::function<void()>& change);

  int type_ = kTypeBoth;
  std::shared_ptr<QZRefreshTableViewSideView> topView_, bottomView_;
  bool isDoubleLoading_ = false, shouldKeepOriginalContentInset_ = false, shouldKeepOriginalContentOffset_ = false;
  bool showUpdataTime_ = true;
  // The insets a loading state put in place, so finishing undoes exactly them.
  std::optional<double> appliedTopInset_, appliedBottomInset_;
};

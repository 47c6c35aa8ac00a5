/*
 * Turns the scroll position into states of two side views and holds a loading one open with a
 * content inset. chooseSide picks the side and its pull distance; the scroll hook uses them to
 * switch between normal and pulling, the end-of-drag hook to start loading. A start records the
 * inset it applied, and the finishing methods undo it, so a started load stays open until its
 * matching finish call. The top view sits above the content at negative y, and layout moves the
 * bottom view below it.
 */
#include "dazarur_common/Classes/Views/QZRefreshTableView.h"

#include "dazarur_common/Classes/Services/Model/QZDudizServicesContext.h"
#include "foundation/QZAppUserDefaultsAdapter.h"

#include "dazarur_common/Classes/Views/QZRefreshTableViewSideViewBottomForiPhone.h"
#include "dazarur_common/Classes/Views/QZRefreshTableViewSideViewTopForiPad.h"
#include "dazarur_common/Classes/Views/QZRefreshTableViewSideViewTopForiPhone.h"
#include "foundation/UIDevice+Additions.h"
#include "platform/core/Bundle.h"
#include "platform/core/Log.h"
#include "platform/core/NotificationCenter.h"

#include <algorithm>

using namespace platform::ui;

std::shared_ptr<QZRefreshTableView> QZRefreshTableView::initWithFrameQzRefreshTableViewTypeStyle(const Rect& frame,
                                                                                                 int type,
                                                                                                 TableViewStyle style) {
  auto t = std::make_shared<QZRefreshTableView>(style);
  t->setFrame(frame);
  t->type_ = type;
  t->isDoubleLoading_ = t->shouldKeepOriginalContentInset_ = t->shouldKeepOriginalContentOffset_ = false;
  t->showUpdataTime_ = true;
  // The type is a set of bits, so 3 creates both sides. The frame is set before this because the
  // side views take their size from the bounds.
  if (type & kTypeTop) t->setUpHeader();
  if (type & kTypeBottom) t->setUpFooter();
  return t;
}

void QZRefreshTableView::setUpHeader() {
  Rect b = bounds();
  Rect f{0, 0, b.width(), b.height()};
  if (UIDevice_Additions::isiPadDevice()) setTopView(QZRefreshTableViewSideViewTopForiPad::initWithFrame(f));
  else setTopView(QZRefreshTableViewSideViewTopForiPhone::initWithFrame(f));
}

void QZRefreshTableView::setUpFooter() {
  Rect b = bounds();
  setBottomView(QZRefreshTableViewSideViewBottomForiPhone::initWithFrame({0, 0, b.width(), b.height()}));
}

// Null and the view already installed are ignored, so this can replace the top view but not remove
// it.
void QZRefreshTableView::setTopView(std::shared_ptr<QZRefreshTableViewSideView> view) {
  if (!view || view == topView_) return;
  if (topView_) topView_->removeFromSuperview();
  topView_ = std::move(view);
  Size s = topView_->frame().size;
  // Placed just above the content: a view 400 high gets y = -400 and comes into sight as the table
  // is pulled down.
  topView_->setFrame({0, -s.height, s.width, s.height});
  topView_->setStatus(QZRefreshTableViewSideView::kStatusNormal);
  topView_->refreshUpdatedTime(std::nullopt);
  addSubview(topView_);
}

// Sets no position; layoutFooterView does that on the next layout, and only when the type has the
// bottom bit.
void QZRefreshTableView::setBottomView(std::shared_ptr<QZRefreshTableViewSideView> view) {
  if (!view || view == bottomView_) return;
  if (bottomView_) bottomView_->removeFromSuperview();
  bottomView_ = std::move(view);
  bottomView_->setStatus(QZRefreshTableViewSideView::kStatusNormal);
  addSubview(bottomView_);
}

// Null when the table's delegate is of another type, which callers treat as having no refresh
// delegate.
std::shared_ptr<QZRefreshTableViewDelegate> QZRefreshTableView::refreshDelegate() const {
  return std::dynamic_pointer_cast<QZRefreshTableViewDelegate>(tableDelegate());
}

std::shared_ptr<QZRefreshTableViewDataSource> QZRefreshTableView::refreshDataSource() const {
  return std::dynamic_pointer_cast<QZRefreshTableViewDataSource>(dataSource());
}

// A negative offset is a pull at the top: y = -70 gives 70. Otherwise the distance counts from the
// end of the content: content 1000, height 400 and y = 650 give 650 - 600 = 50. It is negative
// before the end is reached. Content shorter than the table has no such end, so y itself counts.
std::optional<QZRefreshTableView::Side> QZRefreshTableView::chooseSide() const {
  double y = contentOffset().y;
  if (y < 0 && (type_ & kTypeTop) && topView_) return Side{topView_.get(), true, -y};
  if (!(type_ & kTypeBottom) || !bottomView_ || bottomView_->isHidden()) return std::nullopt;
  double d = y;
  double content = contentSize().height, height = bounds().height();
  if (content > height) d = y - (content - height);
  return Side{bottomView_.get(), false, d};
}

void QZRefreshTableView::qzRefreshTableViewDidScroll(ScrollView& scrollView) {
  if (&scrollView != this) platform::log::fatal("QZRefreshTableView", "scrollView == self");
  auto side = chooseSide();
  // A loading side keeps its status while the user scrolls; a finish call ends it.
  if (!side || side->view->isLoading()) return;
  double h = side->view->respondHeight();
  side->view->setStatus(side->distance >= h ? QZRefreshTableViewSideView::kStatusPulling
                                            : QZRefreshTableViewSideView::kStatusNormal);
}

void QZRefreshTableView::qzRefreshTableviewDidEndDraging(ScrollView& scrollView) {
  if (&scrollView != this) return;
  // With double loading off, a load on one side blocks both. With it on, just the chosen side's
  // own load blocks, as checked below.
  if (!isDoubleLoading_ && isLoading()) return;
  auto side = chooseSide();
  if (!side || side->view->isLoading()) return;
  double h = side->view->respondHeight();
  auto self = selfAs<QZRefreshTableView>();
  if (side->top) {
    if (side->distance <= h) {
      side->view->setStatus(QZRefreshTableViewSideView::kStatusNormal);
      return;
    }
    side->view->setStatus(QZRefreshTableViewSideView::kStatusLoading);
    if (auto d = refreshDelegate(); d && d->qzRefresheTableViewReload(*this)) postBeginLoadingNotification();
    EdgeInsets in = contentInset();
    double top = shouldKeepOriginalContentInset_ ? h + in.top : h;
    // In keep mode an inset of 64 and h = 60 give 124, with 60 recorded, so finishing returns to
    // 64. Otherwise the inset becomes 60 and finishing sets it to 0.
    appliedTopInset_ = shouldKeepOriginalContentInset_ ? appliedTopInset_.value_or(0) + h : h;
    animateInsets("", [self, in, top] { self->setContentInset({top, in.left, in.bottom, in.right}); });
    return;
  }
  if (side->distance < h) {
    side->view->setStatus(QZRefreshTableViewSideView::kStatusNormal);
    return;
  }
  side->view->setStatus(QZRefreshTableViewSideView::kStatusLoading);
  double e = h;
  double content = contentSize().height, height = bounds().height();
  // The bottom view sits at the table's lower edge when the content is short, so the inset must
  // also span the gap: content 300, height 400 and h = 60 give 160.
  if (content < height) e += height - content;
  if (auto d = refreshDelegate()) d->qzRefresheTableViewLoadMore(*this);
  EdgeInsets in = contentInset();
  double bottom = shouldKeepOriginalContentInset_ ? e + in.bottom : e;
  appliedBottomInset_ = shouldKeepOriginalContentInset_ ? appliedBottomInset_.value_or(0) + e : e;
  animateInsets("", [self, in, bottom] { self->setContentInset({in.top, in.left, bottom, in.right}); });
}

// Runs the change before returning, between begin and commit, so the inset set inside it is
// animated.
void QZRefreshTableView::animateInsets(const char* name, const std::function<void()>& change) {
  View::beginAnimationsContext(name);
  View::setAnimationDuration(kAnimationDuration);
  change();
  View::commitAnimations();
}

void QZRefreshTableView::finishedRefresh(bool refresh) {
  if (refresh && topView_) topView_->refreshUpdatedTime(updatedTime());
  // Only an inset that a loading state put in place is taken back.
  if (appliedTopInset_) {
    EdgeInsets in = contentInset();
    double top = shouldKeepOriginalContentInset_ ? in.top - *appliedTopInset_ : 0;
    // Cleared so that a second finish without a new start doesn't subtract the inset again.
    appliedTopInset_.reset();
    auto self = selfAs<QZRefreshTableView>();
    animateInsets("splash", [self, in, top] { self->setContentInset({top, in.left, in.bottom, in.right}); });
  }
  if (topView_) topView_->setStatus(QZRefreshTableViewSideView::kStatusNormal);
  // Posted even when no inset was recorded.
  postEndLoadingNotification();
}

void QZRefreshTableView::finishedLoadMore() {
  if (appliedBottomInset_) {
    EdgeInsets in = contentInset();
    double bottom = shouldKeepOriginalContentInset_ ? in.bottom - *appliedBottomInset_ : 0;
    appliedBottomInset_.reset();
    auto self = selfAs<QZRefreshTableView>();
    animateInsets("splash", [self, in, bottom] { self->setContentInset({in.top, in.left, bottom, in.right}); });
  }
  if (bottomView_) bottomView_->setStatus(QZRefreshTableViewSideView::kStatusNormal);
}

// Shows the top side as loading without a pull. The delegate is not asked to reload, so the caller
// starts the work itself. The begin notification goes out only if the data source answers, even
// with an empty date.
void QZRefreshTableView::setFirstInLoadingState() {
  if (!topView_) return;
  if (auto ds = refreshDataSource()) {
    if (auto answer = ds->qzRefresheTableViewLastUpdatedDate(*this)) {
      topView_->refreshUpdatedTime(*answer);
      postBeginLoadingNotification();
    }
  }
  topView_->setStatus(QZRefreshTableViewSideView::kStatusLoading);
  double h = topView_->respondHeight();
  Point offset = contentOffset();
  EdgeInsets in = contentInset();
  // The offset moves along with the inset so that the opened strip is in view: in keep mode with h
  // = 60, an offset of -64 becomes -124.
  Point to{offset.x, shouldKeepOriginalContentOffset_ ? offset.y - h : -h};
  double top = shouldKeepOriginalContentInset_ ? h + in.top : h;
  appliedTopInset_ = shouldKeepOriginalContentInset_ ? appliedTopInset_.value_or(0) + h : h;
  auto self = selfAs<QZRefreshTableView>();
  animateInsets("animation", [self, in, top, to] {
    self->setContentInset({top, in.left, in.bottom, in.right});
    self->setContentOffset(to);
  });
}

// Hiding also turns off load-more, because chooseSide skips a hidden bottom view.
void QZRefreshTableView::setBottomViewHidden(bool hidden) {
  if (bottomView_) bottomView_->setHidden(hidden);
}

bool QZRefreshTableView::isLoading() const {
  return (topView_ && topView_->isLoading()) || (bottomView_ && bottomView_->isLoading());
}

// The tip uses the table's own footer slot, separate from the bottom side view. Passing false
// clears that slot, whatever it holds.
void QZRefreshTableView::shouldShowNoDataTipView(bool show) {
  if (!show) {
    setTableFooterView(nullptr);
    return;
  }
  auto label = Label::initWithFrame({0, 0, bounds().width(), 80});
  label->setBackgroundColor(Color::clearColor());
  label->setTextColor(Color::darkGrayColor());
  label->setFont(Font::systemFontOfSize(15));
  label->setLineBreakMode(LineBreakMode::TruncateTail);
  label->setTextAlignment(TextAlignment::Center);
  label->setAutoresizingMask(kAutoresizingFlexibleWidth);
  label->setText(platform::Bundle::mainBundle()->localizedString(kNoDataKey));
  setTableFooterView(label);
}

void QZRefreshTableView::setShowUpdataTime(bool show) {
  showUpdataTime_ = show;
  if (topView_) topView_->setShowUpdataTime(show);
}

// Falls back to the present time both when the data source doesn't answer and when it answers with
// no date.
platform::Date QZRefreshTableView::updatedTime() {
  if (auto ds = refreshDataSource())
    if (auto answer = ds->qzRefresheTableViewLastUpdatedDate(*this); answer && *answer) return **answer;
  return platform::Date::now();
}

void QZRefreshTableView::postBeginLoadingNotification() {
  platform::NotificationCenter::defaultCenter().postNotification(kQZRefreshTableViewBeginLoadingNotification);
}

void QZRefreshTableView::postEndLoadingNotification() {
  platform::NotificationCenter::defaultCenter().postNotification(kQZRefreshTableViewEndLoadingNotification);
}

void QZRefreshTableView::layoutSubviews() {
  TableView::layoutSubviews();
  if (type_ & kTypeBottom) layoutFooterView();
}

void QZRefreshTableView::layoutFooterView() {
  if (!bottomView_) return;
  Rect b = bounds();
  // Below the content, or at the table's lower edge when the content is shorter: content 300 in a
  // height of 400 gives y = 400.
  Rect f{0, std::max(contentSize().height, b.height()), b.width(), bottomView_->frame().height()};
  if (f != bottomView_->frame()) bottomView_->setFrame(f);
}

// Reading also writes: a second call for the same screen returns the time of the first. Without a
// defaults adapter nothing is read or stored.
std::optional<platform::Date> QZRefreshTableView::takeLastRefreshDate(const std::string& screenName) {
  auto defaults = QZDudizServicesContext::defaultContext()->userDefaultsAdapter();
  if (!defaults) return std::nullopt;
  constexpr const char* kRefreshDateKey = "dazarur_refresh_date";
  platform::Value dates = platform::Value::object();
  // A stored value that is not an object is dropped for a fresh one; otherwise the entries of
  // other screens are carried over.
  if (auto stored = defaults->objectForKey(kRefreshDateKey); stored && stored->is_object()) dates = *stored;
  std::optional<platform::Date> last;
  // The old time is read before the next step overwrites it; an entry that is not a number counts
  // as absent.
  if (auto it = dates.find(screenName); it != dates.end() && it->is_number()) last = platform::Date(it->get<double>());
  dates[screenName] = platform::Date::now().timeIntervalSince1970();
  defaults->storeObjectForKey(dates, kRefreshDateKey);
  return last;
}

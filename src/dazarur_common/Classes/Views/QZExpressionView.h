#pragma once
// The paged expression grid of the expression keyboard: pages side by side
// in a paging scroll view, a page control below, cells built from the data
// source (a cell without a picture is left out). Pages are built when the
// user comes next to them and kept for the life of the grid.
#include "dazarur_common/Classes/Views/QZBaseScrollView.h"
#include "dazarur_common/Classes/Views/QZExpressionViewDataSource.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/View.h"

#include <memory>
#include <vector>

namespace platform::ui {
class GestureRecognizer;
}

class QZExpressionView;

class QZExpressionViewDelegate {
 public:
  virtual ~QZExpressionViewDelegate() = default;
  virtual void expressionViewDidTapOnPostion(QZExpressionView& view, QZExpressionViewPosition position) = 0;
  virtual void expressionViewDidSwipeLeft(QZExpressionView& view) = 0;
};

// One cell: a button that knows its place in the grid.
class QZExpressionCellView : public platform::ui::Button {
 public:
  static std::shared_ptr<QZExpressionCellView> initWithFrame(const platform::ui::Rect& frame);
  QZExpressionViewPosition cellPosition() const { return position_; }
  void setCellPosition(QZExpressionViewPosition p) { position_ = p; }

 private:
  QZExpressionViewPosition position_;
};

// The enlarged picture over a pressed cell; made, never shown.
class QZExpressionNoteView : public platform::ui::View {
 public:
  static std::shared_ptr<QZExpressionNoteView> initWithFrame(const platform::ui::Rect& frame);
  std::shared_ptr<platform::ui::Image> image() const;
  void setImage(std::shared_ptr<platform::ui::Image> image);

 private:
  std::shared_ptr<platform::ui::ImageView> background_;
  std::shared_ptr<platform::ui::ImageView> content_;
};

class QZExpressionView : public platform::ui::View, public platform::ui::ScrollViewDelegate {
 public:
  static constexpr double kPageControlHeight = 16;

  static std::shared_ptr<QZExpressionView> initWithFrame(const platform::ui::Rect& frame);

  std::shared_ptr<QZExpressionViewDataSource> datasource() const { return datasource_.lock(); }
  // A different data source lays the grid out for it.
  void setDatasource(const std::shared_ptr<QZExpressionViewDataSource>& d);
  std::shared_ptr<QZExpressionViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<QZExpressionViewDelegate> d) { delegate_ = std::move(d); }

  const std::shared_ptr<QZBaseScrollView>& scrollView() const { return scrollView_; }
  const std::shared_ptr<platform::ui::PageControl>& pageControl() const { return pageControl_; }
  const std::shared_ptr<QZExpressionNoteView>& noteView() const { return noteView_; }
  // The built pages (nullptr for one not built yet).
  const std::vector<std::shared_ptr<platform::ui::View>>& pageViews() const { return pages_; }
  bool isPageControlUsed() const { return pageControlUsed_; }

  unsigned pageCount();
  unsigned rowCountOfPage(unsigned page);
  unsigned columnCountInRowOfPage(unsigned row, unsigned page);
  std::shared_ptr<platform::ui::Image> imageForExpressionViewPosition(QZExpressionViewPosition p);
  std::optional<std::string> titleForExpressionViewPosition(QZExpressionViewPosition p);

  void configScrollViewAndPageControl();
  // A page past the last (or -1) is ignored.
  void loadScrollViewWithPage(int page);
  std::shared_ptr<platform::ui::View> viewForPage(unsigned page);

  void buttonTouchDown(platform::ui::Control& cell);
  void buttonTouchUpInside(platform::ui::Control& cell);
  void pageControlValueChange(platform::ui::Control& control);
  void swipe(platform::ui::GestureRecognizer& recognizer);

  void scrollViewDidScroll(platform::ui::ScrollView& scrollView) override;
  void scrollViewWillBeginDragging(platform::ui::ScrollView& scrollView) override;
  void scrollViewDidEndDecelerating(platform::ui::ScrollView& scrollView) override;

 private:
  void setUp();

  std::shared_ptr<QZBaseScrollView> scrollView_;
  std::shared_ptr<platform::ui::PageControl> pageControl_;
  std::shared_ptr<QZExpressionNoteView> noteView_;
  std::vector<std::shared_ptr<platform::ui::View>> pages_;
  std::weak_ptr<QZExpressionViewDataSource> datasource_;
  std::weak_ptr<QZExpressionViewDelegate> delegate_;
  bool pageControlUsed_ = false;
};

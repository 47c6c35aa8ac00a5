#pragma once
// The paged grid of a thread's participants: five columns and up to three
// rows a page, pages side by side in a paging scroll view with a page
// control; every page closes with an add tile and a delete tile when the
// data source enables them (13 participants, plus one for each disabled
// tile, fill a page of 15 slots). The view owns no data: the data source
// hands it the tiles, the delegate hears of taps on a participant and on
// its delete badge. Tiles are made once per index and placed by transform.
#include "platform/core/NotificationCenter.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"

#include <memory>
#include <vector>

class QZDMParticipantPickerView;

class QZDMparticipantPickerViewDataSource {
 public:
  virtual ~QZDMparticipantPickerViewDataSource() = default;
  virtual int gridCount() = 0;
  virtual std::shared_ptr<platform::ui::View> gridCellView(int index) = 0;
  virtual std::shared_ptr<platform::ui::View> addButtonView() = 0;
  virtual std::shared_ptr<platform::ui::View> deleteButtonView() = 0;
  virtual platform::ui::Rect boundsOfCell() = 0;
  virtual bool addViewEnable() = 0;
  virtual bool deleViewEnable() = 0;
};

class QZDMparticipantPickerViewDelegate {
 public:
  virtual ~QZDMparticipantPickerViewDelegate() = default;
  virtual void pickerViewDidSelectGridAtIndex(QZDMParticipantPickerView& /*view*/, int /*index*/) {}
  virtual void pickerViewShouldDeleteGridAtIndex(QZDMParticipantPickerView& /*view*/, int /*index*/) {}
  virtual void pickerViewWillDisplayGridView(QZDMParticipantPickerView& /*view*/,
                                             const std::shared_ptr<platform::ui::View>& /*tile*/) {}
};

class QZDMParticipantPickerView : public platform::ui::View, public platform::ui::ScrollViewDelegate {
 public:
  static constexpr int kColumns = 5, kRows = 3, kSlotsPerPage = 15;

  static std::shared_ptr<QZDMParticipantPickerView> initWithFrame(const platform::ui::Rect& frame);
  ~QZDMParticipantPickerView() override;

  std::shared_ptr<QZDMparticipantPickerViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<QZDMparticipantPickerViewDelegate> d) { delegate_ = std::move(d); }
  std::shared_ptr<QZDMparticipantPickerViewDataSource> dataSource() const { return dataSource_.lock(); }
  void setDataSource(std::weak_ptr<QZDMparticipantPickerViewDataSource> d) { dataSource_ = std::move(d); }

  // 0 without participants, else the scroll view's height.
  double realHeight();
  void reloadCellShouldReArrange(bool animated, bool rearrange);
  int numOfPages();
  int realNumPerPage();
  int realNumOfRows();
  double scrollViewHeigth();
  platform::ui::Point centerWithIndex(int slot);
  std::vector<std::shared_ptr<platform::ui::View>> viewsArray();
  std::shared_ptr<platform::ui::View> gridCellView(int index);
  std::shared_ptr<platform::ui::View> addButtonView(int page);
  std::shared_ptr<platform::ui::View> deleteButtonView(int page);

  void avatarNotification(const platform::Notification& notification);
  void shouldDelete(const platform::Notification& notification);
  void scrollViewDidScroll(platform::ui::ScrollView& scrollView) override;
  void scrollViewDidEndDecelerating(platform::ui::ScrollView& scrollView) override;
  void layoutSubviews() override;

  const std::shared_ptr<platform::ui::ScrollView>& mainScrollerView() const { return mainScrollerView_; }
  const std::shared_ptr<platform::ui::PageControl>& pageConrol() const { return pageConrol_; }
  int pagesNum() const { return pagesNum_; }

 private:
  std::shared_ptr<platform::ui::View> pageTile(std::vector<std::shared_ptr<platform::ui::View>>& cache, int page,
                                               bool add);
  int tileIndexOf(const platform::Notification& notification) const;
  void trackPage(platform::ui::ScrollView& scrollView);

  std::shared_ptr<platform::ui::ScrollView> mainScrollerView_;
  std::shared_ptr<platform::ui::PageControl> pageConrol_;
  std::weak_ptr<QZDMparticipantPickerViewDelegate> delegate_;
  std::weak_ptr<QZDMparticipantPickerViewDataSource> dataSource_;
  std::vector<std::shared_ptr<platform::ui::View>> gridViews_, addButtonViews_, deleteButtonViews_;
  int pagesNum_ = 0;
  int gridCellNumPerPage_ = 0;
};

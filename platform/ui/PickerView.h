#pragma once
// Spinning wheels of rows side by side (components), with the selected row
// of each in the band across the middle. Counts come from a data source,
// titles and sizes from a delegate; a user's pick tells the delegate.
#include "platform/ui/Font.h"
#include "platform/ui/View.h"

#include <optional>
#include <string>
#include <vector>

namespace platform::ui {

class PickerView;

class PickerViewDataSource {
 public:
  virtual ~PickerViewDataSource() = default;
  virtual int numberOfComponentsInPickerView(PickerView&) = 0;
  virtual int pickerViewNumberOfRowsInComponent(PickerView&, int component) = 0;
};

class PickerViewDelegate {
 public:
  virtual ~PickerViewDelegate() = default;
  // nullopt: the components share the width equally.
  virtual std::optional<double> pickerViewWidthForComponent(PickerView&, int) { return std::nullopt; }
  // nullopt: 32 points.
  virtual std::optional<double> pickerViewRowHeightForComponent(PickerView&, int) { return std::nullopt; }
  virtual std::optional<std::string> pickerViewTitleForRowForComponent(PickerView&, int, int) { return std::nullopt; }
  virtual void pickerViewDidSelectRowInComponent(PickerView&, int /*row*/, int /*component*/) {}
};

class PickerView : public View {
 public:
  static std::shared_ptr<PickerView> init() { return initWithFrame({0, 0, 320, 216}); }
  static std::shared_ptr<PickerView> initWithFrame(const Rect& frame);
  PickerView();

  std::shared_ptr<PickerViewDataSource> dataSource() const { return dataSource_.lock(); }
  void setDataSource(std::weak_ptr<PickerViewDataSource> d);
  std::shared_ptr<PickerViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<PickerViewDelegate> d);

  // Counts as last read from the data source (read on first use).
  int numberOfComponents();
  int numberOfRowsInComponent(int component);
  Size rowSizeForComponent(int component);
  // Reads the counts again; selections stay within the new counts.
  void reloadAllComponents();
  void reloadComponent(int component);

  // From code: no delegate call. The row is clamped to the component's rows.
  void selectRowInComponentAnimated(int row, int component, bool animated);
  // -1 for a component without rows (or past the end).
  int selectedRowInComponent(int component);

  bool showsSelectionIndicator() const { return showsSelection_; }
  void setShowsSelectionIndicator(bool s) { showsSelection_ = s; }

  // The user spins `component` to `row`: the row is selected (clamped) and
  // the delegate hears of it.
  void pickRowInComponent(int row, int component);

  // Where component `c` lies across the bounds.
  Rect rectForComponent(int component);
  static constexpr double kDefaultRowHeight = 32;

  Size sizeThatFits(Size size) const override { return {size.width > 0 ? size.width : 320, 216}; }
  void drawRect(GraphicsContext& g, const Rect& rect) override;
  // A tap on a row above or below the band spins to it.
  void touchesEndedWithEvent(const TouchSet& touches, const Event* event) override;

 private:
  struct Component {
    int rows = 0;
    int selected = 0;
  };
  void loadIfNeeded();
  double rowHeight(int component);

  std::weak_ptr<PickerViewDataSource> dataSource_;
  std::weak_ptr<PickerViewDelegate> delegate_;
  std::vector<Component> components_;
  bool loaded_ = false;
  bool showsSelection_ = true;
  Font font_ = Font::systemFontOfSize(21);
};

}  // namespace platform::ui

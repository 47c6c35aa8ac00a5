#pragma once
// A horizontal bar of text buttons (tags 100 + index) with a sliding cursor
// (tag 88) under the selected one.
#include "platform/ui/Button.h"
#include "platform/ui/View.h"

#include <memory>
#include <optional>
#include <string>

class QZSelectionView;

// Every question optional: the defaults are what the bar uses when the data
// source does not answer.
class QZSelectionViewDataSource {
 public:
  virtual ~QZSelectionViewDataSource() = default;
  virtual int numberOfSectionsInQZSelectionView(QZSelectionView& /*view*/) { return 0; }
  virtual std::optional<std::string> qzSelectionViewTitleForButtonAtIndex(QZSelectionView& /*view*/, int /*index*/) {
    return std::nullopt;
  }
  // nullptr: the bar makes a black cursor.
  virtual std::shared_ptr<platform::ui::View> cursorViewForQZSelectionView(QZSelectionView& /*view*/) {
    return nullptr;
  }
};

class QZSelectionViewDelegate {
 public:
  virtual ~QZSelectionViewDelegate() = default;
  // `index` is the tapped button's tag (100 + its index).
  virtual void qzselectionViewDidSelectButtonAtIndex(QZSelectionView& /*view*/, int /*index*/) {}
};

class QZSelectionView : public platform::ui::View {
 public:
  static constexpr int kButtonTagBase = 100;
  static constexpr int kCursorTag = 88;

  static std::shared_ptr<QZSelectionView> initWithFrame(const platform::ui::Rect& frame);

  std::shared_ptr<QZSelectionViewDataSource> dataSource() const { return dataSource_.lock(); }
  // Builds the bar and selects the first button.
  void setDataSource(std::weak_ptr<QZSelectionViewDataSource> d);
  std::shared_ptr<QZSelectionViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<QZSelectionViewDelegate> d) { delegate_ = std::move(d); }
  // The tag of the selected button; -1 before the first selection.
  int selectedIndex() const { return selected_; }

  int numberOfButtons();
  std::optional<std::string> titleForButtonAtIndex(int index);
  std::shared_ptr<platform::ui::View> cursorView();
  void setUpView();
  // Selects in code; the delegate is not told.
  void clickButtonAtIndex(int index);
  void btnClicked(platform::ui::Control& button);

 private:
  int selected_ = -1;
  std::weak_ptr<QZSelectionViewDataSource> dataSource_;
  std::weak_ptr<QZSelectionViewDelegate> delegate_;
};

#pragma once
// The views a collection view shows and reuses: supplementary views
// (section headers and footers) and cells with a content view, background
// views and selected/highlighted states.
#include "platform/ui/View.h"

#include <string>

namespace platform::ui {

class CollectionView;

class CollectionReusableView : public View {
 public:
  // Subclasses are made through this, so their set-up runs once the view
  // is owned by a shared_ptr.
  template <class T>
  static std::shared_ptr<T> make() {
    auto v = std::make_shared<T>();
    static_cast<CollectionReusableView&>(*v).didInit();
    return v;
  }
  // The identifier the view was dequeued with (set by the collection view).
  const std::string& reuseIdentifier() const { return reuseIdentifier_; }
  virtual void prepareForReuse() {}

 protected:
  // Runs right after make(): subviews may be added here.
  virtual void didInit() {}

 private:
  friend class CollectionView;
  std::string reuseIdentifier_;
};

class CollectionViewCell : public CollectionReusableView {
 public:
  static std::shared_ptr<CollectionViewCell> initWithFrame(const Rect& frame);

  // Subviews go here; it fills the cell.
  const std::shared_ptr<View>& contentView() const { return contentView_; }
  const std::shared_ptr<View>& backgroundView() const { return backgroundView_; }
  void setBackgroundView(std::shared_ptr<View> v);
  // Shown while the cell is selected or highlighted.
  const std::shared_ptr<View>& selectedBackgroundView() const { return selectedBackgroundView_; }
  void setSelectedBackgroundView(std::shared_ptr<View> v);

  bool isSelected() const { return selected_; }
  virtual void setSelected(bool s);
  bool isHighlighted() const { return highlighted_; }
  virtual void setHighlighted(bool h);
  void prepareForReuse() override;
  void layoutSubviews() override;

 protected:
  void didInit() override;

 private:
  void refreshBackgrounds();
  std::shared_ptr<View> contentView_, backgroundView_, selectedBackgroundView_;
  bool selected_ = false, highlighted_ = false;
};

}  // namespace platform::ui

#pragma once
// A table row's view: a content view with labels and an image view, an
// accessory, background views and a selection style. The table view itself
// reuses these by identifier.
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

namespace platform::ui {

enum class TableViewCellStyle { Default = 0, Value1 = 1, Value2 = 2, Subtitle = 3 };
enum class TableViewCellAccessoryType { None = 0, DisclosureIndicator = 1, DetailDisclosureButton = 2, Checkmark = 3, DetailButton = 4 };
enum class TableViewCellSelectionStyle { None = 0, Blue = 1, Gray = 2, Default = 3 };

class TableViewCell : public View {
 public:
  static std::shared_ptr<TableViewCell> initWithStyleReuseIdentifier(TableViewCellStyle style,
                                                                     const std::string& reuseIdentifier);
  // Subclasses are made through this, so the content view is in place
  // before their own set-up runs.
  template <class T = TableViewCell>
  static std::shared_ptr<T> makeCell(TableViewCellStyle style, const std::string& reuseIdentifier) {
    auto cell = std::make_shared<T>(style, reuseIdentifier);
    cell->installContentView();
    return cell;
  }
  TableViewCell() : TableViewCell(TableViewCellStyle::Default, "") {}
  TableViewCell(TableViewCellStyle style, std::string reuseIdentifier);
  // Adds the content view (once the cell is owned by a shared_ptr).
  void installContentView();

  TableViewCellStyle style() const { return style_; }
  const std::string& reuseIdentifier() const { return reuseIdentifier_; }
  const std::shared_ptr<View>& contentView() const { return contentView_; }
  // Made on first use and placed in the content view.
  std::shared_ptr<Label> textLabel();
  // nullptr for the default style.
  std::shared_ptr<Label> detailTextLabel();
  std::shared_ptr<ImageView> imageView();

  TableViewCellAccessoryType accessoryType() const { return accessoryType_; }
  void setAccessoryType(TableViewCellAccessoryType t);
  const std::shared_ptr<View>& accessoryView() const { return accessoryView_; }
  void setAccessoryView(std::shared_ptr<View> v);
  const std::shared_ptr<View>& backgroundView() const { return backgroundView_; }
  void setBackgroundView(std::shared_ptr<View> v);
  // A grey view is made on first use unless the style is none.
  std::shared_ptr<View> selectedBackgroundView();
  void setSelectedBackgroundView(std::shared_ptr<View> v);
  TableViewCellSelectionStyle selectionStyle() const { return selectionStyle_; }
  void setSelectionStyle(TableViewCellSelectionStyle s);

  bool isSelected() const { return selected_; }
  void setSelected(bool s) { setSelectedAnimated(s, false); }
  virtual void setSelectedAnimated(bool selected, bool animated);
  bool isHighlighted() const { return highlighted_; }
  void setHighlighted(bool h) { setHighlightedAnimated(h, false); }
  virtual void setHighlightedAnimated(bool highlighted, bool animated);
  virtual void prepareForReuse();
  void layoutSubviews() override;

  // Width the built-in accessories take at the right edge.
  static constexpr double kAccessoryWidth = 33;

 private:
  friend class TableView;
  void updateHighlight();
  // Where the accessory ends the content view.
  double contentWidth() const;
  // The table's section index covers the right edge of its rows: the content
  // and the accessory end before it, the grounds still span the row.
  void setSectionIndexWidth(double width);

  TableViewCellStyle style_;
  std::string reuseIdentifier_;
  std::shared_ptr<View> contentView_;
  std::shared_ptr<Label> textLabel_, detailTextLabel_;
  std::shared_ptr<ImageView> imageView_;
  TableViewCellAccessoryType accessoryType_ = TableViewCellAccessoryType::None;
  std::shared_ptr<View> accessoryView_;
  std::shared_ptr<View> backgroundView_, selectedBackgroundView_;
  TableViewCellSelectionStyle selectionStyle_ = TableViewCellSelectionStyle::Default;
  bool selected_ = false;
  bool highlighted_ = false;
  double sectionIndexWidth_ = 0;
};

}  // namespace platform::ui

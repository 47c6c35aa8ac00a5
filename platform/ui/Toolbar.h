/*
 * Declares a bar that keeps its items apart from the views shown for them: setters store state,
 * and the next layout builds the row from it.
 */
#pragma once
// A 44-point bar of bar button items laid out from the left; flexible
// spaces share the room left over, fixed spaces take their width.
#include "platform/ui/NavigationBar.h"

namespace platform::ui {

class Toolbar : public View {
 public:
  static std::shared_ptr<Toolbar> init() { return initWithFrame({}); }
  static std::shared_ptr<Toolbar> initWithFrame(const Rect& frame);
  Toolbar();

  BarStyle barStyle() const { return barStyle_; }
  void setBarStyle(BarStyle s);
  bool isTranslucent() const { return translucent_; }
  void setTranslucent(bool t);
  const std::optional<Color>& barTintColor() const { return barTint_; }
  void setBarTintColor(std::optional<Color> c);

  const std::vector<std::shared_ptr<BarButtonItem>>& items() const { return items_; }
  // The flag makes no difference: both forms swap the views at the next layout.
  void setItems(std::vector<std::shared_ptr<BarButtonItem>> items) { setItemsAnimated(std::move(items), false); }
  void setItemsAnimated(std::vector<std::shared_ptr<BarButtonItem>> items, bool animated);

  static constexpr double kHeight = 44;
  Size sizeThatFits(Size size) const override { return {size.width, kHeight}; }
  void layoutSubviews() override;
  void drawRect(GraphicsContext& g, const Rect& rect) override;

 private:
  void refreshBackground();
  // Any style but the default counts as dark, for the ground, the button titles and the hairline.
  bool isDark() const { return barStyle_ != BarStyle::Default; }

  BarStyle barStyle_ = BarStyle::Default;
  bool translucent_ = true;
  // Empty means the colour follows the style.
  std::optional<Color> barTint_;
  std::vector<std::shared_ptr<BarButtonItem>> items_;
  // The views placed by the last layout, which the next one compares with its own row to find
  // those to take out.
  std::vector<std::shared_ptr<View>> shown_;
};

}  // namespace platform::ui

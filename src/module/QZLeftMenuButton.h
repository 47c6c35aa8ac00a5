#pragma once
// A button of the left menu's grid: its picture stacked above its title.
#include "module/QZLeftMenuButtonModel.h"
#include "platform/ui/Button.h"

#include <memory>
#include <optional>
#include <string>

class QZLeftMenuButton : public platform::ui::Button {
 public:
  static std::shared_ptr<QZLeftMenuButton> initWithFrame(const platform::ui::Rect& frame);

  static std::shared_ptr<QZLeftMenuButton> buttonWithModel(const std::shared_ptr<QZLeftMenuButtonModel>& model);
  static std::shared_ptr<QZLeftMenuButton> buttonWithTitleImage(const std::string& title,
                                                                std::shared_ptr<platform::ui::Image> image);
  static std::shared_ptr<QZLeftMenuButton> buttonWithTitleImageHighlightedImage(
      const std::string& title, std::shared_ptr<platform::ui::Image> image,
      std::shared_ptr<platform::ui::Image> highlightedImage);

  // Keeps the origin; as wide as the wider of picture and title, as high
  // as both and 24 points.
  void resetButtonHeight();

  // Kept when set; the class operations above leave it empty.
  const std::shared_ptr<QZLeftMenuButtonModel>& model() const { return model_; }
  void setModel(std::shared_ptr<QZLeftMenuButtonModel> m) { model_ = std::move(m); }

  // The title as measured in the button's font.
  platform::ui::Size titleSizeInFont() const;

 private:
  std::shared_ptr<QZLeftMenuButtonModel> model_;
};

#pragma once
// One settings row: a bold title on a light strip with hairlines on its four
// sides; the top and bottom ones can be hidden.
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>

class JXChatDetailView : public platform::ui::View {
 public:
  static std::shared_ptr<JXChatDetailView> initWithFrame(const platform::ui::Rect& frame);

  const std::string& title() const { return title_; }
  void setTitle(const std::string& title);
  bool hideTopLine = false;
  bool hideButtomLine = false;
  const std::shared_ptr<platform::ui::Label>& titleLabel() const { return titleLabel_; }

  void layoutSubviews() override;

  // Hairlines 101 top, 102 left, 103 bottom, 104 right, 0.5 wide.
  static void placeHairlines(platform::ui::View& view, bool hideTop, bool hideBottom);
  static void addHairlines(platform::ui::View& view);

 private:
  std::string title_;
  std::shared_ptr<platform::ui::Label> titleLabel_;
};

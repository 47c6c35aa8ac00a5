#pragma once
// The time header of a chat row: small grey centred text with a short rule
// on each side; without rules the text stands at the left (the day headers
// of the to-do conversation).
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <memory>

class BubbleTitleLabel : public platform::ui::Label {
 public:
  static std::shared_ptr<BubbleTitleLabel> initWithFrame(const platform::ui::Rect& frame);
  BubbleTitleLabel();

  bool bHideLines() const { return bHideLines_; }
  void setBHideLines(bool hide);
  const std::shared_ptr<platform::ui::ImageView>& line1() const { return line1_; }
  const std::shared_ptr<platform::ui::ImageView>& line2() const { return line2_; }

  void setFrame(const platform::ui::Rect& frame) override;

 private:
  void placeLines();
  bool bHideLines_ = false;
  std::shared_ptr<platform::ui::ImageView> line1_, line2_;
};

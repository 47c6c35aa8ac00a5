#pragma once
// The round check mark of the file lists: a 20 × 20 mark with the dot shown
// above it, animated over 0.3 s.
#include "dazarur_common/Classes/Views/JXSelectStateView.h"

class JXRoundSelectStateView : public JXSelectStateView {
 public:
  static std::shared_ptr<JXRoundSelectStateView> initWithFrame(const platform::ui::Rect& frame);

 protected:
  std::shared_ptr<platform::ui::Image> checkImage(bool selected) const override;
  double animationDuration() const override { return 0.3; }
  void placeDot() override;
  void shapeCheckMark() override;
};

#pragma once
// A two-picture selection mark: "notSelect.png" (0) or "nowSelect.png" (1).
#include "platform/ui/ImageView.h"

#include <memory>

class QZSelectStatueView : public platform::ui::ImageView {
 public:
  // 22 × 22, clear background.
  static std::shared_ptr<QZSelectStatueView> makeDefaultSelectStatueView();
  // Any other value, or a picture that does not load, keeps the current one.
  void setViewSelectStatueWith(int state);
};

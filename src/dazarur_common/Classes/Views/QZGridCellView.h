#pragma once
// The base of the tiles of the direct-message member grid; the grid's owner
// calls one of the two hooks on every tile about to be shown.
#include "platform/ui/View.h"

class QZGridCellView : public platform::ui::View {
 public:
  static std::shared_ptr<QZGridCellView> initWithFrame(const platform::ui::Rect& frame) {
    auto v = std::make_shared<QZGridCellView>();
    v->setFrame(frame);
    return v;
  }
  // While the grid is in edit mode.
  virtual void changedToEdited() {}
  // Otherwise.
  virtual void recoveredFromEdited() {}
};

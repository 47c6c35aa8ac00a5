/*
 * Shows a selection mark by mapping a state number to a picture name and swapping the image.
 */
#include "dazarur_common/Classes/Views/QZSelectStatueView.h"

using namespace platform::ui;

std::shared_ptr<QZSelectStatueView> QZSelectStatueView::makeDefaultSelectStatueView() {
  auto v = std::make_shared<QZSelectStatueView>();
  v->setFrame({0, 0, 22, 22});
  v->setBackgroundColor(Color::clearColor());
  return v;
}

void QZSelectStatueView::setViewSelectStatueWith(int state) {
  // A null name marks an unknown state and ends the call before any lookup.
  const char* name = state == 0 ? "notSelect.png" : state == 1 ? "nowSelect.png" : nullptr;
  if (!name) return;
  if (auto img = Image::imageNamed(name)) setImage(img);
}

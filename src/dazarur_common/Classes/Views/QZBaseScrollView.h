#pragma once
// A scroll view whose controls react to a touch at once, while a touch that
// turns into a drag still scrolls, over controls too.
#include "platform/ui/ScrollView.h"

class QZBaseScrollView : public platform::ui::ScrollView {
 public:
  static std::shared_ptr<QZBaseScrollView> initWithFrame(const platform::ui::Rect& frame);
  QZBaseScrollView();

  bool touchesShouldCancelInContentView(const std::shared_ptr<platform::ui::View>& view) const override;

 protected:
  template <class T>
  static std::shared_ptr<T> make(const platform::ui::Rect& frame) {
    auto v = std::make_shared<T>();
    v->setFrame(frame);
    return v;
  }
};

#pragma once
// A clear view that catches touches and tells its delegate where they
// began; the touch goes no further.
#include "platform/ui/View.h"

#include <memory>

class QZMaskView;

class QZMaskViewDelegate {
 public:
  virtual ~QZMaskViewDelegate() = default;
  // A delegate without it swallows the touch silently.
  virtual void maskViewTouchedInLocation(QZMaskView&, platform::ui::Point /*location*/) {}
};

class QZMaskView : public platform::ui::View {
 public:
  static std::shared_ptr<QZMaskView> initWithFrame(const platform::ui::Rect& frame);
  std::shared_ptr<QZMaskViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<QZMaskViewDelegate> d) { delegate_ = std::move(d); }
  void touchesBeganWithEvent(const platform::ui::TouchSet& touches, const platform::ui::Event* event) override;

 private:
  std::weak_ptr<QZMaskViewDelegate> delegate_;
};

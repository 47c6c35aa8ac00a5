#pragma once
// A label that tells its delegate how wide its text is on one line (at most
// the label's width); its font and frame stay as they are.
#include "platform/ui/Label.h"

#include <memory>

class SingleLineScaleLab;

class SingleLineScaleLabDelegate {
 public:
  virtual ~SingleLineScaleLabDelegate() = default;
  virtual void singleLineScaleLabTextWidth(SingleLineScaleLab& /*label*/, float /*textWidth*/) {}
};

class SingleLineScaleLab : public platform::ui::Label {
 public:
  static std::shared_ptr<SingleLineScaleLab> initWithFrame(const platform::ui::Rect& frame);
  void setText(const std::string& text) override;

  std::shared_ptr<SingleLineScaleLabDelegate> delegate_() const { return delegate_ptr_.lock(); }
  void setDelegate_(const std::shared_ptr<SingleLineScaleLabDelegate>& d) { delegate_ptr_ = d; }

 private:
  std::weak_ptr<SingleLineScaleLabDelegate> delegate_ptr_;
};

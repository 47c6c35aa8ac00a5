#pragma once
// The view of one link piece (or one of its two parts when the link is cut
// across lines): an inner label in the link colour, and its touches handed
// to the link text view.
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>

class DSURLLabel;

class DSURLLabelDelegate {
 public:
  virtual ~DSURLLabelDelegate() = default;
  virtual void urlTouchesBegan(DSURLLabel& /*label*/) {}
  virtual void urlTouchesEnd(DSURLLabel& /*label*/) {}
  virtual void urlTouchesCancle(DSURLLabel& /*label*/) {}
};

class DSURLLabel : public platform::ui::View {
 public:
  static std::shared_ptr<DSURLLabel> initWithFrame(const platform::ui::Rect& frame);
  // Red 26, green 133, blue 255.
  static platform::ui::Color linkColor();

  const std::shared_ptr<platform::ui::Label>& urlLabel() const { return urlLabel_; }
  const std::shared_ptr<const std::string>& urlString() const { return urlString_; }
  void setUrlString(std::shared_ptr<const std::string> s) { urlString_ = std::move(s); }
  int style() const { return style_; }
  void setStyle(int s) { style_ = s; }
  std::shared_ptr<DSURLLabelDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<DSURLLabelDelegate> d) { delegate_ = std::move(d); }

  void touchesBeganWithEvent(const platform::ui::TouchSet& touches, const platform::ui::Event* event) override;
  void touchesMovedWithEvent(const platform::ui::TouchSet& touches, const platform::ui::Event* event) override;
  void touchesEndedWithEvent(const platform::ui::TouchSet& touches, const platform::ui::Event* event) override;
  void touchesCancelledWithEvent(const platform::ui::TouchSet& touches, const platform::ui::Event* event) override;

 private:
  std::shared_ptr<platform::ui::Label> urlLabel_;
  std::shared_ptr<const std::string> urlString_;
  int style_ = 0;
  std::weak_ptr<DSURLLabelDelegate> delegate_;
};

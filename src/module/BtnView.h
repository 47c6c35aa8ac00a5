#pragma once
// The transparent overlay on a tab button: it takes the button's touches so
// that one tap, a second tap within 0.2 s and the tab last touched can be
// told apart.
#include "platform/ui/View.h"

#include <memory>

class BtnView;

class BtnViewDelegate {
 public:
  virtual ~BtnViewDelegate() = default;
  virtual void singleTapBegin(BtnView& overlay) = 0;
  virtual void singleTapFire(BtnView& overlay) = 0;
  virtual void doubleTapFire(BtnView& overlay) = 0;
};

class BtnView : public platform::ui::View {
 public:
  static std::shared_ptr<BtnView> initWithFrame(const platform::ui::Rect& frame);
  ~BtnView() override;

  std::shared_ptr<BtnViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<BtnViewDelegate> d) { delegate_ = std::move(d); }
  // Set by the delegate in singleTapBegin: wait for a possible second tap.
  bool bShouldSingleTapFire = false;

  // A second tap cancels the single tap still waiting.
  void touchesBeganWithEvent(const platform::ui::TouchSet& touches, const platform::ui::Event* event) override;
  // One tap: singleTapBegin, then singleTapFire after 0.2 s when asked to
  // wait; two taps: doubleTapFire.
  void touchesEndedWithEvent(const platform::ui::TouchSet& touches, const platform::ui::Event* event) override;
  void onSingleTap();

  static constexpr double kSingleTapDelay = 0.2;

 private:
  std::weak_ptr<BtnViewDelegate> delegate_;
};

#pragma once
// The progress box shown over a view while work runs: a dark rounded box in
// the middle of its host with a spinner, a progress ring, a caller's view or
// only text, a label and a details label. The box covers the whole host, so
// touches stop there while it shows. Main thread only.
//
// States: hidden (made, not shown) -> show() -> shown -> hide() -> hidden
// (removed from the host when removeFromSuperViewOnHide; the delegate hears
// hudWasHidden once per hide). hideAfterDelay schedules the hide; a later
// show() cancels a pending one.
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class Timer;
}

namespace platform::ui {

class ProgressHud;

// The modes keep the numbers callers store and compare.
enum class ProgressHudMode { Indeterminate = 0, Determinate = 1, CustomView = 4, Text = 5 };

class ProgressHudDelegate {
 public:
  virtual ~ProgressHudDelegate() = default;
  virtual void hudWasHidden(ProgressHud& /*hud*/) {}
};

class ProgressHud : public View {
 public:
  // A box for `view`, as large as its bounds, not yet added nor shown.
  static std::shared_ptr<ProgressHud> initWithView(const std::shared_ptr<View>& view);
  // Makes a box, adds it on top of `view` and shows it.
  static std::shared_ptr<ProgressHud> showHudAddedToAnimated(const std::shared_ptr<View>& view, bool animated);
  // Hides the topmost box of `view` (removing it); false when there is none.
  static bool hideHudForViewAnimated(const std::shared_ptr<View>& view, bool animated);
  // Hides every box of `view`; the number hidden.
  static int hideAllHudsForViewAnimated(const std::shared_ptr<View>& view, bool animated);
  // The topmost box of `view`, or nullptr.
  static std::shared_ptr<ProgressHud> hudForView(const std::shared_ptr<View>& view);
  static std::vector<std::shared_ptr<ProgressHud>> allHudsForView(const std::shared_ptr<View>& view);

  ProgressHud();
  ~ProgressHud() override;

  void show(bool animated);
  void hide(bool animated);
  void hideAfterDelay(bool animated, double delay);
  // Shows the box, runs `work` on a global queue and hides the box on the
  // main thread once it returned.
  void showWhileExecutingAnimated(std::function<void()> work, bool animated);
  bool isShown() const { return shown_; }

  ProgressHudMode mode() const { return mode_; }
  void setMode(ProgressHudMode m);
  const std::string& labelText() const { return labelText_; }
  void setLabelText(const std::string& t);
  const std::string& detailsLabelText() const { return detailsText_; }
  void setDetailsLabelText(const std::string& t);
  const Font& labelFont() const { return labelFont_; }
  void setLabelFont(const Font& f);
  const Font& detailsLabelFont() const { return detailsFont_; }
  void setDetailsLabelFont(const Font& f);
  // Space between the box's edge and its content; 20 by default.
  double margin() const { return margin_; }
  void setMargin(double m);
  // Moves the box from the host's centre.
  double xOffset() const { return xOffset_; }
  void setXOffset(double x);
  double yOffset() const { return yOffset_; }
  void setYOffset(double y);
  // The box's corner radius; 10 by default.
  double cornerRadius() const { return cornerRadius_; }
  void setCornerRadius(double r);
  // The box's colour's alpha (black box); 0.8 by default.
  double opacity() const { return opacity_; }
  void setOpacity(double o);
  // Darkens the host around the box.
  bool dimBackground() const { return dimBackground_; }
  void setDimBackground(bool d);
  bool removeFromSuperViewOnHide() const { return removeOnHide_; }
  void setRemoveFromSuperViewOnHide(bool r) { removeOnHide_ = r; }
  // 0…1, drawn as a ring in the determinate mode.
  double progress() const { return progress_; }
  void setProgress(double p);
  const std::shared_ptr<View>& customView() const { return customView_; }
  void setCustomView(std::shared_ptr<View> v);
  // Runs after each hide, after the delegate.
  void setCompletionBlock(std::function<void()> fn) { completion_ = std::move(fn); }

  std::shared_ptr<ProgressHudDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<ProgressHudDelegate> d) { delegate_ = std::move(d); }

  // The box in the host's coordinates (after layout).
  Rect boxFrame() const { return box_; }
  const std::shared_ptr<Label>& label() const { return label_; }
  const std::shared_ptr<Label>& detailsLabel() const { return details_; }
  const std::shared_ptr<ActivityIndicatorView>& indicator() const { return indicator_; }

  void layoutSubviews() override;
  void drawRect(GraphicsContext& g, const Rect& rect) override;

 private:
  void build();
  void done();
  void cancelTimer();
  void updateIndicators();

  ProgressHudMode mode_ = ProgressHudMode::Indeterminate;
  std::string labelText_, detailsText_;
  Font labelFont_ = Font::boldSystemFontOfSize(16);
  Font detailsFont_ = Font::boldSystemFontOfSize(12);
  double margin_ = 20, xOffset_ = 0, yOffset_ = 0, cornerRadius_ = 10, opacity_ = 0.8, progress_ = 0;
  bool dimBackground_ = false, removeOnHide_ = false, shown_ = false;
  std::shared_ptr<Label> label_, details_;
  std::shared_ptr<ActivityIndicatorView> indicator_;
  std::shared_ptr<View> customView_;
  std::shared_ptr<Timer> hideTimer_;
  std::function<void()> completion_;
  std::weak_ptr<ProgressHudDelegate> delegate_;
  Rect box_;
};

}  // namespace platform::ui

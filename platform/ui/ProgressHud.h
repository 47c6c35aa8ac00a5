#pragma once
// The progress box shown over a view while work runs: a dark rounded box in
// the middle of its host with a spinner and a label. The box covers the
// whole host, so touches stop there while it shows. Main thread only.
//
// States: hidden (made, not shown) -> show() -> shown -> hide() -> hidden
// (and removed from its host).
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>
#include <vector>

namespace platform::ui {

class ProgressHud : public View {
 public:
  // A box for `view`, as large as its bounds, not yet added nor shown.
  static std::shared_ptr<ProgressHud> initWithView(const std::shared_ptr<View>& view);
  // Makes a box, adds it on top of `view` and shows it.
  static std::shared_ptr<ProgressHud> showHudAddedToAnimated(const std::shared_ptr<View>& view, bool animated);
  // Hides the topmost box of `view` (removing it); false when there is none.
  static bool hideHudForViewAnimated(const std::shared_ptr<View>& view, bool animated);
  // The topmost box of `view`, or nullptr.
  static std::shared_ptr<ProgressHud> hudForView(const std::shared_ptr<View>& view);
  static std::vector<std::shared_ptr<ProgressHud>> allHudsForView(const std::shared_ptr<View>& view);

  ProgressHud();
  ~ProgressHud() override;

  void show(bool animated);
  void hide(bool animated);
  bool isShown() const { return shown_; }

  const std::string& labelText() const { return labelText_; }
  void setLabelText(const std::string& t);
  // Moves the box from the host's centre.
  double yOffset() const { return yOffset_; }
  void setYOffset(double y);

  // The box in the host's coordinates (after layout).
  Rect boxFrame() const { return box_; }
  const std::shared_ptr<Label>& label() const { return label_; }

  void layoutSubviews() override;
  void drawRect(GraphicsContext& g, const Rect& rect) override;

 private:
  void build();

  std::string labelText_;
  double yOffset_ = 0;
  bool shown_ = false;
  std::shared_ptr<Label> label_;
  std::shared_ptr<ActivityIndicatorView> indicator_;
  Rect box_;
};

}  // namespace platform::ui

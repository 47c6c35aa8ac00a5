#include "platform/ui/ProgressHud.h"

#include "platform/ui/GraphicsContext.h"

namespace platform::ui {

ProgressHud::ProgressHud() = default;
ProgressHud::~ProgressHud() = default;

std::shared_ptr<ProgressHud> ProgressHud::initWithView(const std::shared_ptr<View>& view) {
  auto hud = std::make_shared<ProgressHud>();
  hud->setFrame(view ? view->bounds() : Rect{});
  hud->setBackgroundColor(Color::clearColor());
  hud->setAutoresizingMask(kAutoresizingFlexibleWidth | kAutoresizingFlexibleHeight);
  hud->setHidden(true);
  hud->build();
  return hud;
}

void ProgressHud::build() {
  indicator_ = ActivityIndicatorView::initWithActivityIndicatorStyle(ActivityIndicatorViewStyle::WhiteLarge);
  addSubview(indicator_);
  label_ = Label::initWithFrame({});
  label_->setTextColor(Color::whiteColor());
  label_->setFont(Font::boldSystemFontOfSize(16));
  label_->setTextAlignment(TextAlignment::Center);
  label_->setBackgroundColor(Color::clearColor());
  addSubview(label_);
}

std::shared_ptr<ProgressHud> ProgressHud::showHudAddedToAnimated(const std::shared_ptr<View>& view, bool animated) {
  auto hud = initWithView(view);
  if (view) view->addSubview(hud);
  hud->show(animated);
  return hud;
}

std::vector<std::shared_ptr<ProgressHud>> ProgressHud::allHudsForView(const std::shared_ptr<View>& view) {
  std::vector<std::shared_ptr<ProgressHud>> out;
  if (!view) return out;
  for (auto& sub : view->subviews())
    if (auto hud = std::dynamic_pointer_cast<ProgressHud>(sub)) out.push_back(hud);
  return out;
}

std::shared_ptr<ProgressHud> ProgressHud::hudForView(const std::shared_ptr<View>& view) {
  auto all = allHudsForView(view);
  return all.empty() ? nullptr : all.back();
}

bool ProgressHud::hideHudForViewAnimated(const std::shared_ptr<View>& view, bool animated) {
  auto hud = hudForView(view);
  if (!hud) return false;
  hud->hide(animated);
  return true;
}

void ProgressHud::show(bool) {
  shown_ = true;
  setHidden(false);
  indicator_->startAnimating();
  setNeedsLayout();
  setNeedsDisplay();
}

void ProgressHud::hide(bool) {
  shown_ = false;
  indicator_->stopAnimating();
  setHidden(true);
  removeFromSuperview();
}

void ProgressHud::setLabelText(const std::string& t) {
  labelText_ = t;
  label_->setText(t);
  setNeedsLayout();
}

void ProgressHud::setYOffset(double y) {
  yOffset_ = y;
  setNeedsLayout();
}

void ProgressHud::layoutSubviews() {
  View::layoutSubviews();
  const double margin = 20;
  Size spinner = ActivityIndicatorView::sizeForStyle(ActivityIndicatorViewStyle::WhiteLarge);
  double labelWidth = labelText_.empty() ? 0 : label_->sizeThatFits({bounds().size.width - 4 * margin, 30}).width;
  double width = std::max(spinner.width, labelWidth) + 2 * margin;
  double height = spinner.height + 2 * margin + (labelText_.empty() ? 0 : 24);
  width = std::max(width, height);
  box_ = {(bounds().size.width - width) / 2, (bounds().size.height - height) / 2 + yOffset_, width, height};
  indicator_->setFrame({box_.x() + (width - spinner.width) / 2, box_.y() + margin, spinner.width, spinner.height});
  label_->setFrame({box_.x() + 4, box_.y() + margin + spinner.height + 4, width - 8, 20});
  label_->setHidden(labelText_.empty());
}

void ProgressHud::drawRect(GraphicsContext& g, const Rect&) {
  g.beginPath();
  g.addRoundedRect(box_, 10);
  g.setFillColor(Color(0, 0, 0, 0.8));
  g.fillPath();
}

}  // namespace platform::ui

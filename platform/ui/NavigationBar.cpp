/*
 * Lays out and draws a navigation bar from a stack of items, where the top item supplies the title
 * and buttons and the one below it names the back button. Items refer to their bar weakly, and
 * their setters report to it through changed(), so pushes, pops and edits of an item all lead to
 * itemsChanged() and a layout. The layout first works out the wanted views and their frames, and
 * only then changes the view tree. Bar button items make their button when it is first asked for
 * and route its taps through tap().
 */
#include "platform/ui/NavigationBar.h"

#include "platform/core/Testing.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/ImageRenderer.h"
#include "platform/ui/UiLog.h"

#include <algorithm>

namespace platform::ui {

namespace {
constexpr double kEdge = 16;
constexpr double kGap = 8;
constexpr double kNavigationBarBarHeight = 44;

// Items without words get an empty title; of these, barView() draws the trash item as an image and
// returns no view for the two spaces.
std::string systemTitle(BarButtonSystemItem item) {
  switch (item) {
    case BarButtonSystemItem::Done: return "完成";
    case BarButtonSystemItem::Cancel: return "取消";
    case BarButtonSystemItem::Edit: return "编辑";
    case BarButtonSystemItem::Save: return "存储";
    case BarButtonSystemItem::Add: return "+";
    case BarButtonSystemItem::Undo: return "撤销";
    case BarButtonSystemItem::Redo: return "重做";
    default: return {};
  }
}

// The trash item has no words: a can with its lid, in the item's colour.
std::shared_ptr<Image> trashImage(const Color& colour) {
  ImageRenderer r({20, 22});
  auto& c = r.context();
  c.setFillColor(colour);
  c.setStrokeColor(colour);
  c.fillRect({1, 3, 18, 1.5});
  c.strokeRectWithWidth({7.25, 0.75, 5.5, 2.25}, 1.5);
  c.strokeRectWithWidth({3.75, 5.75, 12.5, 15.5}, 1.5);
  // The three slits span x 7 to 13, centred in the image's width of 20.
  for (double x : {7.0, 9.5, 12.0}) c.fillRect({x, 8.5, 1, 10});
  return r.image();
}
}  // namespace

// ---- bar button items ----

std::shared_ptr<BarButtonItem> BarButtonItem::initWithCustomView(std::shared_ptr<View> view) {
  auto item = std::make_shared<BarButtonItem>();
  item->customView_ = std::move(view);
  return item;
}

std::shared_ptr<BarButtonItem> BarButtonItem::initWithTitleStyle(const std::string& title, BarButtonItemStyle style) {
  auto item = std::make_shared<BarButtonItem>();
  item->title_ = title;
  item->style_ = style;
  return item;
}

std::shared_ptr<BarButtonItem> BarButtonItem::initWithImageStyle(std::shared_ptr<Image> image, BarButtonItemStyle style) {
  auto item = std::make_shared<BarButtonItem>();
  item->image_ = std::move(image);
  item->style_ = style;
  return item;
}

std::shared_ptr<BarButtonItem> BarButtonItem::initWithBarButtonSystemItem(BarButtonSystemItem system) {
  auto item = std::make_shared<BarButtonItem>();
  item->systemItem_ = system;
  item->title_ = systemTitle(system);
  return item;
}

void BarButtonItem::setEnabled(bool e) {
  enabled_ = e;
  // barView() makes the button if there is none yet. A space has no view and a custom view may not
  // be a control; in both cases the cast gives null and only the flag changes.
  if (auto c = std::dynamic_pointer_cast<Control>(barView())) c->setEnabled(e);
}

void BarButtonItem::tap() {
  if (!enabled_) return;
  if (action_) action_();
  else if (auto b = std::dynamic_pointer_cast<Control>(customView_)) b->sendActionsForControlEvents(kControlEventTouchUpInside);
}

std::shared_ptr<View> BarButtonItem::barView() {
  if (customView_) return customView_;
  if (systemItem_ == BarButtonSystemItem::FlexibleSpace || systemItem_ == BarButtonSystemItem::FixedSpace)
    return nullptr;
  // The button is kept, so repeated layouts get the same view and the bar does not swap it each
  // time.
  if (!madeView_) {
    auto b = Button::buttonWithType(ButtonType::System);
    if (image_) b->setImageForState(image_, kControlStateNormal);
    else if (systemItem_ == BarButtonSystemItem::Trash)
      b->setImageForState(trashImage(tint_ ? *tint_ : Color::whiteColor()), kControlStateNormal);
    else b->setTitleForState(title_, kControlStateNormal);
    b->setTitleColorForState(tint_ ? *tint_ : Color::whiteColor(), kControlStateNormal);
    b->titleLabel()->setFont(style_ == BarButtonItemStyle::Done ? Font::boldSystemFontOfSize(16)
                                                                : Font::systemFontOfSize(16));
    Size s = b->sizeThatFits({200, kNavigationBarBarHeight});
    // A positive width_ beats the fitted width, and 30 is the least in both cases: a width_ of 20
    // still gives 30.
    b->setFrame({0, 0, std::max(width_ > 0 ? width_ : s.width, 30.0), kNavigationBarBarHeight});
    // The item owns the button, so a strong capture would form a cycle and neither would be freed.
    // The item must itself be held by a shared_ptr, as the init functions arrange; otherwise the
    // weak pointer is empty and taps do nothing.
    std::weak_ptr<BarButtonItem> weak = weak_from_this();
    b->addActionForControlEvents(nullptr, [weak](Control&) {
      if (auto self = weak.lock()) self->tap();
    }, kControlEventTouchUpInside, actionName_);
    b->setEnabled(enabled_);
    madeView_ = b;
  }
  return madeView_;
}

// ---- items ----

std::shared_ptr<NavigationItem> NavigationItem::initWithTitle(const std::string& title) {
  auto item = std::make_shared<NavigationItem>();
  item->title_ = title;
  return item;
}

void NavigationItem::changed() {
  // An item that is in no bar, or whose bar is gone, just keeps the new value.
  if (auto bar = bar_.lock()) bar->itemsChanged();
}

void NavigationItem::setTitle(const std::string& t) {
  title_ = t;
  changed();
}

void NavigationItem::setTitleView(std::shared_ptr<View> v) {
  titleView_ = std::move(v);
  changed();
}

void NavigationItem::setLeftBarButtonItem(std::shared_ptr<BarButtonItem> item) {
  left_.clear();
  // A null item leaves the side empty rather than storing a null entry, which the layout would
  // dereference.
  if (item) left_.push_back(std::move(item));
  changed();
}

void NavigationItem::setRightBarButtonItem(std::shared_ptr<BarButtonItem> item) {
  right_.clear();
  if (item) right_.push_back(std::move(item));
  changed();
}

void NavigationItem::setLeftBarButtonItems(std::vector<std::shared_ptr<BarButtonItem>> items) {
  left_ = std::move(items);
  changed();
}

void NavigationItem::setRightBarButtonItems(std::vector<std::shared_ptr<BarButtonItem>> items) {
  right_ = std::move(items);
  changed();
}

void NavigationItem::setHidesBackButton(bool h) {
  hidesBack_ = h;
  changed();
}

// ---- the bar ----

NavigationBarAppearance& NavigationBar::appearance() {
  static NavigationBarAppearance a;
  return a;
}

std::shared_ptr<NavigationBar> NavigationBar::initWithFrame(const Rect& frame) {
  auto bar = std::make_shared<NavigationBar>();
  bar->setFrame(frame);
  return bar;
}

NavigationBar::NavigationBar()
    : titleFont_(Font::boldSystemFontOfSize(17)), titleColor_(Color::blackColor()) {
  // The shared appearance is read once, here, so later changes to it reach only bars made
  // afterwards.
  auto& a = appearance();
  barTint_ = a.barTintColor;
  backgroundImage_ = a.backgroundImage;
  if (a.titleFont) titleFont_ = *a.titleFont;
  if (a.titleColor) titleColor_ = *a.titleColor;
  if (a.tintColor) setTintColor(a.tintColor);
  setBackgroundColor(barTint_ ? *barTint_ : Color::colorWithRedGreenBlueAlpha(247 / 255.0, 247 / 255.0, 247 / 255.0, 1));
  setAutoresizingMask(kAutoresizingFlexibleWidth);
}

void NavigationBar::setBarTintColor(std::optional<Color> c) {
  barTint_ = std::move(c);
  if (barTint_) setBackgroundColor(*barTint_);
  setNeedsDisplay();
}

void NavigationBar::setBackgroundImage(std::shared_ptr<Image> i) {
  backgroundImage_ = std::move(i);
  setNeedsDisplay();
}

void NavigationBar::setTitleTextAttributes(std::optional<Font> font, std::optional<Color> color) {
  // An absent font or colour leaves the current one as it was. The label takes both up in
  // layoutSubviews(), hence the layout request.
  if (font) titleFont_ = *font;
  if (color) titleColor_ = *color;
  setNeedsLayout();
}

void NavigationBar::setItemsAnimated(std::vector<std::shared_ptr<NavigationItem>> items, bool) {
  items_ = std::move(items);
  // Each item needs its bar before anyone edits it, or changed() would have nowhere to report.
  for (auto& i : items_) i->setBar(selfAs<NavigationBar>());
  itemsChanged();
}

void NavigationBar::pushNavigationItemAnimated(std::shared_ptr<NavigationItem> item, bool) {
  if (!item) return;
  item->setBar(selfAs<NavigationBar>());
  items_.push_back(std::move(item));
  itemsChanged();
}

std::shared_ptr<NavigationItem> NavigationBar::popNavigationItemAnimated(bool) {
  if (items_.empty()) return nullptr;
  auto top = items_.back();
  items_.pop_back();
  // Detached, so later edits of the popped item no longer cause a layout here.
  top->setBar({});
  itemsChanged();
  return top;
}

bool NavigationBar::shouldPopItem(const std::shared_ptr<NavigationItem>& item) {
  (void)item;
  return true;
}

void NavigationBar::tapBackButton() {
  if (!backButton_ || backButton_->isHidden()) return;
  auto top = topItem();
  if (!top || !shouldPopItem(top)) return;
  // With shouldPop_ set the bar does not pop by itself: the handler gets the top item and decides
  // what happens to the stack.
  if (shouldPop_) shouldPop_(top);
  else popNavigationItemAnimated(true);
}

void NavigationBar::itemsChanged() {
  setNeedsLayout();
  // Laid out at once rather than on a later pass, so the frames are current when the caller's
  // push, pop or edit returns.
  layoutIfNeeded();
}

Size NavigationBar::sizeThatFits(Size size) const { return {size.width, kNavigationBarBarHeight}; }

// The variables left and right mark the free room and move inwards as items are placed: first the
// left items or the back button, then the right items. The title comes last because it gets what
// remains between them. Views that should be on show are gathered in next, and settle() makes the
// tree match it on both ways out.
void NavigationBar::layoutSubviews() {
  // Views are only added and removed when the set changes, so a layout
  // does not ask for another.
  std::vector<std::shared_ptr<View>> next;
  auto settle = [&] {
    for (auto& v : shown_)
      if (std::find(next.begin(), next.end(), v) == next.end() && v->superview().get() == this) v->removeFromSuperview();
    for (auto& v : next)
      if (v->superview().get() != this) addSubview(v);
    shown_ = next;
  };
  auto top = topItem();
  if (!top) {
    // With next still empty, this clears the bar.
    settle();
    return;
  }
  double h = bounds().height();
  // A bar 64 high puts its items from 20 to 64, leaving the upper 20 points free.
  double barY = h - kNavigationBarBarHeight;  // the items sit in the last 44 points
  double left = kEdge;
  double right = bounds().width() - kEdge;
  auto place = [&](const std::shared_ptr<BarButtonItem>& item, bool fromLeft) {
    // A fixed space only moves the edge by its width and adds no gap. A flexible space has no view
    // and so takes up nothing.
    if (item->systemItem() == BarButtonSystemItem::FixedSpace) {
      if (fromLeft) left += item->width();
      else right -= item->width();
      return;
    }
    auto v = item->barView();
    if (!v) return;
    // The view's current size is kept, so a custom view must be sized beforehand. With left at 16,
    // a view 40 wide and 30 high sits 7 points down in the row, and left becomes 64.
    Size s = v->frame().size;
    double y = barY + (kNavigationBarBarHeight - s.height) / 2;
    if (fromLeft) {
      v->setFrame({left, y, s.width, s.height});
      left += s.width + kGap;
    } else {
      v->setFrame({right - s.width, y, s.width, s.height});
      right -= s.width + kGap;
    }
    next.push_back(v);
  };
  if (!top->leftBarButtonItems().empty()) {
    for (auto& item : top->leftBarButtonItems()) place(item, true);
  } else if (items_.size() >= 2 && !top->hidesBackButton()) {
    auto back = backItem();
    std::string title = back->backBarButtonItem() ? back->backBarButtonItem()->title() : back->title();
    // size() counts bytes, so the limit of 12 admits twelve ASCII letters but only four Chinese
    // characters in UTF-8; longer or empty titles give way to the general word for "back".
    if (title.empty() || title.size() > 12) title = "返回";
    // Made once and reused, while title, colour and frame are renewed at each layout. The handler
    // holds the bar weakly because the bar owns the button.
    if (!backButton_) {
      backButton_ = Button::buttonWithType(ButtonType::System);
      std::weak_ptr<NavigationBar> weak = selfAs<NavigationBar>();
      backButton_->addActionForControlEvents(nullptr, [weak](Control&) {
        if (auto self = weak.lock()) self->tapBackButton();
      }, kControlEventTouchUpInside, "back:");
    }
    backButton_->setTitleForState("‹ " + title, kControlStateNormal);
    backButton_->setTitleColorForState(tintColor() ? *tintColor() : Color::colorWithRedGreenBlueAlpha(0, 122 / 255.0, 1, 1),
                                       kControlStateNormal);
    Size s = backButton_->sizeThatFits({120, kNavigationBarBarHeight});
    backButton_->setFrame({8, barY, std::min(s.width, 120.0), kNavigationBarBarHeight});
    backButton_->setHidden(false);
    next.push_back(backButton_);
    // A back button 70 wide leaves left at 86.
    left = 8 + backButton_->frame().width() + kGap;
  }
  // Placed from the edge inwards, so the first item in the list ends up furthest right.
  for (auto& item : top->rightBarButtonItems()) place(item, false);

  // The title is centred on the bar and clipped to the room between.
  std::shared_ptr<View> titleView = top->titleView();
  if (!titleView) {
    if (!titleLabel_) titleLabel_ = Label::init();
    titleLabel_->setText(top->title());
    titleLabel_->setFont(titleFont_);
    titleLabel_->setTextColor(titleColor_);
    titleLabel_->setTextAlignment(TextAlignment::Center);
    titleLabel_->setLineBreakMode(LineBreakMode::TruncateTail);
    Size s = titleLabel_->sizeThatFits({bounds().width(), kNavigationBarBarHeight});
    // Set back to the fitted width on each pass, since the placing below may have narrowed the
    // label last time.
    titleLabel_->setFrame({0, 0, s.width, kNavigationBarBarHeight});
    titleView = titleLabel_;
  }
  Size s = titleView->frame().size;
  double room = std::max(0.0, right - left);
  double w = std::min(s.width, room);
  double x = (bounds().width() - w) / 2;
  // In a bar 320 wide with left at 86 and right at 304, a title 200 wide would be centred at 60,
  // so it is moved to 86. The inner max keeps the upper bound from falling below the lower one
  // when the buttons leave no room, which std::clamp requires.
  x = std::clamp(x, left, std::max(left, right - w));
  titleView->setFrame({x, barY + (kNavigationBarBarHeight - s.height) / 2, w, s.height});
  next.push_back(titleView);
  // Done last, once next is complete: a view missing from it at this point would be taken off the
  // bar.
  settle();
}

namespace {
// One override serves all bars. The holder stays allocated, and a test reset only empties it.
NavigationBar::DrawingOverride& drawingOverride() {
  static NavigationBar::DrawingOverride* fn = [] {
    auto* made = new NavigationBar::DrawingOverride;
    platform::testing::registerSingletonReset("ui.navigationBarDrawing", [] { drawingOverride() = {}; });
    return made;
  }();
  return *fn;
}
}  // namespace

void NavigationBar::setDrawingOverride(DrawingOverride fn) { drawingOverride() = std::move(fn); }

void NavigationBar::drawRect(GraphicsContext& g, const Rect& rect) {
  // An override that returns true has done all the drawing; on false, or with none set, the
  // standard background and hairline are drawn.
  if (auto& over = drawingOverride(); over && over(*this, g, rect)) return;
  if (backgroundImage_) g.drawImage(backgroundImage_, bounds());
  // The hairline under the bar.
  g.setFillColor(Color::colorWithWhiteAlpha(0, 0.3));
  g.fillRect({0, bounds().height() - 0.5, bounds().width(), 0.5});
  (void)rect;
}

}  // namespace platform::ui

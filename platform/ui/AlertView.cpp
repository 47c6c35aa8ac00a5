/*
 * Shows modal alerts one at a time, and action sheets, each in a window of its own at alert level.
 * An alert passes through a shared queue: show() either presents it or leaves it waiting, and
 * dismissing the shown one presents the next. Sheets do not use the queue; showInView puts one up
 * directly. In both classes a tap tells the delegate of the click first and then runs the
 * dismissal, which calls the delegate before and after the view is taken down. The queue is shared
 * state without a lock, and show() checks that it runs on the main thread.
 */
#include "platform/ui/AlertView.h"

#include "platform/core/Testing.h"
#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"
#include "platform/ui/UiLog.h"
#include "platform/ui/Window.h"

#include <algorithm>

namespace platform::ui {

namespace {

constexpr double kPanelWidth = 270;
constexpr double kButtonHeight = 44;

// Holds strong references, so an alert lives while it is shown or waiting even if its creator lets
// go of it. show() and the dismissal add to shown only when it is empty, so it has at most one
// entry.
struct AlertQueue {
  std::vector<std::shared_ptr<AlertView>> shown, waiting;
};

// The queue is made on first use together with its reset hook, so the hook is registered once. It
// is never deleted and so stays usable during static destruction.
AlertQueue& queue() {
  static AlertQueue* q = [] {
    auto* created = new AlertQueue;
    platform::testing::registerSingletonReset("ui.alerts", [] {
      // A shown alert sits in a window it holds itself: taken out of it,
      // both go with the queue.
      for (const auto& alert : queue().shown) alert->removeFromSuperview();
      queue() = AlertQueue{};
    });
    return created;
  }();
  return *q;
}

std::shared_ptr<Button> makeButton(const std::string& title, bool bold, const Color& color) {
  auto b = Button::buttonWithType(ButtonType::Custom);
  b->setTitleForState(title, kControlStateNormal);
  b->setTitleColorForState(color, kControlStateNormal);
  b->titleLabel()->setFont(bold ? Font::boldSystemFontOfSize(17) : Font::systemFontOfSize(17));
  return b;
}

const Color kBlue = Color::colorWithRedGreenBlueAlpha(0, 122 / 255.0, 1, 1);

}  // namespace

std::shared_ptr<AlertView> AlertView::initWithTitleMessage(const std::string& title, const std::string& message,
                                                           std::weak_ptr<AlertViewDelegate> delegate,
                                                           const std::optional<std::string>& cancelButtonTitle,
                                                           const std::vector<std::string>& otherButtonTitles) {
  auto a = std::make_shared<AlertView>();
  a->title_ = title;
  a->message_ = message;
  a->delegate_ = std::move(delegate);
  // Adding cancel first is what gives it index 0. With cancel "No" and others "Yes" and "Later"
  // the indices are 0, 1 and 2; without a cancel title cancelIndex_ stays -1 and "Yes" is 0.
  if (cancelButtonTitle) a->cancelIndex_ = a->addButtonWithTitle(*cancelButtonTitle);
  for (auto& t : otherButtonTitles) a->addButtonWithTitle(t);
  return a;
}

AlertView::AlertView() = default;
AlertView::~AlertView() = default;

void AlertView::setTitle(const std::string& t) {
  title_ = t;
  setNeedsLayout();
}

void AlertView::setMessage(const std::string& m) {
  message_ = m;
  setNeedsLayout();
}

// Buttons are only ever appended, so a returned index stays good for the alert's life. The views
// are made later, in layoutSubviews.
int AlertView::addButtonWithTitle(const std::string& title) {
  buttons_.push_back(title);
  setNeedsLayout();
  return static_cast<int>(buttons_.size()) - 1;
}

std::string AlertView::buttonTitleAtIndex(int i) const {
  if (i < 0 || i >= numberOfButtons()) return {};
  return buttons_[i];
}

// With cancel at 0 and two more buttons this is 1; with only a cancel button, or no buttons, it is
// -1.
int AlertView::firstOtherButtonIndex() const {
  for (int i = 0; i < numberOfButtons(); ++i)
    if (i != cancelIndex_) return i;
  return -1;
}

// Returns a copy that shares ownership, so a caller can dismiss alerts while walking the list.
std::vector<std::shared_ptr<AlertView>> AlertView::visibleAlerts() {
  auto out = queue().shown;
  out.insert(out.end(), queue().waiting.begin(), queue().waiting.end());
  return out;
}

void AlertView::show() {
  detail::checkMainThread("AlertView::show");
  auto self = selfAs<AlertView>();
  auto& q = queue();
  // Showing an alert that is already shown or waiting does nothing, so it cannot be queued twice.
  if (std::find(q.shown.begin(), q.shown.end(), self) != q.shown.end() ||
      std::find(q.waiting.begin(), q.waiting.end(), self) != q.waiting.end())
    return;
  if (!q.shown.empty()) {
    q.waiting.push_back(self);
    return;
  }
  // The alert enters shown before present() runs the delegate, so another alert shown from
  // willPresentAlertView finds the place taken and waits.
  q.shown.push_back(self);
  present();
}

void AlertView::present() {
  auto d = delegate();
  if (d) d->willPresentAlertView(*this);
  // Must be read before makeKeyAndVisible below, after which the key window would be the alert's
  // own.
  previousKey_ = Application::sharedApplication().keyWindow();
  window_ = Window::initWithFrame(Screen::mainScreen().bounds());
  window_->setWindowLevel(kWindowLevelAlert);
  window_->setBackgroundColor(Color::colorWithWhiteAlpha(0, 0.4));
  setFrame(window_->bounds());
  window_->addSubview(sharedView());
  visible_ = true;
  window_->makeKeyAndVisible();
  // Lays out now, so that the panel and its buttons are in place when didPresentAlertView is
  // called.
  layoutIfNeeded();
  if (d) d->didPresentAlertView(*this);
}

// Builds the panel and labels on the first pass and reuses them, but makes the buttons anew on
// each pass, which is how added titles and a changed cancel index show up. y runs down the panel:
// with a title 20 high, a message 16 high and two buttons it goes 20, 44, 80, and the panel is 80
// + 44 = 124 high. In bounds of 320 by 480 that puts the panel at (25, 178).
void AlertView::layoutSubviews() {
  if (!panel_) {
    panel_ = View::init();
    panel_->setBackgroundColor(Color::colorWithWhiteAlpha(0.97, 1));
    panel_->layer()->setCornerRadius(7);
    panel_->setClipsToBounds(true);
    addSubview(panel_);
    titleLabel_ = Label::init();
    titleLabel_->setFont(Font::boldSystemFontOfSize(17));
    titleLabel_->setTextAlignment(TextAlignment::Center);
    titleLabel_->setNumberOfLines(0);
    messageLabel_ = Label::init();
    messageLabel_->setFont(Font::systemFontOfSize(13));
    messageLabel_->setTextAlignment(TextAlignment::Center);
    messageLabel_->setNumberOfLines(0);
    panel_->addSubview(titleLabel_);
    panel_->addSubview(messageLabel_);
  }
  titleLabel_->setText(title_);
  messageLabel_->setText(message_);
  double y = 20;
  // An empty title takes no height, and the 4 point gap below it goes too.
  Size ts = title_.empty() ? Size{} : titleLabel_->sizeThatFits({kPanelWidth - 32, 400});
  titleLabel_->setFrame({16, y, kPanelWidth - 32, ts.height});
  y += ts.height + (title_.empty() ? 0 : 4);
  Size ms = message_.empty() ? Size{} : messageLabel_->sizeThatFits({kPanelWidth - 32, 400});
  messageLabel_->setFrame({16, y, kPanelWidth - 32, ms.height});
  y += ms.height + 20;
  for (auto& b : buttonViews_) b->removeFromSuperview();
  buttonViews_.clear();
  // Two buttons sit side by side with cancel on the left; more stack up
  // with cancel at the bottom.
  std::vector<int> order;
  for (int i = 0; i < numberOfButtons(); ++i)
    if (i != cancelIndex_) order.push_back(i);
  // With cancel at 0, two buttons give the order 0, 1 and three give 1, 2, 0. Without a cancel
  // button the order is simply that of addition.
  bool sideBySide = numberOfButtons() == 2;
  if (cancelIndex_ >= 0) {
    if (sideBySide) order.insert(order.begin(), cancelIndex_);
    else order.push_back(cancelIndex_);
  }
  // Sized up front because the loop fills it by button index, not by place on screen:
  // buttonViews_[i] belongs to buttons_[i] whatever the order.
  buttonViews_.resize(buttons_.size());
  // The alert owns its buttons, so an action holding the alert strongly would make a cycle and
  // neither would be freed.
  std::weak_ptr<AlertView> weak = selfAs<AlertView>();
  for (size_t k = 0; k < order.size(); ++k) {
    int i = order[k];
    auto b = makeButton(buttons_[i], i == cancelIndex_, kBlue);
    b->addActionForControlEvents(nullptr, [weak, i](Control&) {
      if (auto self = weak.lock()) self->tapButtonAtIndex(i);
    }, kControlEventTouchUpInside, "buttonClicked:");
    // k is the place in the order. Side by side the buttons start at 0 and 135; stacked, each
    // starts 44 below the one before.
    if (sideBySide) b->setFrame({k * kPanelWidth / 2, y, kPanelWidth / 2, kButtonHeight});
    else b->setFrame({0, y + k * kButtonHeight, kPanelWidth, kButtonHeight});
    auto line = View::initWithFrame({0, 0, b->frame().width(), 0.5});
    line->setBackgroundColor(Color::colorWithWhiteAlpha(0.8, 1));
    b->addSubview(line);
    panel_->addSubview(b);
    buttonViews_[i] = b;
  }
  double h = y + (sideBySide ? kButtonHeight : kButtonHeight * order.size());
  Rect b = bounds();
  panel_->setFrame({(b.width() - kPanelWidth) / 2, (b.height() - h) / 2, kPanelWidth, h});
}

// Reports the click, then dismisses. If the delegate has already dismissed the alert in its click
// callback, visible_ is false by then and the dismissal returns early.
void AlertView::tapButtonAtIndex(int index) {
  if (!visible_) {
    detail::log("AlertView: a tap on an alert that is not shown");
    return;
  }
  if (index < 0 || index >= numberOfButtons()) return;
  auto keep = selfAs<AlertView>();
  if (auto d = delegate()) d->alertViewClickedButtonAtIndex(*this, index);
  dismissWithClickedButtonIndexAnimated(index, true);
}

// A waiting alert is just taken off the queue, with no delegate calls, since it was never
// presented. For a shown one the order matters: it is taken out of its window and the window
// released, which breaks the ownership loop between the two, then the earlier key window is
// restored, and only then is the next alert presented.
void AlertView::dismissWithClickedButtonIndexAnimated(int index, bool) {
  // Keeps the alert alive to the end of the method, as the queue's reference, perhaps the last
  // one, is erased on the way.
  auto self = selfAs<AlertView>();
  auto& q = queue();
  auto waitingIt = std::find(q.waiting.begin(), q.waiting.end(), self);
  if (waitingIt != q.waiting.end()) {
    q.waiting.erase(waitingIt);
    return;
  }
  if (!visible_) return;
  auto d = delegate();
  if (d) d->alertViewWillDismissWithButtonIndex(*this, index);
  visible_ = false;
  removeFromSuperview();
  if (window_) window_->setHidden(true);
  window_.reset();
  // The earlier key window is held weakly, and gets the key back only if it still exists and is
  // not hidden.
  if (auto prev = previousKey_.lock(); prev && !prev->isHidden()) prev->makeKeyWindow();
  // Erased before the did-dismiss call, so an alert shown from that callback is presented at once.
  // The check below then finds shown occupied and leaves the waiting ones where they are.
  std::erase(q.shown, self);
  if (d) d->alertViewDidDismissWithButtonIndex(*this, index);
  if (q.shown.empty() && !q.waiting.empty()) {
    auto next = q.waiting.front();
    // Moved from waiting to shown before present(), so delegate code run from there sees the alert
    // in one list only.
    q.waiting.erase(q.waiting.begin());
    q.shown.push_back(next);
    next->present();
  }
}

// ---- action sheets ----

std::shared_ptr<ActionSheet> ActionSheet::initWithTitle(const std::string& title,
                                                        std::weak_ptr<ActionSheetDelegate> delegate,
                                                        const std::optional<std::string>& cancelButtonTitle,
                                                        const std::optional<std::string>& destructiveButtonTitle,
                                                        const std::vector<std::string>& otherButtonTitles) {
  auto s = std::make_shared<ActionSheet>();
  s->title_ = title;
  s->delegate_ = std::move(delegate);
  // The order of these three steps sets the indices: "Delete", "Copy" and "Cancel" become 0, 1 and
  // 2. A title left out keeps its index at -1 and the later ones move up.
  if (destructiveButtonTitle) s->destructiveIndex_ = s->addButtonWithTitle(*destructiveButtonTitle);
  for (auto& t : otherButtonTitles) s->addButtonWithTitle(t);
  if (cancelButtonTitle) s->cancelIndex_ = s->addButtonWithTitle(*cancelButtonTitle);
  return s;
}

// Unlike an alert, a sheet makes the button view right here, so buttonAtIndex can hand it out
// before the sheet is shown. buttons_ and buttonViews_ must grow together, as both are read with
// the same index.
int ActionSheet::addButtonWithTitle(const std::string& title) {
  buttons_.push_back(title);
  auto b = makeButton(title, false, kBlue);
  b->setBackgroundColor(Color::colorWithWhiteAlpha(0.97, 1));
  int i = static_cast<int>(buttons_.size()) - 1;
  buttonViews_.push_back(b);
  setNeedsLayout();
  return i;
}

std::string ActionSheet::buttonTitleAtIndex(int i) const {
  if (i < 0 || i >= numberOfButtons()) return {};
  return buttons_[i];
}

std::shared_ptr<Button> ActionSheet::buttonAtIndex(int i) const {
  if (i < 0 || i >= numberOfButtons()) return nullptr;
  return buttonViews_[i];
}

void ActionSheet::showInView(const std::shared_ptr<View>& view) {
  if (!view || visible_) return;
  // A sheet covers all of the screen it is shown from, the keyboard
  // included, and takes the touches: like an alert it has a window of its
  // own above the keyboard's. The window is not made key, so what a button
  // shows next goes to the screens' window as before.
  auto w = view->window();
  auto own = Window::initWithFrame(w ? w->frame() : Screen::mainScreen().bounds());
  own->setWindowLevel(kWindowLevelAlert);
  setFrame(own->bounds());
  setBackgroundColor(Color::colorWithWhiteAlpha(0, 0.4));
  own->addSubview(sharedView());
  own->setHidden(false);
  window_ = own;
  visible_ = true;
  std::weak_ptr<ActionSheet> weak = selfAs<ActionSheet>();
  for (int i = 0; i < numberOfButtons(); ++i) {
    auto& b = buttonViews_[i];
    // The buttons outlive a dismissal, so the action from an earlier showing is removed first;
    // otherwise one tap would run it twice.
    b->removeTargetActionForControlEvents(nullptr, "sheetButton:", kControlEventAllEvents);
    b->addActionForControlEvents(nullptr, [weak, i](Control&) {
      if (auto self = weak.lock()) self->tapButtonAtIndex(i);
    }, kControlEventTouchUpInside, "sheetButton:");
    // Coloured at show time because destructiveIndex_ can be set after the button was made.
    if (i == destructiveIndex_) b->setTitleColorForState(Color::redColor(), kControlStateNormal);
    addSubview(b);
  }
  if (!title_.empty() && !titleLabel_) {
    titlePanel_ = View::initWithFrame({});
    titlePanel_->setBackgroundColor(Color::colorWithWhiteAlpha(0.97, 1));
    titleLabel_ = Label::initWithFrame({});
    titleLabel_->setFont(Font::systemFontOfSize(13));
    titleLabel_->setTextColor(Color::colorWithWhiteAlpha(0.45, 1));
    titleLabel_->setTextAlignment(TextAlignment::Center);
    titleLabel_->setNumberOfLines(0);
    titlePanel_->addSubview(titleLabel_);
  }
  if (titleLabel_) {
    titleLabel_->setText(title_);
    addSubview(titlePanel_);
  }
  layoutIfNeeded();
}

// Stacks from the bottom up, last button first. In a height of 480 with three buttons and cancel
// last, the tops are 428, 383.5 and 339: cancel leaves 8 points below itself, the others 0.5.
void ActionSheet::layoutSubviews() {
  Rect b = bounds();
  double y = b.height();
  for (int i = numberOfButtons() - 1; i >= 0; --i) {
    y -= (i == cancelIndex_ ? 8 : 0.5) + kButtonHeight;
    buttonViews_[i]->setFrame({8, y, b.width() - 16, kButtonHeight});
  }
  if (titleLabel_) {
    // The text is kept 16 points from the panel's sides and 12 from its top and bottom.
    const double width = b.width() - 16;
    // At a width of 320 the panel is 304 wide and the text 272. Text 16 high makes the panel 40
    // high, and with the top button at 339 it starts at 298.5.
    const Size text = titleLabel_->sizeThatFits({width - 32, b.height() / 2});
    const double height = text.height + 24;
    titlePanel_->setFrame({8, y - 0.5 - height, width, height});
    titleLabel_->setFrame({16, 12, width - 32, text.height});
  }
}

void ActionSheet::tapButtonAtIndex(int index) {
  if (!visible_ || index < 0 || index >= numberOfButtons()) return;
  // This method can be called without a touch, so it checks for a disabled button itself.
  if (!buttonViews_[index]->isEnabled()) return;
  auto keep = selfAs<ActionSheet>();
  if (auto d = delegate()) d->actionSheetClickedButtonAtIndex(*this, index);
  dismissWithClickedButtonIndexAnimated(index, true);
}

void ActionSheet::dismissWithClickedButtonIndexAnimated(int index, bool) {
  if (!visible_) return;
  auto keep = selfAs<ActionSheet>();
  auto d = delegate();
  if (d) d->actionSheetWillDismissWithButtonIndex(*this, index);
  // Cleared before the did-dismiss call, so that callback may show the sheet again.
  visible_ = false;
  removeFromSuperview();
  if (auto own = window_.lock()) own->setHidden(true);
  window_.reset();
  if (d) d->actionSheetDidDismissWithButtonIndex(*this, index);
}

}  // namespace platform::ui

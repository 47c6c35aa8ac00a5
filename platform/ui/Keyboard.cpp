/*
 * Keeps one shared keyboard in step with the first responder, and holds the editing helpers that
 * text inputs share. update() reads the responder's views and height and hands them to move(),
 * which changes the state, places the window and posts the notifications. The state is visible_,
 * height_ and the two views, and frame() is derived from it. The keys go straight to the responder
 * as a TextInput. Ranges in the helpers count UTF-16 units, and are clipped to the text before
 * use.
 */
#include "platform/ui/Keyboard.h"

#include <algorithm>

#include "platform/core/NotificationCenter.h"
#include "platform/core/Testing.h"
#include "platform/core/Timer.h"
#include "platform/ui/Application.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/UiLog.h"
#include "platform/ui/Color.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

namespace platform::ui {

namespace {

// The holder is made once and never deleted, so the keyboard is not destroyed at process exit. A
// reset replaces the keyboard inside it, after which a reference kept from shared() is no longer
// valid.
std::unique_ptr<Keyboard>& keyboardInstance() {
  static std::unique_ptr<Keyboard>* k = [] {
    auto* p = new std::unique_ptr<Keyboard>(std::make_unique<Keyboard>());
    platform::testing::registerSingletonReset("ui.keyboard", [] { keyboardInstance() = std::make_unique<Keyboard>(); });
    return p;
  }();
  return *k;
}

// On a screen 568 high, a keyboard of 216 sits at y 352 when visible and at y 568, just past the
// bottom edge, when hidden.
Rect keyboardFrame(bool visible, double height) {
  Rect screen = Screen::mainScreen().bounds();
  return {0, visible ? screen.height() - height : screen.height(), screen.width(), height};
}

// The keyboard's window: shown and hidden without joining the application's
// windows, so it never becomes key and the lists of windows stay the
// application's own.
class KeyboardWindow : public Window {
 public:
  void setHidden(bool hidden) override { View::setHidden(hidden); }
};

// The desktop keyboard's band: the keys come from the desktop's keyboard,
// so the band holds none; it is opaque in the phone keyboard's grey, with a
// hairline at its top, and it takes the touches that land on it.
constexpr double kKeyboardBandGrey = 210.0 / 255;
constexpr double kKeyboardHairlineGrey = 170.0 / 255;

std::shared_ptr<View> makeKeyboardBand() {
  auto band = View::initWithFrame({});
  band->setBackgroundColor(Color::colorWithRedGreenBlueAlpha(kKeyboardBandGrey, kKeyboardBandGrey + 3.0 / 255,
                                                             kKeyboardBandGrey + 9.0 / 255, 1));
  // It starts with no width and grows with the band, by its autoresizing mask.
  auto hairline = View::initWithFrame({0, 0, 0, 0.5});
  hairline->setBackgroundColor(Color::colorWithWhiteAlpha(kKeyboardHairlineGrey, 1));
  hairline->setAutoresizingMask(kAutoresizingFlexibleWidth);
  band->addSubview(hairline);
  return band;
}

// Null both when there is no first responder and when it takes no text. The raw pointer does not
// keep the responder alive, so it is fetched anew for each use.
TextInput* textInputResponder() {
  auto r = Application::sharedApplication().firstResponder();
  return dynamic_cast<TextInput*>(r.get());
}

}  // namespace

Value valueWithRect(const Rect& r) {
  return Value{{"x", r.x()}, {"y", r.y()}, {"width", r.width()}, {"height", r.height()}};
}

// Each number is read on its own: a value with just "x" set to 5 gives the rectangle 5, 0, 0, 0.
Rect rectValue(const Value& v) {
  if (!v.is_object()) return {};
  auto num = [&](const char* key) {
    auto it = v.find(key);
    return it != v.end() && it->is_number() ? it->get<double>() : 0.0;
  };
  return {num("x"), num("y"), num("width"), num("height")};
}

Keyboard& Keyboard::shared() { return *keyboardInstance(); }

// The "did" notifications still waiting on the delay are keyed by this object and go with it.
Keyboard::~Keyboard() { cancelPreviousPerformRequests(this); }

Rect Keyboard::frame() const { return keyboardFrame(visible_, height_); }

Keyboard::Hold::Hold() { ++shared().holds_; }

// Holds nest: the update comes when the last one ends. When one field resigns and another takes
// over under a hold, the keyboard sees just the second field.
Keyboard::Hold::~Hold() {
  auto& k = shared();
  if (--k.holds_ == 0) k.update();
}

void Keyboard::update() {
  if (holds_ > 0) return;
  auto* input = textInputResponder();
  // Lowering passes the present height on, so the end frame has the size the keyboard had on
  // screen.
  if (input && input->showsKeyboard())
    move(true, input->keyboardHeight(), input->inputView(), input->inputAccessoryView());
  else move(false, height_, nullptr, nullptr);
}

std::shared_ptr<Window> Keyboard::window() const { return visible_ ? window_ : nullptr; }

std::vector<std::shared_ptr<Window>> Keyboard::windowsWithKeyboard(std::vector<std::shared_ptr<Window>> windows) const {
  auto w = window();
  if (!w) return windows;
  // The keyboard goes before the first window above the normal level, or last if there is none:
  // two normal windows and an alert become normal, normal, keyboard, alert.
  auto at = std::find_if(windows.begin(), windows.end(), [](const auto& x) { return x->windowLevel() > kWindowLevelNormal; });
  windows.insert(at, w);
  return windows;
}

// The window at the keyboard's frame, holding what shows in it now.
void Keyboard::placeWindow() {
  if (!visible_) {
    if (window_) window_->setHidden(true);
    if (inputView_ && window_ && inputView_->superview() == window_) inputView_->removeFromSuperview();
    if (accessoryView_ && window_ && accessoryView_->superview() == window_) accessoryView_->removeFromSuperview();
    return;
  }
  if (!window_) window_ = std::make_shared<KeyboardWindow>();
  if (!band_) band_ = makeKeyboardBand();
  const Rect f = frame();
  window_->setFrame(f);
  // Only what shows now stays in the window.
  for (const auto& sub : window_->subviews())
    if (sub != inputView_ && sub != accessoryView_ && sub != band_) sub->removeFromSuperview();
  double top = 0;
  // The accessory keeps its own height and takes the keyboard's width; `top` is where the board
  // below it starts.
  if (accessoryView_) {
    const double h = accessoryView_->frame().height();
    accessoryView_->setFrame({0, 0, f.width(), h});
    if (accessoryView_->superview() != window_) window_->addSubview(accessoryView_);
    top = h;
  }
  // The band stays in band_ when an input view takes its place, ready for the next field without
  // one.
  std::shared_ptr<View> board = inputView_ ? inputView_ : band_;
  if (board != band_) band_->removeFromSuperview();
  else if (inputView_) inputView_->removeFromSuperview();
  // The board fills what the accessory leaves. With a total of 260 and an accessory of 44, it
  // starts at 44 and is 216 high.
  board->setFrame({0, top, f.width(), f.height() - top});
  if (board->superview() != window_) window_->addSubview(board);
  window_->setHidden(false);
}

// The comparison with the old views must come before they are replaced, and the begin frame must
// be read before visible_ and height_ change.
void Keyboard::move(bool visible, double height, const std::shared_ptr<View>& inputView,
                    const std::shared_ptr<View>& accessoryView) {
  // Another input view in place of the keys is a change even at one height.
  bool sameBoard = inputView == inputView_ && accessoryView == accessoryView_;
  // A view that its owner has since put under another parent is left where it is.
  if (!sameBoard) {
    // The views leaving the keyboard go with their old places.
    if (inputView_ && inputView_ != inputView && window_ && inputView_->superview() == window_)
      inputView_->removeFromSuperview();
    if (accessoryView_ && accessoryView_ != accessoryView && window_ && accessoryView_->superview() == window_)
      accessoryView_->removeFromSuperview();
  }
  inputView_ = visible ? inputView : nullptr;
  accessoryView_ = visible ? accessoryView : nullptr;
  // Nothing to announce: still hidden, whatever the height, or shown with the same height and
  // views. A shown keyboard is laid out again all the same, which picks up a changed screen size.
  if (visible == visible_ && (!visible || (height == height_ && sameBoard))) {
    if (visible) placeWindow();
    return;
  }
  // frame() reads the present state, so the same call gives both ends. Growing from 216 to 260 on
  // a screen 568 high goes from y 352 to y 308.
  Rect begin = frame();
  bool wasVisible = visible_;
  visible_ = visible;
  height_ = height;
  Rect end = frame();
  // The window is in its end place before anything is posted, so observers that ask for frame() or
  // window() get the new state.
  placeWindow();
  Value info{{kKeyboardFrameBeginUserInfoKey, valueWithRect(begin)},
             {kKeyboardFrameEndUserInfoKey, valueWithRect(end)},
             {kKeyboardAnimationDurationUserInfoKey, kAnimationDuration},
             {kKeyboardAnimationCurveUserInfoKey, kAnimationCurve}};
  auto& center = NotificationCenter::defaultCenter();
  // A change of height while shown is posted as a new show, as on the phone.
  const char* will = visible ? kKeyboardWillShowNotification : kKeyboardWillHideNotification;
  const char* did = visible ? kKeyboardDidShowNotification : kKeyboardDidHideNotification;
  detail::logDebug(std::string("Keyboard: ") + (visible ? (wasVisible ? "resized" : "shown") : "hidden"));
  // A move made before the last one's delay has run drops its waiting "did" pair; a quick show and
  // hide would otherwise report "did show" after the hide began.
  cancelPreviousPerformRequests(this);
  center.postNotification(kKeyboardWillChangeFrameNotification, {}, info);
  center.postNotification(will, {}, info);
  // The block holds its own copy of the user info, so the "did" pair reports the same frames as
  // the "will" pair.
  performAfterDelay(this, "keyboard", kAnimationDuration, [did, info] {
    auto& c = NotificationCenter::defaultCenter();
    c.postNotification(kKeyboardDidChangeFrameNotification, {}, info);
    c.postNotification(did, {}, info);
  });
}

bool Keyboard::insertText(const std::string& text) {
  auto* input = textInputResponder();
  if (!input) return false;
  input->insertText(text);
  return true;
}

bool Keyboard::deleteBackward() {
  auto* input = textInputResponder();
  if (!input) return false;
  input->deleteBackward();
  return true;
}

bool Keyboard::returnKey() {
  auto* input = textInputResponder();
  if (!input) return false;
  input->pressReturnKey();
  return true;
}

// ---- TextInput ----

TextInput::~TextInput() = default;

// An input that is not the first responder has no say over the keyboard. The cast is needed to
// compare like with like, since the TextInput part of an object may have another address than the
// object itself.
void TextInput::reloadInputViews() {
  auto r = Application::sharedApplication().firstResponder();
  if (dynamic_cast<TextInput*>(r.get()) == this) Keyboard::shared().update();
}

// The accessory adds to the height: one of 44 above the plain band makes 216 + 44 = 260.
double TextInput::keyboardHeight() const {
  double h = inputView_ ? inputView_->frame().height() : Keyboard::kHeight;
  if (accessoryView_) h += accessoryView_->frame().height();
  return h;
}

std::vector<std::string> TextInput::composedCharacters(const std::string& text) {
  return text::composedCharacters(text);
}

// A range that is not found becomes a caret at the end. In a text of length 5, {3, 10} becomes {3,
// 2} and {9, 1} becomes {5, 0}. The length is held against what is left, so location and length
// are never added and cannot overflow.
Range16 TextInput::clipped(const std::string& text, Range16 range) {
  size_t len = text::length16(text);
  if (!range.found()) return {len, 0};
  size_t loc = std::min(range.location, len);
  return {loc, std::min(range.length, len - loc)};
}

// What a backspace removes: the selection if there is one, nothing at the very start, else the
// character before the caret.
Range16 TextInput::deletionRange(const std::string& text, Range16 selection) {
  Range16 sel = clipped(text, selection);
  if (sel.length > 0 || sel.location == 0) return sel;
  // The caret may sit inside a character only if set so; the character
  // before it goes whole either way.
  std::string before = text::substringTo16(text, sel.location);
  // Asking for a prefix one unit short leaves out the whole last character. For "a" and a two-unit
  // emoji with the caret at 3, the prefix is "a", so the range is {1, 2}.
  size_t start = text::length16(text::composedPrefix16(before, text::length16(before) - 1));
  return {start, sel.location - start};
}

// Replacing {1, 3} of "hello" with "ipp" joins "h", "ipp" and "o". By the clipping, a range that
// is not found appends.
std::string TextInput::replacing(const std::string& text, Range16 range, const std::string& with) {
  Range16 r = clipped(text, range);
  return text::substringTo16(text, r.location) + with + text::substringFrom16(text, r.end());
}

// Secure text can be deleted but not copied or cut. Select all is offered while some of the text
// is unselected, and an unknown action is refused.
bool TextInput::canPerformEditAction(const std::string& actionName, const std::string& text, Range16 selection) const {
  Range16 sel = clipped(text, selection);
  if (actionName == "copy:" || actionName == "cut:") return sel.length > 0 && !secure_;
  if (actionName == "delete:") return sel.length > 0;
  if (actionName == "paste:") return Pasteboard::generalPasteboard().string().has_value();
  if (actionName == "selectAll:") return !text.empty() && sel.length < text::length16(text);
  return false;
}

// Checks the action again, so a caller need not ask first. A cut is a copy followed by a delete,
// in that order, and a paste replaces the selection or inserts at the caret.
bool TextInput::performEditAction(const std::string& actionName, const std::string& text, Range16 selection) {
  if (!canPerformEditAction(actionName, text, selection)) return false;
  Range16 sel = clipped(text, selection);
  auto& board = Pasteboard::generalPasteboard();
  if (actionName == "copy:" || actionName == "cut:") board.setString(text::substring16(text, sel));
  if (actionName == "cut:" || actionName == "delete:") replaceRangeWithText(sel, "");
  if (actionName == "paste:") replaceRangeWithText(sel, board.string().value_or(""));
  if (actionName == "selectAll:") setSelectedRange({0, text::length16(text)});
  return true;
}

}  // namespace platform::ui

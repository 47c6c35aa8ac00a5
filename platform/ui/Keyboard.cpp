#include "platform/ui/Keyboard.h"

#include "platform/core/NotificationCenter.h"
#include "platform/core/Testing.h"
#include "platform/core/Timer.h"
#include "platform/ui/Application.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/UiLog.h"
#include "platform/ui/View.h"

namespace platform::ui {

namespace {

std::unique_ptr<Keyboard>& keyboardInstance() {
  static std::unique_ptr<Keyboard>* k = [] {
    auto* p = new std::unique_ptr<Keyboard>(std::make_unique<Keyboard>());
    platform::testing::registerSingletonReset("ui.keyboard", [] { keyboardInstance() = std::make_unique<Keyboard>(); });
    return p;
  }();
  return *k;
}

Rect keyboardFrame(bool visible, double height) {
  Rect screen = Screen::mainScreen().bounds();
  return {0, visible ? screen.height() - height : screen.height(), screen.width(), height};
}

TextInput* textInputResponder() {
  auto r = Application::sharedApplication().firstResponder();
  return dynamic_cast<TextInput*>(r.get());
}

}  // namespace

Value valueWithRect(const Rect& r) {
  return Value{{"x", r.x()}, {"y", r.y()}, {"width", r.width()}, {"height", r.height()}};
}

Rect rectValue(const Value& v) {
  if (!v.is_object()) return {};
  auto num = [&](const char* key) {
    auto it = v.find(key);
    return it != v.end() && it->is_number() ? it->get<double>() : 0.0;
  };
  return {num("x"), num("y"), num("width"), num("height")};
}

Keyboard& Keyboard::shared() { return *keyboardInstance(); }

Keyboard::~Keyboard() { cancelPreviousPerformRequests(this); }

Rect Keyboard::frame() const { return keyboardFrame(visible_, height_); }

Keyboard::Hold::Hold() { ++shared().holds_; }

Keyboard::Hold::~Hold() {
  auto& k = shared();
  if (--k.holds_ == 0) k.update();
}

void Keyboard::update() {
  if (holds_ > 0) return;
  auto* input = textInputResponder();
  if (input && input->showsKeyboard()) move(true, input->keyboardHeight(), input->inputView().get());
  else move(false, height_, nullptr);
}

void Keyboard::move(bool visible, double height, const View* inputView) {
  // Another input view in place of the keys is a change even at one height.
  bool sameBoard = inputView == inputView_;
  inputView_ = inputView;
  if (visible == visible_ && (!visible || (height == height_ && sameBoard))) return;
  Rect begin = frame();
  bool wasVisible = visible_;
  visible_ = visible;
  height_ = height;
  Rect end = frame();
  Value info{{kKeyboardFrameBeginUserInfoKey, valueWithRect(begin)},
             {kKeyboardFrameEndUserInfoKey, valueWithRect(end)},
             {kKeyboardAnimationDurationUserInfoKey, kAnimationDuration},
             {kKeyboardAnimationCurveUserInfoKey, kAnimationCurve}};
  auto& center = NotificationCenter::defaultCenter();
  // A change of height while shown is posted as a new show, as on the phone.
  const char* will = visible ? kKeyboardWillShowNotification : kKeyboardWillHideNotification;
  const char* did = visible ? kKeyboardDidShowNotification : kKeyboardDidHideNotification;
  detail::logDebug(std::string("Keyboard: ") + (visible ? (wasVisible ? "resized" : "shown") : "hidden"));
  cancelPreviousPerformRequests(this);
  center.postNotification(kKeyboardWillChangeFrameNotification, {}, info);
  center.postNotification(will, {}, info);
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

void TextInput::reloadInputViews() {
  auto r = Application::sharedApplication().firstResponder();
  if (dynamic_cast<TextInput*>(r.get()) == this) Keyboard::shared().update();
}

double TextInput::keyboardHeight() const {
  double h = inputView_ ? inputView_->frame().height() : Keyboard::kHeight;
  if (accessoryView_) h += accessoryView_->frame().height();
  return h;
}

std::vector<std::string> TextInput::composedCharacters(const std::string& text) {
  std::vector<std::string> out;
  std::string_view rest = text;
  while (!rest.empty()) {
    size_t total = text::length16(rest), n = 1;
    std::string first;
    while (first.empty() && n <= total) first = text::composedPrefix16(rest, n++);
    if (first.empty()) first = std::string(rest);
    out.push_back(first);
    rest.remove_prefix(first.size());
  }
  return out;
}

Range16 TextInput::clipped(const std::string& text, Range16 range) {
  size_t len = text::length16(text);
  if (!range.found()) return {len, 0};
  size_t loc = std::min(range.location, len);
  return {loc, std::min(range.length, len - loc)};
}

Range16 TextInput::deletionRange(const std::string& text, Range16 selection) {
  Range16 sel = clipped(text, selection);
  if (sel.length > 0 || sel.location == 0) return sel;
  // The caret may sit inside a character only if set so; the character
  // before it goes whole either way.
  std::string before = text::substringTo16(text, sel.location);
  size_t start = text::length16(text::composedPrefix16(before, text::length16(before) - 1));
  return {start, sel.location - start};
}

std::string TextInput::replacing(const std::string& text, Range16 range, const std::string& with) {
  Range16 r = clipped(text, range);
  return text::substringTo16(text, r.location) + with + text::substringFrom16(text, r.end());
}

bool TextInput::canPerformEditAction(const std::string& actionName, const std::string& text, Range16 selection) const {
  Range16 sel = clipped(text, selection);
  if (actionName == "copy:" || actionName == "cut:") return sel.length > 0 && !secure_;
  if (actionName == "delete:") return sel.length > 0;
  if (actionName == "paste:") return Pasteboard::generalPasteboard().string().has_value();
  if (actionName == "selectAll:") return !text.empty() && sel.length < text::length16(text);
  return false;
}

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

/*
 * Builds a grid of twelve buttons and turns their taps into edits on a text receiver. The tag
 * given to each button in loadWithNIB is all that keyboardBtnPressed goes by, so the layout table
 * and the handler must agree on its values. The receiver is held weakly and looked up at each
 * press.
 */
#include "contacts/JXSearchKeyboard.h"

#include "platform/device/SystemSound.h"

#include <string>

using platform::ui::Button;
using platform::ui::ButtonType;
using platform::ui::Color;
using platform::ui::Control;
using platform::ui::Rect;
using platform::ui::View;
using platform::ui::kAutoresizingFlexibleHeight;
using platform::ui::kAutoresizingFlexibleWidth;
using platform::ui::kControlEventTouchUpInside;
using platform::ui::kControlStateNormal;

std::shared_ptr<JXSearchKeyboard> JXSearchKeyboard::initWithFrame(const Rect& frame) {
  auto keypad = std::make_shared<JXSearchKeyboard>();
  keypad->setFrame(frame);
  keypad->setBackgroundColor(Color::clearColor());
  // Comes after setFrame because the key sizes are computed from the bounds.
  keypad->loadWithNIB();
  return keypad;
}

// Walks a copy of the subviews when clearing, since removing a view changes the list being read.
void JXSearchKeyboard::loadWithNIB() {
  // Laid out again, the keypad keeps one set of keys.
  for (const auto& old : std::vector<std::shared_ptr<View>>(subviews())) old->removeFromSuperview();
  keys_.clear();
  auto pad = View::initWithFrame(bounds());
  pad->setAutoresizingMask(kAutoresizingFlexibleWidth | kAutoresizingFlexibleHeight);
  addSubview(pad);
  // Four rows of three: 1 2 3 / 4 5 6 / 7 8 9 / (10) 0 (11 delete).
  static const int layout[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, kNothingKey, 0, kDeleteKey};
  const double w = bounds().width() / 3, h = bounds().height() / 4;
  auto self = selfAs<JXSearchKeyboard>();
  for (int i = 0; i < 12; ++i) {
    auto key = Button::buttonWithType(ButtonType::Custom);
    // Column is i % 3 and row is i / 3: on a 300 x 200 pad the 0 key, at index 10, lands at x 100,
    // y 150.
    key->setFrame({w * (i % 3), h * (i / 3), w, h});
    key->setTag(layout[i]);
    std::string title = layout[i] == kDeleteKey ? "⌫" : layout[i] == kNothingKey ? "" : std::to_string(layout[i]);
    key->setTitleForState(title, kControlStateNormal);
    key->setTitleColorForState(Color::blackColor(), kControlStateNormal);
    key->addTargetActionForControlEvents(self, &JXSearchKeyboard::keyboardBtnPressed, kControlEventTouchUpInside,
                                         "keyboardBtnPressed:");
    pad->addSubview(key);
    keys_.push_back(key);
  }
}

void JXSearchKeyboard::keyboardBtnPressed(Control& key) {
  const int tag = key.tag();
  if (tag == kNothingKey) return;
  // Without a receiver nothing is edited, yet the key still clicks.
  if (auto receiver = delegate()) {
    if (tag == kDeleteKey) receiver->deleteBackward();
    else receiver->insertText(std::to_string(tag));
  }
  platform::device::SystemSound::play(kInputClickSound);
}

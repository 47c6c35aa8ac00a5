#pragma once
// The on-screen keyboard as the system sees it: an editing first responder
// raises it (216 points, or its input view's height), resigning lowers it,
// and each move is posted as the phone posts it, with the begin and end
// frames in screen coordinates, the duration 0.25 and the curve 7 in the
// user info. The keys reach the first responder through here.
#include "platform/core/Value.h"
#include "platform/ui/Geometry.h"

#include <memory>
#include <string>
#include <vector>

namespace platform::ui {

class View;
class Window;

inline constexpr const char* kKeyboardWillShowNotification = "UIKeyboardWillShowNotification";
inline constexpr const char* kKeyboardDidShowNotification = "UIKeyboardDidShowNotification";
inline constexpr const char* kKeyboardWillHideNotification = "UIKeyboardWillHideNotification";
inline constexpr const char* kKeyboardDidHideNotification = "UIKeyboardDidHideNotification";
inline constexpr const char* kKeyboardWillChangeFrameNotification = "UIKeyboardWillChangeFrameNotification";
inline constexpr const char* kKeyboardDidChangeFrameNotification = "UIKeyboardDidChangeFrameNotification";
inline constexpr const char* kKeyboardFrameBeginUserInfoKey = "UIKeyboardFrameBeginUserInfoKey";
inline constexpr const char* kKeyboardFrameEndUserInfoKey = "UIKeyboardFrameEndUserInfoKey";
inline constexpr const char* kKeyboardAnimationDurationUserInfoKey = "UIKeyboardAnimationDurationUserInfoKey";
inline constexpr const char* kKeyboardAnimationCurveUserInfoKey = "UIKeyboardAnimationCurveUserInfoKey";

// A rectangle in user info: {"x", "y", "width", "height"}.
Value valueWithRect(const Rect& r);
// A missing or malformed value reads as the zero rectangle.
Rect rectValue(const Value& v);

class Keyboard {
 public:
  static Keyboard& shared();

  static constexpr double kHeight = 216;
  static constexpr double kAnimationDuration = 0.25;
  static constexpr int kAnimationCurve = 7;

  bool isVisible() const { return visible_; }
  // In screen coordinates; below the screen while hidden.
  Rect frame() const;

  // Raises, resizes or lowers the keyboard for the current first responder.
  void update();
  // Holds updates while the first responder changes hands, so that moving
  // from one field to another does not lower and raise the keyboard.
  class Hold {
   public:
    Hold();
    ~Hold();
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;
  };

  // The keys, sent to the first responder when it takes text; false when
  // nothing does.
  static bool insertText(const std::string& text);
  static bool deleteBackward();
  static bool returnKey();

  // The keyboard on screen: a window of its own at the keyboard's frame,
  // above the application's normal windows and below status-bar and alert
  // windows, holding the first responder's input view (with its accessory
  // above it), or else the desktop keyboard's plain band, which takes the
  // touches that fall on it: nothing under the keyboard shows through it
  // or is reached through it. Not one of the application's windows (it is
  // never key); nullptr while the keyboard is down.
  std::shared_ptr<Window> window() const;
  // `windows` (back to front, as the application lists them) with the
  // keyboard's window in its place: what the display draws and touches
  // reach.
  std::vector<std::shared_ptr<Window>> windowsWithKeyboard(std::vector<std::shared_ptr<Window>> windows) const;

  ~Keyboard();

 private:
  void move(bool visible, double height, const std::shared_ptr<View>& inputView,
            const std::shared_ptr<View>& accessoryView);
  void placeWindow();
  int holds_ = 0;
  // The input view shown in place of the keys, and the view above them.
  std::shared_ptr<View> inputView_, accessoryView_;
  std::shared_ptr<Window> window_;
  std::shared_ptr<View> band_;
  bool visible_ = false;
  double height_ = kHeight;
};

}  // namespace platform::ui

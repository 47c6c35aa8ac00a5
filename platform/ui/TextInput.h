#pragma once
// The one input path of editable text: the keys (insert, delete backward,
// return) reach the first responder through it, whether they come from the
// desktop keyboard or from typeText. Ranges and the selection are in UTF-16
// units; deleting backward removes one whole composed character.
#include "platform/core/Text.h"

#include <memory>
#include <string>
#include <vector>

namespace platform::ui {

class View;
using text::Range16;

// The phone's numbers.
enum class KeyboardType {
  Default = 0,
  ASCIICapable = 1,
  NumbersAndPunctuation = 2,
  URL = 3,
  NumberPad = 4,
  PhonePad = 5,
  NamePhonePad = 6,
  EmailAddress = 7,
  DecimalPad = 8,
  Twitter = 9,
  WebSearch = 10,
};
enum class ReturnKeyType { Default = 0, Go = 1, Google = 2, Join = 3, Next = 4, Route = 5, Search = 6, Send = 7, Yahoo = 8, Done = 9, EmergencyCall = 10 };
enum class TextAutocorrectionType { Default = 0, No = 1, Yes = 2 };
enum class TextAutocapitalizationType { None = 0, Words = 1, Sentences = 2, AllCharacters = 3 };
enum class KeyboardAppearance { Default = 0, Dark = 1, Light = 2 };

class TextInput {
 public:
  virtual ~TextInput();

  // ---- the keys ----
  virtual bool hasText() const = 0;
  // At the selection, after the delegate's check.
  virtual void insertText(const std::string& text) = 0;
  // The selection, else the composed character before the caret.
  virtual void deleteBackward() = 0;
  // A field asks its delegate; a text view inserts a line feed.
  virtual void pressReturnKey() = 0;
  // Replaces through the delegate's check; false when refused.
  virtual bool replaceRangeWithText(Range16 range, const std::string& text) = 0;
  virtual Range16 selectedRange() const = 0;
  virtual void setSelectedRange(Range16 range) = 0;
  // Whether an editing first responder raises the keyboard.
  virtual bool showsKeyboard() const { return true; }

  // The text cut into composed characters (what one key or one backspace is).
  static std::vector<std::string> composedCharacters(const std::string& text);

  // ---- traits ----
  KeyboardType keyboardType() const { return keyboardType_; }
  void setKeyboardType(KeyboardType t) { keyboardType_ = t; }
  ReturnKeyType returnKeyType() const { return returnKeyType_; }
  void setReturnKeyType(ReturnKeyType t) { returnKeyType_ = t; }
  TextAutocorrectionType autocorrectionType() const { return autocorrection_; }
  void setAutocorrectionType(TextAutocorrectionType t) { autocorrection_ = t; }
  TextAutocapitalizationType autocapitalizationType() const { return autocapitalization_; }
  void setAutocapitalizationType(TextAutocapitalizationType t) { autocapitalization_ = t; }
  KeyboardAppearance keyboardAppearance() const { return appearance_; }
  void setKeyboardAppearance(KeyboardAppearance a) { appearance_ = a; }
  bool enablesReturnKeyAutomatically() const { return returnAutomatically_; }
  void setEnablesReturnKeyAutomatically(bool e) { returnAutomatically_ = e; }
  bool isSecureTextEntry() const { return secure_; }
  virtual void setSecureTextEntry(bool s) { secure_ = s; }

  // A view shown in place of the keyboard (its height counts), and one above it.
  const std::shared_ptr<View>& inputView() const { return inputView_; }
  void setInputView(std::shared_ptr<View> v) { inputView_ = std::move(v); }
  const std::shared_ptr<View>& inputAccessoryView() const { return accessoryView_; }
  void setInputAccessoryView(std::shared_ptr<View> v) { accessoryView_ = std::move(v); }
  // Applies changed input views to a shown keyboard.
  void reloadInputViews();
  // 216 points, or the input view's height, plus the accessory's.
  double keyboardHeight() const;

 protected:
  // The range one backspace removes.
  static Range16 deletionRange(const std::string& text, Range16 selection);
  // `range` clipped to the text.
  static Range16 clipped(const std::string& text, Range16 range);
  static std::string replacing(const std::string& text, Range16 range, const std::string& with);
  // The standard edit actions on `text` with `selection`, shared by fields
  // and text views.
  bool canPerformEditAction(const std::string& actionName, const std::string& text, Range16 selection) const;
  bool performEditAction(const std::string& actionName, const std::string& text, Range16 selection);

 private:
  KeyboardType keyboardType_ = KeyboardType::Default;
  ReturnKeyType returnKeyType_ = ReturnKeyType::Default;
  TextAutocorrectionType autocorrection_ = TextAutocorrectionType::Default;
  TextAutocapitalizationType autocapitalization_ = TextAutocapitalizationType::Sentences;
  KeyboardAppearance appearance_ = KeyboardAppearance::Default;
  bool returnAutomatically_ = false;
  bool secure_ = false;
  std::shared_ptr<View> inputView_, accessoryView_;
};

}  // namespace platform::ui

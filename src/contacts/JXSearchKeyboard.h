#pragma once
// A digit keypad for the person search: keys 0 to 9 insert their digit into
// the text receiver, key 11 deletes backwards, key 10 does nothing; every
// key but 10 plays the device's input click. No screen shows it yet.
#include "platform/ui/Button.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/View.h"

#include <memory>
#include <vector>

class JXSearchKeyboard : public platform::ui::View {
 public:
  static constexpr int kNothingKey = 10;
  static constexpr int kDeleteKey = 11;
  // The device's keyboard click.
  static constexpr unsigned kInputClickSound = 1104;

  static std::shared_ptr<JXSearchKeyboard> initWithFrame(const platform::ui::Rect& frame);
  // Lays out the twelve keys (tags 0 to 11) as the keypad's only subview.
  void loadWithNIB();
  void keyboardBtnPressed(platform::ui::Control& key);

  const std::shared_ptr<platform::ui::TextField>& textField() const { return textField_; }
  void setTextField(std::shared_ptr<platform::ui::TextField> field) { textField_ = std::move(field); }
  std::shared_ptr<platform::ui::TextInput> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<platform::ui::TextInput> d) { delegate_ = std::move(d); }
  const std::vector<std::shared_ptr<platform::ui::Button>>& keys() const { return keys_; }

 private:
  std::shared_ptr<platform::ui::TextField> textField_;
  std::weak_ptr<platform::ui::TextInput> delegate_;
  std::vector<std::shared_ptr<platform::ui::Button>> keys_;
};

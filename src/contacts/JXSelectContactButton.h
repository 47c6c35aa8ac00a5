#pragma once
// One chosen address-book contact in the contacts strip: its name on a
// light, blue-bordered button.
#include "contacts/JXAddressBookModel.h"
#include "platform/ui/Button.h"

class JXSelectContactButton : public platform::ui::Button {
 public:
  static std::shared_ptr<JXSelectContactButton> buttonWithType(platform::ui::ButtonType type);
  const std::shared_ptr<JXAddressBookModel>& contact() const { return contact_; }
  void setContact(std::shared_ptr<JXAddressBookModel> contact);

 private:
  std::shared_ptr<JXAddressBookModel> contact_;
};

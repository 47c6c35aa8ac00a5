#include "contacts/JXMAILHandle.h"

#include "platform/ui/Application.h"

std::shared_ptr<JXMAILHandle> JXMAILHandle::sharedMAILHandle() {
  static const auto handle = std::make_shared<JXMAILHandle>();
  return handle;
}

void JXMAILHandle::mailWithEmailAddress(const std::string& address) {
  if (address.empty()) return;
  platform::ui::Application::sharedApplication().openURL("mailto:" + address);
}

#pragma once
// What the shell asks of the messaging module's root controller. The module
// registers its class under the name "iBrenx"; the shell makes a new one for
// each "message:" or "group:" navigation.
#include "platform/core/ClassRegistry.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>
#include <vector>

class ModuleRoot : public platform::ui::ViewController {
 public:
  static constexpr const char* kClassName = "iBrenx";

  // The shell controller that presented the module.
  virtual void setBackViewC(std::shared_ptr<platform::ui::ViewController> controller) = 0;
  // Opens a chat with the persons of these account names.
  virtual void getUserIdsByuserNameArry(const std::vector<std::string>& userNames) = 0;
};

using ModuleRootRegistry = platform::ClassRegistry<ModuleRoot>;

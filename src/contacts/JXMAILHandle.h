#pragma once
// The one mail hand-off of the module: a mail address becomes a "mailto:"
// request to the system, made from the screen that asked.
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>

class JXMAILHandle {
 public:
  static std::shared_ptr<JXMAILHandle> sharedMAILHandle();

  std::shared_ptr<platform::ui::ViewController> controller() const { return controller_.lock(); }
  void setController(std::weak_ptr<platform::ui::ViewController> c) { controller_ = std::move(c); }
  // An empty address does nothing.
  void mailWithEmailAddress(const std::string& address);

 private:
  std::weak_ptr<platform::ui::ViewController> controller_;
};

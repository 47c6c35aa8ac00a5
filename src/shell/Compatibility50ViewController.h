#pragma once
// The plain root controller of the shell's window.
#include "platform/ui/ViewController.h"

class Compatibility50ViewController : public platform::ui::ViewController {
 public:
  static std::shared_ptr<Compatibility50ViewController> init() {
    return std::make_shared<Compatibility50ViewController>();
  }
  // The older per-orientation query: yes for every orientation (the
  // application's own answer keeps the interface portrait).
  bool shouldAutorotateToInterfaceOrientation(platform::ui::InterfaceOrientation) const { return true; }
};

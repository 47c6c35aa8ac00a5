#pragma once
// The module's answers to what the layers below it ask of app-wide state
// (foundation/AppWideState.h), under the names the module gives them.
#include "foundation/AppWideState.h"

class ModuleAppWideState : public AppWideState {
 public:
  std::shared_ptr<platform::ui::Window> window() override;
  std::shared_ptr<platform::ui::ViewController> topViewController() override;
  void setExtendedLayout(const std::shared_ptr<platform::ui::ViewController>& controller) override;
  void signOut() override;
  void startInitialize() override;
  bool canUseT9Search() override;
  bool isFirstInitializing() override;

  // Registers the module's state; the module controller does so at start.
  static bool registerModule();
};

#pragma once
// The fixture of the module frame tests: the widget fixture plus the module
// window reset between tests.
#include "toolkit/ToolkitTest.h"

#include "module/DIVadovOduZedorida.h"
#include "platform/ui/ViewController.h"

#include <memory>

class ModuleFrameTest : public ToolkitTest {
 protected:
  void TearDown() override {
    if (auto w = DIVadovOduZedorida::getAppDelegate()->window()) {
      w->setRootViewController(nullptr);
      w->setHidden(true);
    }
    ToolkitTest::TearDown();
  }
  // The module window, shown and key, with `root` as its root.
  std::shared_ptr<platform::ui::Window> showModuleWindow(const std::shared_ptr<platform::ui::ViewController>& root) {
    auto w = DIVadovOduZedorida::getAppDelegate()->window();
    w->makeKeyAndVisible();
    w->setRootViewController(root);
    return w;
  }
};

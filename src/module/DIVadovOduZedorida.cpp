#include "module/DIVadovOduZedorida.h"

#include "foundation/UIDevice+Additions.h"
#include "lorvist_common/tool/ResettableShared.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

using namespace platform::ui;

namespace {
std::function<void(const ViewController&)>& observer() {
  static std::function<void(const ViewController&)> fn;
  return fn;
}
}  // namespace

std::shared_ptr<DIVadovOduZedorida> DIVadovOduZedorida::getAppDelegate() {
  static ResettableShared<DIVadovOduZedorida> instance("DIVadovOduZedorida");
  return instance.get([] {
    auto d = std::make_shared<DIVadovOduZedorida>();
    d->window_ = Window::initWithFrame(Screen::mainScreen().bounds());
    return d;
  });
}

void DIVadovOduZedorida::setExtendedLayout(const std::shared_ptr<ViewController>& viewController) {
  if (!viewController) return;
  if (auto& fn = observer()) fn(*viewController);
  // Before system 7 controllers have no extended-layout setting.
  if (!UIDevice_Additions::isAboveiOSVersion(7.0f)) return;
  viewController->setEdgesForExtendedLayout(kRectEdgeNone);
  if (auto nav = viewController->navigationController()) nav->navigationBar()->setTranslucent(false);
  // The platform's tab bar is always drawn opaque.
}

namespace DIVadovOduZedorida_testing {
void setExtendedLayoutObserver(std::function<void(const ViewController&)> fn) { observer() = std::move(fn); }
}  // namespace DIVadovOduZedorida_testing

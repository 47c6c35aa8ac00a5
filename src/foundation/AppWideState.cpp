#include "foundation/AppWideState.h"

#include "foundation/UIDevice+Additions.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewController.h"

#include <mutex>

namespace {

struct AppWideStateSlot {
  std::mutex mutex;
  std::shared_ptr<AppWideState> state;
};

// Made on first use, so a registration from a static initialiser finds it.
AppWideStateSlot& appWideStateSlot() {
  static AppWideStateSlot* slot = new AppWideStateSlot;
  return *slot;
}

}  // namespace

std::shared_ptr<AppWideState> AppWideState::current() {
  auto& slot = appWideStateSlot();
  std::lock_guard lock(slot.mutex);
  if (!slot.state) slot.state = std::make_shared<AppWideState>();
  return slot.state;
}

void AppWideState::registerState(std::shared_ptr<AppWideState> state) {
  auto& slot = appWideStateSlot();
  std::lock_guard lock(slot.mutex);
  slot.state = std::move(state);
}

void AppWideState::applyExtendedLayout(const std::shared_ptr<platform::ui::ViewController>& controller) {
  if (!controller) return;
  // Before system 7 controllers have no extended-layout setting.
  if (!UIDevice_Additions::isAboveiOSVersion(7.0f)) return;
  controller->setEdgesForExtendedLayout(platform::ui::kRectEdgeNone);
  if (auto nav = controller->navigationController()) nav->navigationBar()->setTranslucent(false);
  // The platform's tab bar is always drawn opaque.
}

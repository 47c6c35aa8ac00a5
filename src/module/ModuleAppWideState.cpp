#include "module/ModuleAppWideState.h"

#include "module/DIVadovOduZedorida.h"
#include "module/JXInitializationManager.h"
#include "module/QZDefaultViewControllerContext.h"
#include "module/QZDudizGlobals.h"

std::shared_ptr<platform::ui::Window> ModuleAppWideState::window() {
  return DIVadovOduZedorida::getAppDelegate()->window();
}

std::shared_ptr<platform::ui::ViewController> ModuleAppWideState::topViewController() {
  return QZDefaultViewControllerContext::defaultViewControllerContext()->topViewController();
}

void ModuleAppWideState::setExtendedLayout(const std::shared_ptr<platform::ui::ViewController>& controller) {
  DIVadovOduZedorida::setExtendedLayout(controller);
}

void ModuleAppWideState::signOut() { QZDudizGlobals::defaultDudizGlobals()->signOut(); }

void ModuleAppWideState::startInitialize() {
  JXInitializationManager::sharedInitializationManager()->startInitializeCompletionBlockFailedBlock(nullptr, nullptr);
}

bool ModuleAppWideState::canUseT9Search() {
  return JXInitializationManager::sharedInitializationManager()->canUseT9Search();
}

bool ModuleAppWideState::isFirstInitializing() {
  return JXInitializationManager::sharedInitializationManager()->isFirstInitializing();
}

bool ModuleAppWideState::registerModule() {
  AppWideState::registerState(std::make_shared<ModuleAppWideState>());
  return true;
}

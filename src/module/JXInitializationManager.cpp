#include "module/JXInitializationManager.h"

std::shared_ptr<JXInitializationManager> JXInitializationManager::sharedInitializationManager() {
  static const std::shared_ptr<JXInitializationManager> shared = std::make_shared<JXInitializationManager>();
  return shared;
}

void JXInitializationManager::startInitializeCompletionBlockFailedBlock(const std::function<void()>&,
                                                                        const std::function<void()>&) {}

/*
 * Keeps the shared manager and answers from JXSetting's t9UpdateTime whether the person search may
 * be used. canUseT9Search and clearInitializationFlag work on that one stored text, so clearing it
 * turns the search off at once.
 */
#include "module/JXInitializationManager.h"

#include "lorvist/Utils/JXSetting.h"
#include "lorvist_common/tool/ResettableShared.h"
#include "platform/core/AppHome.h"
#include "platform/core/Path.h"

std::shared_ptr<JXInitializationManager> JXInitializationManager::sharedInitializationManager() {
  // The slot is allocated once and never deleted, so it outlives static destruction at exit.
  static auto* slot = new ResettableShared<JXInitializationManager>("JXInitializationManager");
  return slot->get([] {
    auto manager = std::make_shared<JXInitializationManager>();
    manager->dataFilePath_ = platform::path::append(platform::AppHome::documents(), kDataFileName);
    return manager;
  });
}

void JXInitializationManager::startInitializeCompletionBlockFailedBlock(const std::function<void()>&,
                                                                        const std::function<void()>&) {}

bool JXInitializationManager::canUseT9Search() const { return !JXSetting::sharedSetting()->t9UpdateTime.empty(); }

void JXInitializationManager::clearInitializationFlag() {
  auto setting = JXSetting::sharedSetting();
  // With nothing stored there is no change to save. Once cleared, readAnswer counts any non-empty
  // address book time as newer.
  if (setting->t9UpdateTime.empty()) return;
  setting->t9UpdateTime.clear();
  (void)setting->saveSetting();
}

void setJXInitializationManagerFirstInitializing(bool running) {
  JXInitializationManager::sharedInitializationManager()->firstInitializing_ = running;
}

void JXInitializationManager_testing::setFirstInitializing(bool running) { setJXInitializationManagerFirstInitializing(running); }

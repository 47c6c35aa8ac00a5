#include "auth/JXOpenConfig.h"

#include "lorvist_common/tool/ResettableShared.h"

std::shared_ptr<JXOpenConfig> JXOpenConfig::sharedConfig() {
  static auto* slot = new ResettableShared<JXOpenConfig>("JXOpenConfig");
  return slot->get([] { return std::make_shared<JXOpenConfig>(); });
}

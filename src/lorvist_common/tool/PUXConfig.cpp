#include "lorvist_common/tool/PUXConfig.h"

#include "lorvist_common/net/UserDataModel.h"

std::shared_ptr<PUXConfig> PUXConfig::sharedConfig() {
  static const std::shared_ptr<PUXConfig> shared = std::make_shared<PUXConfig>();
  return shared;
}

#include "lorvist_common/tool/PUXSetting.h"

std::shared_ptr<PUXSetting> PUXSetting::sharedSetting() {
  static const std::shared_ptr<PUXSetting> shared = std::make_shared<PUXSetting>();
  return shared;
}

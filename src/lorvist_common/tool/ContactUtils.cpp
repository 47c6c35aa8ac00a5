#include "lorvist_common/tool/ContactUtils.h"

#include "lorvist_common/net/UserDataModel.h"
#include "lorvist_common/tool/PUXConfig.h"
#include "lorvist_common/tool/PUXFileManager.h"
#include "platform/core/Log.h"
#include "platform/core/Path.h"

#include <filesystem>
#include <system_error>

namespace {

constexpr const char* kRecordFolder = "speechs";
constexpr const char* kTempFolder = "temp";

std::optional<std::string> createdFolderIn(const std::optional<std::string>& parent, const std::string& name) {
  if (!parent) return std::nullopt;
  std::string path = platform::path::append(*parent, name);
  std::error_code ignored;
  std::filesystem::create_directories(path, ignored);
  return path;
}

std::optional<std::string> currentUserPath() {
  const auto& user = PUXConfig::sharedConfig()->user();
  if (!user) return std::nullopt;
  return PUXFileManager::currentUserPathWithOpenId(user->openId().value_or(""));
}

}  // namespace

std::optional<std::string> ContactUtils::recordPath() { return createdFolderIn(currentUserPath(), kRecordFolder); }

std::optional<std::string> ContactUtils::recordTempFilePath() { return createdFolderIn(recordPath(), kTempFolder); }

std::optional<std::string> ContactUtils::recordFilePathWithGroupId(const std::string& groupId) {
  if (!platform::path::isSafeComponent(groupId)) {
    platform::log::error("ContactUtils", "refused a voice folder for an unsafe conversation id");
    return std::nullopt;
  }
  return createdFolderIn(recordPath(), groupId);
}

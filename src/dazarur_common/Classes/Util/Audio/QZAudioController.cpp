#include "dazarur_common/Classes/Util/Audio/QZAudioController.h"

#include "foundation/QZUtility.h"
#include "platform/core/FileManager.h"
#include "platform/core/Log.h"
#include "platform/core/Path.h"

namespace {
constexpr const char* kAudioControllerTag = "QZAudioController";
}

std::shared_ptr<QZAudioController> QZAudioController::sharedInstance() {
  static const auto instance = std::make_shared<QZAudioController>();
  return instance;
}

std::optional<std::string> QZAudioController::voicePathForFileId(const std::optional<std::string>& fileId) {
  if (!fileId || !platform::path::isSafeComponent(*fileId + kVoiceExtension)) return std::nullopt;
  auto folder =
      QZUtility::defaultUtility()->searchDirectoryInDomainMaskNeedCreate(kVoiceFolderCode, QZUtility::kCachesArea, true);
  if (!folder) return std::nullopt;
  return platform::path::append(*folder, *fileId + kVoiceExtension);
}

void QZAudioController::didSendAudioWithPathAsAttachment(const std::optional<std::string>& path,
                                                         const std::optional<std::string>& fileId) {
  auto destination = voicePathForFileId(fileId);
  if (!path || !destination || !platform::FileManager::fileExistsAtPath(*path)) return;
  if (platform::FileManager::fileExistsAtPath(*destination)) (void)platform::FileManager::removeItemAtPath(*destination);
  if (!platform::FileManager::moveItemAtPath(*path, *destination))
    platform::log::info(kAudioControllerTag, "the sent voice file was not moved");
}

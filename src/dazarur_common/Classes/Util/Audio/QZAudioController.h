#pragma once
// The voice side of the direct messages: where a sent voice file goes.
#include <memory>
#include <optional>
#include <string>

class QZAudioController {
 public:
  static constexpr unsigned kVoiceFolderCode = 23;
  static constexpr const char* kVoiceExtension = ".amr";

  static std::shared_ptr<QZAudioController> sharedInstance();

  // Moves a sent voice file to the voice cache under the server's file id;
  // nothing when the id is no plain file name.
  void didSendAudioWithPathAsAttachment(const std::optional<std::string>& path, const std::optional<std::string>& fileId);
  // "<voice folder>/<file id>.amr"; nothing without a folder or a plain id.
  static std::optional<std::string> voicePathForFileId(const std::optional<std::string>& fileId);
};

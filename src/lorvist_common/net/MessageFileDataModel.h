#pragma once
// Parameters of a file message (type 8; also picture files and picture expressions).
#include "lorvist_common/net/PUXBaseDataModel.h"

class MessageFileDataModel : public PUXBaseDataModel {
 public:
  static constexpr const char* kMissingExt = "null";

  static std::shared_ptr<MessageFileDataModel> init();
  static std::shared_ptr<MessageFileDataModel> initWithDictionary(const platform::Value& dict);

  // "file_id", "name", "uploadDate", "size", "ext" with the current values, for forwarding.
  platform::Value dictionaryFromMessageFileDataModel() const;

  PUX_PROPERTY(std::string, appId, setAppId);
  PUX_PROPERTY(std::string, appName, setAppName);
  PUX_PROPERTY(std::string, file_id, setFile_id);
  PUX_PROPERTY(std::string, name, setName);
  PUX_PROPERTY(std::string, uploadDate, setUploadDate);
  // Bytes, as decimal text.
  PUX_PROPERTY(std::string, size, setSize);
  // Without dots; "null" when the answer has none.
  PUX_PROPERTY(std::string, ext, setExt);
  // Set by the chat screen for a picture expression ("original"); never read from the answer.
  PUX_PROPERTY(std::optional<std::string>, emojiType, setEmojiType);
};

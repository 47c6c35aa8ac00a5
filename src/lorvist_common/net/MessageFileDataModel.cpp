/*
 * Converts between a file message's dictionary and its record, normalising size to text and the
 * extension to a form without dots.
 */
#include "lorvist_common/net/MessageFileDataModel.h"

#include <algorithm>

using namespace PUXRecordReading;

std::shared_ptr<MessageFileDataModel> MessageFileDataModel::init() { return std::make_shared<MessageFileDataModel>(); }

std::shared_ptr<MessageFileDataModel> MessageFileDataModel::initWithDictionary(const platform::Value& dict) {
  auto file = init();
  if (!dictionaryOf(dict)) return file;
  applyText(dict, "appId", file->appId());
  applyText(dict, "appName", file->appName());
  applyText(dict, "file_id", file->file_id());
  applyText(dict, "name", file->name());
  applyText(dict, "uploadDate", file->uploadDate());
  // A number 2048 and the text "2048" both end as "2048"; other kinds leave size empty.
  if (const Value* size = presentValue(dict, "size"); size && (size->is_string() || size->is_number())) {
    file->setSize(platform::textOf(*size));
  }
  if (const Value* ext = presentValue(dict, "ext"); ext && ext->is_string()) {
    std::string bare = ext->get<std::string>();
    // Removes every dot, not just a leading one: ".tar.gz" becomes "targz".
    std::erase(bare, '.');
    file->setExt(std::move(bare));
  } else {
    // Applies to an absent or non-text extension. Non-dictionary input returned earlier, so there
    // ext is empty instead.
    file->setExt(kMissingExt);
  }
  return file;
}

// Leaves out appId, appName and emojiType. Size goes out as text, which the reader accepts again.
platform::Value MessageFileDataModel::dictionaryFromMessageFileDataModel() const {
  return platform::Value::object({{"file_id", file_id()},
                                  {"name", name()},
                                  {"uploadDate", uploadDate()},
                                  {"size", size()},
                                  {"ext", ext()}});
}

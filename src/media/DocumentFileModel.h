#pragma once
// One document as the document service's lists return it.
#include "platform/core/Date.h"
#include "platform/core/Value.h"

#include <memory>
#include <optional>
#include <string>

class FileModel;

class DocumentFileModel {
 public:
  using Text = std::optional<std::string>;

  static constexpr const char* kDateFormat = "yyyy-MM-dd HH:mm";

  static std::shared_ptr<DocumentFileModel> init() { return std::make_shared<DocumentFileModel>(); }
  // Every key read null-safe; anything not a dictionary leaves every
  // property empty (and no date).
  static std::shared_ptr<DocumentFileModel> initWithDictionaryFormType(const platform::Value& dict, int fromType);
  static std::shared_ptr<DocumentFileModel> initWithDictionary(const platform::Value& dict) {
    return initWithDictionaryFormType(dict, 0);
  }

  // The file-message form the chat sends: "file_id", "name", "size",
  // "ext", "uploadDate"; a missing value leaves its key out.
  platform::Value dictionaryFromFileModel() const;
  // The record the file screens take ("id", "fileName", "uploadDate",
  // "fileExt", "length").
  std::shared_ptr<FileModel> fileModel() const;
  // "yyyy-MM-dd HH:mm" in the device's time zone; "" without a date.
  std::string timeText() const;
  // A text value of the service's records: the text, or a number's decimal
  // form; missing, null and other kinds are no text.
  static Text textForKey(const platform::Value& dict, const char* key);

  Text ownerName, ownerId, networkId, contentType, type, fileId, pkId, userId;
  // Kept whole: a document of 4 GiB or more is not sent as an empty one.
  unsigned long long length = 0;
  bool isDeleted = false;
  Text fileName, fileExt;
  std::optional<platform::Date> time;
  int fromType = 0;
};

/*
 * Turns a record of the document service into typed fields, and those fields into the two forms
 * other code takes. Reading goes through textForKey(), which lets ids arrive as text or as
 * numbers. Both output forms share timeText() for the date and write the length as decimal text.
 */
#include "media/DocumentFileModel.h"

#include "foundation/NSDictionary+QZ_Additions.h"
#include "media/FileModel.h"
#include "platform/core/DateFormatter.h"

// A text property: the text itself, or a number's decimal form; other
// kinds are no text.
std::optional<std::string> DocumentFileModel::textForKey(const platform::Value& dict, const char* key) {
  const platform::Value* v = NSDictionary_QZ_Additions::stringForKey(dict, key);
  if (!v) return std::nullopt;
  if (v->is_string()) return v->get<std::string>();
  // Has to come before the signed test, which also accepts unsigned numbers: a value above the
  // signed 64-bit maximum would otherwise turn negative.
  if (v->is_number_unsigned()) return std::to_string(v->get<unsigned long long>());
  if (v->is_number_integer()) return std::to_string(v->get<long long>());
  if (v->is_number_float()) return v->dump();
  return std::nullopt;
}

std::shared_ptr<DocumentFileModel> DocumentFileModel::initWithDictionaryFormType(const platform::Value& dict,
                                                                                 int fromType) {
  namespace D = NSDictionary_QZ_Additions;
  auto doc = init();
  // Returns before fromType is stored, so a record made from anything but a dictionary keeps 0
  // there.
  if (!dict.is_object()) return doc;
  doc->fromType = fromType;
  doc->ownerName = textForKey(dict, "ownerName");
  doc->ownerId = textForKey(dict, "ownerId");
  doc->networkId = textForKey(dict, "networkId");
  doc->contentType = textForKey(dict, "contentType");
  doc->type = textForKey(dict, "type");
  doc->fileId = textForKey(dict, "fileId");
  doc->pkId = textForKey(dict, "id");
  doc->userId = textForKey(dict, "userId");
  doc->length = D::uint64ForKey(dict, "length");
  doc->isDeleted = D::boolForKey(dict, "delete");
  doc->fileName = textForKey(dict, "fileName");
  doc->fileExt = textForKey(dict, "fileExt");
  // The service counts in milliseconds and the date in seconds: 1500 becomes 1.5.
  doc->time = platform::Date::dateWithTimeIntervalSince1970(D::doubleForKey(dict, "time") / 1000.0);
  return doc;
}

std::string DocumentFileModel::timeText() const {
  if (!time) return {};
  platform::DateFormatter formatter(kDateFormat);
  return formatter.stringFromDate(*time);
}

platform::Value DocumentFileModel::dictionaryFromFileModel() const {
  platform::Value out = platform::Value::object();
  if (fileId) out["file_id"] = *fileId;
  if (fileName) out["name"] = *fileName;
  // Written even when the length is 0, unlike the optional entries around it.
  out["size"] = std::to_string(length);
  if (fileExt) out["ext"] = *fileExt;
  if (time) out["uploadDate"] = timeText();
  return out;
}

// Builds the dictionary that FileModel::initWithDictionary() reads, so the keys here must match
// the ones it looks up. FileModel::sizeValue() later parses the length text back into a number.
std::shared_ptr<FileModel> DocumentFileModel::fileModel() const {
  platform::Value dict = platform::Value::object();
  if (fileId) dict["id"] = *fileId;
  if (fileName) dict["fileName"] = *fileName;
  if (time) dict["uploadDate"] = timeText();
  if (fileExt) dict["fileExt"] = *fileExt;
  dict["length"] = std::to_string(length);
  return FileModel::initWithDictionary(dict);
}

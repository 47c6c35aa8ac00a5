// Feeds bytes to the readers of the document service's records and to what
// the file screens make of them: the document, folder and file records (the
// value and each element of a list, or of a "data" list), their size texts
// and file kinds, the file message they become, and the bytes as a text
// file through both decoding orders.
#include "FuzzSupport.h"
#include "media/DocumentFileModel.h"
#include "media/FileModel.h"
#include "media/FoldModel.h"
#include "media/JXFilePreviewViewController.h"
#include "media/JXFileUtils.h"
#include "media/QZProgressModalViewController.h"

#include <cstddef>
#include <cstdint>

namespace {
void cloudDocumentsRead(const platform::Value& item) {
  auto doc = DocumentFileModel::initWithDictionary(item);
  (void)doc->dictionaryFromFileModel();
  auto file = doc->fileModel();
  (void)JXFileUtils::fileSize(file->size());
  (void)JXFileUtils::fileTypeWithExtNeedBig(file->ext(), true);
  (void)JXFileUtils::canOpenFile(file->ext());
  auto direct = FileModel::initWithDictionary(item);
  (void)JXFileUtils::fileSize(direct->size());
  (void)direct->localPath();
  (void)FoldModel::initWithDictionary(item);
  if (item.is_object())
    for (const auto& [key, value] : item.items()) (void)JXFileUtils::fileSize(value);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::startPlatform();
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  (void)QZProgressModalViewController::decodeText(bytes);
  (void)JXFilePreviewViewController::decodeText(bytes);
  (void)JXFileUtils::fileSize(platform::Value(bytes));
  auto parsed = platform::json::parse(bytes);
  if (!parsed) return 0;
  cloudDocumentsRead(*parsed);
  const platform::Value* lists[] = {&*parsed, parsed->is_object() && parsed->contains("data") ? &(*parsed)["data"] : nullptr};
  for (const platform::Value* list : lists)
    if (list && list->is_array())
      for (const auto& item : *list) cloudDocumentsRead(item);
  return 0;
}

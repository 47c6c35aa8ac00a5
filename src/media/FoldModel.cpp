/*
 * Reads one folder record, using the document model's text reader so that numeric ids become text
 * as well.
 */
#include "media/FoldModel.h"

#include "foundation/NSDictionary+QZ_Additions.h"
#include "media/DocumentFileModel.h"

std::shared_ptr<FoldModel> FoldModel::initWithDictionary(const platform::Value& dict) {
  auto fold = init();
  if (!dict.is_object()) return fold;
  fold->foldId = DocumentFileModel::textForKey(dict, "id");
  fold->name = DocumentFileModel::textForKey(dict, "boxName");
  fold->fatherId = DocumentFileModel::textForKey(dict, "fatherId");
  // Copied whole with no check of its kind.
  if (auto v = NSDictionary_QZ_Additions::objectNotNSNullForKey(dict, "fileIds")) fold->fileIds = *v;
  return fold;
}

#pragma once
// One folder (document box) of the document service.
#include "platform/core/Value.h"

#include <memory>
#include <optional>
#include <string>

class FoldModel {
 public:
  using Text = std::optional<std::string>;

  static std::shared_ptr<FoldModel> init() { return std::make_shared<FoldModel>(); }
  // From "id", "boxName", "fatherId" and "fileIds"; a key that is missing or
  // null is left out, anything not a dictionary leaves the record empty.
  static std::shared_ptr<FoldModel> initWithDictionary(const platform::Value& dict);

  Text foldId, name, fatherId;
  platform::Value fileIds;  // as the service sent it; the screens do not read it
};

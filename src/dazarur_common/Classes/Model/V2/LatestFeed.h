#pragma once
// The latest item of an inbox entry.
#include "platform/core/Value.h"

#include <memory>

class QZUser;

class LatestFeed {
 public:
  using Value = platform::Value;
  static std::shared_ptr<LatestFeed> init() { return std::make_shared<LatestFeed>(); }
  static std::shared_ptr<LatestFeed> modelObjectWithDictionary(const Value& dict) { return initWithDictionary(dict); }
  // A value that is not a map gives an empty feed.
  static std::shared_ptr<LatestFeed> initWithDictionary(const Value& dict);
  static Value objectOrNilForKeyFromDictionary(const std::string& key, const Value& dict);

  Value content;
  std::shared_ptr<QZUser> senderUser;
  Value refId, subtype, type, groupId, repliederName, repliederId;

  // The seven texts under their keys; the sender is not part of it.
  Value dictionaryRepresentation() const;
  std::string description() const;
};

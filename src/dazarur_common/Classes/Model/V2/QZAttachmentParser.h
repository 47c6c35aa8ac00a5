#pragma once
#include "dazarur_common/Classes/Model/V2/QZBaseParser.h"

class QZAttachment;

class QZAttachmentParser : public QZBaseParser {
 public:
  using Attachments = std::vector<std::shared_ptr<QZAttachment>>;
  // Nothing for a null, empty or non-list value; one attachment per element.
  std::shared_ptr<Attachments> parseObjectId(const platform::Value& attachments, const std::string& objectId) const;
};

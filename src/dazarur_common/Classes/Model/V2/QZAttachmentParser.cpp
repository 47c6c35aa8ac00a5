/*
 * Turns a list of file maps into attachments in the same order, all tied to one owner.
 */
#include "dazarur_common/Classes/Model/V2/QZAttachmentParser.h"

#include "dazarur_common/Classes/Model/V2/QZAttachment.h"

std::shared_ptr<QZAttachmentParser::Attachments> QZAttachmentParser::parseObjectId(const platform::Value& attachments,
                                                                                  const std::string& objectId) const {
  if (!attachments.is_array() || attachments.empty()) return nullptr;
  auto list = std::make_shared<Attachments>();
  for (const auto& item : attachments) {
    auto a = QZAttachment::init();
    // The answer spells this key "fileName", unlike the member.
    a->fileId = textForKey(item, "fileId");
    a->filename = textForKey(item, "fileName");
    a->contentType = textForKey(item, "contentType");
    a->url = textForKey(item, "url");
    a->fileSize = int64ForKey(item, "fileSize");
    // The owner's id comes from the caller and is not looked up in the item.
    a->objectId = objectId;
    list->push_back(a);
  }
  return list;
}

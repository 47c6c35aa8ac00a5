#include "dazarur_common/Classes/Model/V2/QZDMMessageParser.h"

#include "dazarur_common/Classes/Model/V2/QZCompositeImageSource.h"
#include "dazarur_common/Classes/Model/V2/QZDMMessage.h"
#include "dazarur_common/Classes/Model/V2/QZImageSource.h"
#include "dazarur_common/Classes/Model/V2/QZRecordReading.h"
#include "dazarur_common/Classes/Model/V2/QZUserParser.h"
#include "platform/core/Format.h"

using namespace QZRecordReading;

namespace {
constexpr const char* kJoinedKey = "DM_SYSTEM_MESSAGE_%@_%@_JOINED_SESSION";
}  // namespace

std::shared_ptr<QZDMMessage> QZDMMessageParser::parseAsDMMessage(const Value& dict) const {
  if (!dict.is_object() || dict.empty()) return nullptr;
  auto m = QZDMMessage::init();
  m->messageId = text(dict, "id");
  m->isSystemMessage = flag(dict, "system");
  m->threadId = text(dict, "thread_id");
  m->unread = flag(dict, "unread");
  m->latitude = floatNumber(dict, "latitude");
  m->longitude = floatNumber(dict, "longitude");
  m->address = text(dict, "address");
  Text body = text(dict, "text");
  if (m->isSystemMessage)
    body = platform::format(localized(kJoinedKey), {text(dict, "sender_screen_name"), body});
  m->message = body;
  m->messageState = QZDMMessage::kStateDelivered;
  m->createdAt = ascSeconds(dict, "created_at", false);
  auto users = parserWithClass<QZUserParser>();
  if (const Value& s = object(dict, "sender"); !s.is_null()) m->sender = users->parseAsSimple(s);
  if (const Value& r = object(dict, "recipient"); !r.is_null()) m->recipient = users->parseAsSimple(r);
  _parseExtraSourceTo(dict, m);
  return m;
}

std::shared_ptr<QZDMMessageParser::Messages> QZDMMessageParser::parseAsDMMessageList(const Value& list) const {
  if (!list.is_array() || list.empty()) return nullptr;
  auto messages = std::make_shared<Messages>();
  messages->reserve(list.size());
  for (const auto& item : list)
    if (auto m = parseAsDMMessage(item)) messages->push_back(std::move(m));
  return messages;
}

void QZDMMessageParser::_parseExtraSourceTo(const Value& dict, const std::shared_ptr<QZDMMessage>& message) const {
  auto pictures = parseAsCompositeImageSource(object(dict, "pictures"));
  if (pictures && pictures->hasImageSource()) {
    pictures->entity = message;
    message->compositeImageSource = pictures;
    message->extraSourceMask |= QZDMMessage::kMaskPictures;
    if (pictures->imageSources())
      for (const auto& source : *pictures->imageSources())
        if (source) source->entityId = message->messageId.value_or("");
  }
  auto files = parseAsAttachmentsObjectId(object(dict, "attachment"), message->messageId.value_or(""));
  if (files) {
    message->attachments = files;
    message->extraSourceMask |= QZDMMessage::kMaskAttachments;
  }
}

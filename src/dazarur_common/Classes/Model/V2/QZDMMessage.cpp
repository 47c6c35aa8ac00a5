#include "dazarur_common/Classes/Model/V2/QZDMMessage.h"

#include "dazarur_common/Classes/Model/V2/QZAttachment.h"
#include "dazarur_common/Classes/Model/V2/QZCompositeImageSource.h"
#include "foundation/NSDate+QZ_Additions.h"
#include "platform/core/Text.h"

#include <algorithm>

namespace {
constexpr const char* kAudioExtension = ".amr";
constexpr double kTimeStampGap = 300;
}  // namespace

const QZDMMessage::Text& QZDMMessage::timestamp() {
  if (!timestamp_) timestamp_ = NSDate_QZ_Additions::formatMonthOrDaySince1970(createdAt);
  return timestamp_;
}

std::string QZDMMessage::formatedCreateAt() const {
  return NSDate_QZ_Additions::formatRelativeTime(platform::Date(createdAt));
}

bool QZDMMessage::hasAudio() const {
  if (!attachments || attachments->size() != 1 || !attachments->front()) return false;
  const auto& a = *attachments->front();
  return platform::text::hasSuffix(a.filename, kAudioExtension) || platform::text::hasSuffix(a.url, kAudioExtension);
}

bool QZDMMessage::hasPicture() const {
  return compositeImageSource && compositeImageSource->imageSources() && !compositeImageSource->imageSources()->empty();
}

bool QZDMMessage::shouldDisplayTimeStamp(const Messages& messages) const {
  auto it = std::find_if(messages.begin(), messages.end(), [this](const auto& m) { return m.get() == this; });
  if (it == messages.end() || it == messages.begin()) return true;
  const auto& previous = *std::prev(it);
  return previous && createdAt - previous->createdAt > kTimeStampGap;
}

void QZDMMessage::setMessageState(int state) {
  if (state == messageState) return;
  const int old = messageState;
  messageState = state;
  didChangeValueForKey("messageState", old, state);
}

std::any QZDMMessage::valueForKey(const std::string& key) const {
  if (key == "messageState") return messageState;
  return {};
}

void QZDMMessage::poulatedByMessage(QZDMMessage& other) {
  messageId = other.messageId;
  message = other.message;
  isSystemMessage = other.isSystemMessage;
  setMessageState(other.messageState);
  unread = other.unread;
  latitude = other.latitude;
  longitude = other.longitude;
  address = other.address;
  compositeImageSource = other.compositeImageSource;
  if (compositeImageSource) compositeImageSource->entity = weak_from_this();
  attachments = other.attachments;
  sender = other.sender;
  recipient = other.recipient;
  extraSourceMask = other.extraSourceMask;
  threadId = other.threadId;
  needTimestamp = other.needTimestamp;
  bubbleRect = other.bubbleRect;
  timestamp_ = other.timestamp();
}

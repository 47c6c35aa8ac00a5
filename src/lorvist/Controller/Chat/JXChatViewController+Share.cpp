// Messages that do not come from typing: content forwarded into the
// conversation, picture expressions and pictures from the pickers. Each is a
// record of the user's, written now, handed to the send path.
#include "dazarur_common/Classes/Views/QZExpressionManager.h"
#include "lorvist/Controller/Chat/JXChatViewController.h"
#include "lorvist_common/net/MessageFileDataModel.h"
#include "lorvist_common/net/MessageParamDataModel.h"
#include "media/PixvaneCache.h"
#include "media/PixvaneManager.h"
#include "platform/core/Date.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/core/Text.h"
#include "platform/ui/Image.h"
#include "web/JXForwardDataModel.h"

#include <cstdio>

namespace {

// Turns content that was not typed into outgoing chat messages. sendForwardedContent picks a share
// sender by the type of forward_, while an expression comes in through its own method. The senders
// follow one pattern: build a record with ownRecordWithTypeContent, fill in what the type needs,
// append it to recordsList_ and call sendWithRecord. Length, parameters and cached pictures are
// therefore set before that last call.
constexpr const char* kChatShareTag = "JXChatViewController";
constexpr const char* kChatShareFileFormat = "[分享文件]:%@";
constexpr const char* kChatSharePictureContent = "[图片]";
constexpr const char* kChatShareEmojiType = "original";
constexpr const char* kChatShareEmojiExt = "png";

// Counts UTF-16 units, not UTF-8 bytes: "[ab]" gives 4, a common Chinese character gives 1 instead
// of 3, and a character outside the basic plane gives 2.
int chatShareLength16(const std::string& s) { return static_cast<int>(platform::text::toUtf16(s).size()); }

std::optional<platform::URL> chatShareUrl(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  return platform::URL::URLWithString(*text);
}

}  // namespace

// Starts from a text record and overrides type and direction, so the other fields keep what a text
// gets. A caller whose type needs another length or parameter sets it afterwards.
std::shared_ptr<RecordDataModel> JXChatViewController::ownRecordWithTypeContent(int type, const std::string& content) const {
  auto record = textRecordWithContent(content);
  record->setMsgType(type);
  record->setMsgDirection(1);
  return record;
}

void JXChatViewController::sendShareFile(const platform::Value& file) {
  const platform::Value* name = platform::find(file, "name");
  // A missing or non-string name becomes an empty string, so the file is still sent and its
  // content ends at the colon.
  const std::string text = platform::format(kChatShareFileFormat, {name && name->is_string() ? name->get<std::string>() : std::string()});
  auto record = ownRecordWithTypeContent(RecordDataModel::kFile, text);
  record->setParam(MessageParamDataModel::initWithDictionaryType(file, RecordDataModel::kFile));
  recordsList_.push_back(record);
  sendWithRecord(record);
}

void JXChatViewController::sendShareMessage(const std::shared_ptr<JXForwardDataModel>& forward) {
  if (!forward) return;
  auto record = ownRecordWithTypeContent(RecordDataModel::kText, forward->contentString());
  recordsList_.push_back(record);
  sendWithRecord(record);
}

void JXChatViewController::sendSharePicture(const std::shared_ptr<JXForwardDataModel>& forward) {
  if (!forward) return;
  auto manager = PixvaneManager::sharedManager();
  auto thumbnail = manager->diskImageForURL(chatShareUrl(forward->thumbnailUrl()));
  auto original = manager->diskImageForURLOptions(chatShareUrl(forward->originalUrl()), 4);
  auto record = ownRecordWithTypeContent(RecordDataModel::kPicture, kChatSharePictureContent);
  // The length is the byte count of the original encoded as JPEG at 0.5, or 0 when the original is
  // not found or does not encode. The message goes out in either case.
  const auto jpeg = original ? platform::ui::JPEGRepresentation(original, 0.5) : std::nullopt;
  record->setMsgLen(jpeg ? static_cast<int>(jpeg->length()) : 0);
  recordsList_.push_back(record);
  // The keys are taken from the new record, so the forwarded images are stored under this
  // message's own keys before sendWithRecord runs. Either image may be missing without holding
  // back the other.
  const PictureKeys keys = pictureKeysOfRecord(*record);
  auto cache = manager->imageCache();
  if (thumbnail && keys.thumbnail) cache->storeImageForKey(thumbnail, *keys.thumbnail);
  if (original && keys.screen) cache->storeImageForKey(original, *keys.screen);
  sendWithRecord(record);
}

void JXChatViewController::sendShareNew(const std::shared_ptr<JXForwardDataModel>& forward) {
  if (!forward) return;
  auto record = ownRecordWithTypeContent(RecordDataModel::kShareLink, "");
  record->setMsgLen(0);
  recordsList_.push_back(record);
  reloadData();
  sendWithRecord(record);
}

void JXChatViewController::sendEmojiFileWithExpressionCodeExpresstionType(const std::string& code, unsigned type) {
  const std::string fileId = QZExpressionManager::fileIdOfExpressionCodeExpresstionType(code, type).value_or("");
  const std::string name = QZExpressionManager::fileNameOfExpressionCodeExpresstionType(code, type).value_or("");
  char uploadDate[32];
  // "%.f" rounds to whole seconds, so 1700000000.6 becomes "1700000001".
  std::snprintf(uploadDate, sizeof uploadDate, "%.f", platform::Date::now().timeIntervalSince1970());
  double bytes = 0;
  // The size is that of the image encoded again as PNG. It stays 0 when the code has no file name
  // or the image does not encode; 2048 bytes are written as "2048.00".
  if (!name.empty())
    if (auto png = platform::ui::PNGRepresentation(platform::ui::Image::imageNamed(name))) bytes = static_cast<double>(png->length());
  char size[32];
  std::snprintf(size, sizeof size, "%.2f", bytes);
  const platform::Value dict = {{"name", name}, {"ext", kChatShareEmojiExt}, {"uploadDate", uploadDate},
                                {"size", size}, {"file_id", fileId}, {"emojiType", kChatShareEmojiType}};
  auto record = ownRecordWithTypeContent(RecordDataModel::kFile, "[" + code + "]");
  record->setMsgLen(chatShareLength16(record->content()));
  record->setParam(MessageParamDataModel::initWithDictionaryType(dict, RecordDataModel::kFile));
  record->setStrEmojiType(std::string(kChatShareEmojiType));
  recordsList_.push_back(record);
  sendWithRecord(record);
}

void JXChatViewController::sendForwardedContent() {
  if (!forward_) return;
  switch (forward_->forwardType()) {
    case JXForwardDataModel::kFile:
      // The cast also yields nothing for a null paramObject, so a missing object and one of
      // another type both end in the log line.
      if (auto file = std::dynamic_pointer_cast<MessageFileDataModel>(forward_->paramObject()))
        sendShareFile(file->dictionaryFromMessageFileDataModel());
      else
        platform::log::info(kChatShareTag, "a forwarded file without its file record is dropped");
      break;
    case JXForwardDataModel::kText: sendShareMessage(forward_); break;
    case JXForwardDataModel::kPicture: sendSharePicture(forward_); break;
    case JXForwardDataModel::kNews: sendShareNew(forward_); break;
    default: break;
  }
}

/*
 * Reads a chat message from a server dictionary and works out, from its kind, where its voice file
 * or picture is. The path and URL methods compute their result anew at each call from msgType,
 * msgId, groupId and the file parameter, and give nothing when the kind does not fit or an id they
 * check is no plain path component. The reader does not fill groupId; whoever builds the record
 * must set it, or the voice file is looked for only in the temporary folder.
 */
#include "lorvist_common/net/RecordDataModel.h"

#include "dazarur_common/Classes/Services/Model/QZDudizServicesContext.h"
#include "lorvist_common/net/MessageFileDataModel.h"
#include "lorvist_common/net/PersonSimpleDataModel.h"
#include "lorvist_common/tool/ContactUtils.h"
#include "lorvist_common/tool/PUXSetting.h"
#include "lorvist/Utils/JXDataBaseDao.h"
#include "media/JXFileUtils.h"
#include "platform/core/Log.h"
#include "platform/core/Path.h"
#include "platform/core/Text.h"

#include <filesystem>
#include <system_error>

using namespace PUXRecordReading;

namespace {

constexpr const char* kImageAction = "/rxLite/convers/httpGetImage.action";
constexpr const char* kFileServerPath = "/microblog/filesvr/";

// The error_code overload makes a folder that cannot be read count as "no file" instead of
// throwing. A directory of that name does not count either.
std::optional<std::string> existingFile(const std::optional<std::string>& folder, const std::string& name) {
  if (!folder) return std::nullopt;
  std::string path = platform::path::append(*folder, name);
  std::error_code ignored;
  if (std::filesystem::is_regular_file(path, ignored)) return path;
  return std::nullopt;
}

std::string escaped(const std::string& component) {
  return platform::text::percentEncode(component, platform::text::kQueryValueAllowed);
}

// Null both without a parameter and when the parameter object is of another kind, so callers need
// one check.
std::shared_ptr<MessageFileDataModel> fileParamOf(const RecordDataModel& record) {
  return record.param() ? std::dynamic_pointer_cast<MessageFileDataModel>(record.param()->paramObject()) : nullptr;
}

}  // namespace

std::shared_ptr<RecordDataModel> RecordDataModel::init() { return std::make_shared<RecordDataModel>(); }

std::shared_ptr<RecordDataModel> RecordDataModel::initWithDictionary(const platform::Value& dict) {
  auto record = init();
  // Input that is no dictionary still gives a record, with its defaults, never null.
  if (!dictionaryOf(dict)) return record;
  applyText(dict, "fromUserId", record->fromUserId());
  applyText(dict, "sendTime", record->sendTime());
  applyText(dict, "msgId", record->msgId());
  applyInt(dict, "msgType", record->msgType());
  applyInt(dict, "status", record->status());
  applyInt(dict, "msgLen", record->msgLen());
  applyText(dict, "content", record->content());
  applyInt(dict, "direction", record->msgDirection());
  applyText(dict, "nickname", record->nickname());
  applyText(dict, "todoStatus", record->todoStatus());
  applyText(dict, "clientMsgId", record->clientMsgId());

  const Value* param = presentValue(dict, "param");
  // A "param" of another type, such as a string, is skipped and param() stays null.
  if (param && param->is_object()) {
    applyInt(*param, "notifyType", record->iNotifyType());
    applyText(*param, "notifyDesc", record->strNotifyDesc());
    applyText(*param, "emojiType", record->strEmojiType());
    // msgType has to be read by now, because it tells the parameter's reader which kind to expect.
    record->setParam(MessageParamDataModel::initWithDictionaryType(*param, record->msgType()));
  }
  return record;
}

std::optional<std::string> RecordDataModel::jxFilePath() const {
  if (msgType() != kVoice || msgId().empty()) return std::nullopt;
  // The id names a file: one that could step out of the folder is refused.
  if (!platform::path::isSafeComponent(msgId())) {
    platform::log::error("RecordDataModel", "refused a voice file path for an unsafe message id");
    return std::nullopt;
  }
  const std::string fileName = msgId() + kVoiceFileExtension;
  // The conversation's folder is tried first, so a file there wins over one of the same name in
  // the temporary folder.
  if (!groupId().empty()) {
    if (auto path = existingFile(ContactUtils::recordFilePathWithGroupId(groupId()), fileName)) return path;
  }
  return existingFile(ContactUtils::recordTempFilePath(), fileName);
}

std::optional<std::string> RecordDataModel::pictureUrlWithWidthHeight(int width, int height) const {
  if (msgType() == kPicture) {
    // Negative sizes go out as 0, so -1 by -1 asks for the same picture as 0 by 0.
    return PUXSetting::sharedSetting()->url() + kImageAction + "?msgId=" + escaped(msgId()) +
           "&width=" + std::to_string(width < 0 ? 0 : width) + "&height=" + std::to_string(height < 0 ? 0 : height);
  }
  if (msgType() == kFile) {
    auto file = fileParamOf(*this);
    // A file that is not a photo by its extension has no picture URL.
    if (!file || !JXFileUtils::isPhotoExt(file->ext())) return std::nullopt;
    // The id is a path segment: "." or ".." would name another folder of the server.
    if (!platform::path::isSafeComponent(file->file_id())) {
      platform::log::error("RecordDataModel", "refused a picture URL for an unsafe file id");
      return std::nullopt;
    }
    // The height plays no part for a file; a positive width such as 90 ends the URL in a bare "?".
    const char* size = width == 0 ? "?big" : width < 0 ? "?original" : "?";
    return QZDudizServicesContext::defaultContext()->serverBaseURL() + kFileServerPath + escaped(file->file_id()) +
           size;
  }
  return std::nullopt;
}

// Follows the same kinds as pictureUrlWithWidthHeight but does not check the file id, so YES does
// not promise a URL.
bool RecordDataModel::isPicture() const {
  if (msgType() == kPicture) return true;
  if (msgType() != kFile) return false;
  auto file = fileParamOf(*this);
  return file && JXFileUtils::isPhotoExt(file->ext());
}

std::optional<std::string> RecordDataModel::username() const {
  auto person = JXDataBaseDao::sharedDatabaseDaoInstance()->queryPersonWithPersonId(fromUserId());
  if (!person) return std::nullopt;
  return person->personName();
}

bool RecordDataModel::isEqual(const PUXBaseDataModel* other) const {
  // The cast gives null for a null argument or another model type, and the answer is then NO. Only
  // the message id is compared, so records that differ in content or status can be equal.
  auto* record = dynamic_cast<const RecordDataModel*>(other);
  return record && record->msgId() == msgId();
}

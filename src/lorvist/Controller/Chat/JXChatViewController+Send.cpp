// The send path of the chat screen: the echo row, the hand-over to the
// message sender and what its answer changes.
//
// A record's request state, in words:
//   1 sending  - set by whoever built the record (sendBtnClick, the pickers,
//                resendRecord); sendWithRecordImage stores it as the echo.
//   0 sent     - applySendAnswer on a success: the echo row is swapped for a
//                row under the server's id in one store transaction; when
//                the swap fails the row keeps the client id, at state 0.
//                The same (takeSendAnswer) when the server's copy took the
//                echo row's place by another way before the answer came:
//                takeServerCopy at the list's sync, or applySendAnswer on a
//                failure that finds the copy in the store. A failure after
//                that changes nothing.
//   2 failed   - applySendAnswer on any failure, or at once when a picture
//                has no bytes to send or the store refuses the echo (then
//                nothing is sent); resendRecord moves it back to 1. A
//                failure for a message whose row the store no longer holds
//                and no copy took (the user deleted it) leaves the list.
#include "lorvist/Controller/Chat/BubbleTableViewCell.h"
#include "lorvist/Controller/Chat/JXChatViewController.h"
#include "lorvist/Utils/JXDataBaseDao.h"
#include "lorvist_common/net/QZMessageHandler.h"
#include "lorvist_common/tool/ContactUtils.h"
#include "lorvist_common/net/UserDataModel.h"
#include "lorvist_common/tool/PUXConfig.h"
#include "media/PixvaneCache.h"
#include "media/PixvaneManager.h"
#include "platform/core/DateFormatter.h"
#include "platform/core/Log.h"
#include "platform/core/Text.h"
#include "platform/device/SystemSound.h"
#include "platform/ui/Image.h"

#include <algorithm>

namespace {

constexpr const char* kChatSendTag = "JXChatViewController";
constexpr const char* kChatSendTimeFormat = "yyyy-MM-dd HH:mm:ss";

// Spaces and tabs only: nothing worth sending (line breaks are content).
bool chatSendIsBlank(const std::string& text) {
  return text.find_first_not_of(" \t") == std::string::npos;
}

bool chatSendIsSendable(int type) {
  return type == RecordDataModel::kText || type == RecordDataModel::kVoice || type == RecordDataModel::kPicture ||
         type == RecordDataModel::kFile;
}

// A server's copy as the answer of the send it is a copy of; what the copy
// leaves out stays as the device had it.
JXChatViewController::SendAnswer chatSendAnswerOfCopy(const RecordDataModel& record, const std::string& msgId,
                                              const std::string& groupId, const std::string& sendTime) {
  return {groupId.empty() ? record.groupId() : groupId, msgId, sendTime.empty() ? record.sendTime() : sendTime, 0};
}

std::optional<platform::URL> chatSendUrl(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  return platform::URL::URLWithString(*text);
}

}  // namespace

std::shared_ptr<RecordDataModel> JXChatViewController::textRecordWithContent(const std::string& text) const {
  auto record = RecordDataModel::init();
  record->setGroupId(group_ ? group_->groupId() : std::string());
  record->setMsgType(RecordDataModel::kText);
  record->setSendTime(platform::DateFormatter(kChatSendTimeFormat).stringFromDate(platform::Date::now()));
  auto user = PUXConfig::sharedConfig()->user();
  record->setFromUserId(user ? user->userId().value_or("") : std::string());
  record->setStatus(1);
  record->setContent(text);
  record->setMsgRequestState(RecordDataModel::kRequestInProgress);
  record->setMsgId(ContactUtils::uuid());
  record->setNickname(kSelfNickname);
  record->setMsgLen(static_cast<int>(platform::text::toUtf16(text).size()));
  return record;
}

void JXChatViewController::sendBtnClick() {
  if (!contentView_) return;
  const std::string text = contentView_->text();
  if (chatSendIsBlank(text)) return;
  auto record = textRecordWithContent(text);
  recordsList_.push_back(record);
  sendWithRecord(record);
  // A message the store would not take was not sent: the user keeps the text.
  if (!isListed(record)) return;
  contentView_->setText("");
  changeTextViewFrame(*contentView_);
}

void JXChatViewController::sendWithRecord(const std::shared_ptr<RecordDataModel>& record) {
  sendWithRecordImage(record, nullptr);
}

void JXChatViewController::resendRecord(const std::shared_ptr<RecordDataModel>& record) {
  if (!record || record->msgRequestState() != RecordDataModel::kRequestFailed) return;
  record->setMsgRequestState(RecordDataModel::kRequestInProgress);
  sendWithRecord(record);
}

int JXChatViewController::rowOfTableView(const std::string& msgId) const {
  for (int i = static_cast<int>(bubbleArray_.size()) - 1; i >= 0; --i)
    if (bubbleArray_[static_cast<size_t>(i)]->record && bubbleArray_[static_cast<size_t>(i)]->record->msgId() == msgId)
      return i;
  return -1;
}

std::optional<std::string> JXChatViewController::storePublicId() const { return publicId(); }

std::optional<platform::Data> JXChatViewController::payloadOfRecord(const RecordDataModel& record) const {
  if (record.msgType() == RecordDataModel::kVoice) {
    // A kept voice file is already encoded and scrambled (the resend case).
    if (auto path = record.jxFilePath()) return platform::Data::dataWithContentsOfFile(*path);
    return std::nullopt;
  }
  if (record.msgType() != RecordDataModel::kPicture) return platform::Data();
  auto manager = PixvaneManager::sharedManager();
  auto cache = manager->imageCache();
  const auto url = chatSendUrl(record.originalPictureUrl());
  std::optional<platform::Data> encoded;
  if (auto key = manager->cacheKeyForURLImageScale(url, isSendingEmoji_ ? 0 : 4)) {
    if (auto image = cache->imageFromMemoryCacheForKey(*key))
      encoded = isSendingEmoji_ ? platform::ui::PNGRepresentation(image) : platform::ui::JPEGRepresentation(image, 1.0);
  }
  if (!encoded) {
    if (auto key = manager->cacheKeyForURLImageScale(url, 4))
      if (auto image = cache->imageFromDiskCacheForKey(*key)) encoded = platform::ui::JPEGRepresentation(image, 1.0);
  }
  if (!encoded || encoded->empty()) return std::nullopt;
  return ContactUtils::scrambleData(*encoded);
}

void JXChatViewController::sendWithRecordImage(const std::shared_ptr<RecordDataModel>& record,
                                               const std::shared_ptr<platform::ui::Image>&) {
  if (!record || !chatSendIsSendable(record->msgType())) return;
  // A fresh take has no voice file yet: it is encoded first, off main.
  if (record->msgType() == RecordDataModel::kVoice && !record->jxFilePath()) {
    encodeVoiceThenSend(record);
    return;
  }
  sendWithRecordPayload(record, payloadOfRecord(*record));
}

void JXChatViewController::sendWithRecordPayload(const std::shared_ptr<RecordDataModel>& record,
                                                 std::optional<platform::Data> payload) {
  std::optional<std::string> toUserId;
  if (group_ && group_->groupId().empty()) toUserId = firstParticipantId();
  auto message = QZMessageModel::init();
  message->groupId = group_ ? group_->groupId() : std::string();
  message->toUserId = toUserId.value_or("");
  message->content = record->content();
  message->publicId = pubAccount_ ? pubAccount_->publicId().value_or("") : std::string();
  message->messageType = record->msgType();
  message->messageLength = record->msgLen();
  message->clientMessageId = record->msgId();
  message->param = record->param() && record->param()->paramString() ? *record->param()->paramString() : std::string();
  auto dao = JXDataBaseDao::sharedDatabaseDaoInstance();
  if (!payload) {
    // Sending nothing would give the others an empty picture: it fails here.
    platform::log::error(kChatSendTag, "no bytes to send for message " + record->msgId());
    record->setMsgRequestState(RecordDataModel::kRequestFailed);
  }
  message->sendData = payload.value_or(platform::Data());
  if (!dao->insertRecordToUserIdNeedUpdateGroupPublicId(record, toUserId, true, storePublicId())) {
    // Nothing goes out that the store does not hold: a send that fails or
    // is cut off later would leave no trace of it. A resend stays failed;
    // a new message leaves the list (a typed text stays in the input).
    platform::log::error(kChatSendTag, "the echo of message " + record->msgId() + " could not be stored: not sent");
    record->setMsgRequestState(RecordDataModel::kRequestFailed);
    tellMessageNotStored();
    if (rowOfTableView(record->msgId()) >= 0) showNewestRecord(record);
    else recordsList_.erase(std::remove(recordsList_.begin(), recordsList_.end(), record), recordsList_.end());
    return;
  }
  if (payload) {
    // The block keeps the screen, the record and the recipient until it has run.
    auto me = self();
    const std::optional<std::string> voiceFile = record->jxFilePath();
    QZMessageHandler::messageHandler()->sendMessageChatModeBlock(
        message, chatMode_,
        [me, record, toUserId, voiceFile, sent = *payload](const std::shared_ptr<QZMessageModel>&,
                                                            const std::shared_ptr<PUXResultDataModel>& result) {
          me->applySendAnswer(record, toUserId, result);
          me->keepVoiceFileAfterAnswer(*record, voiceFile, sent);
        });
  }
  showNewestRecord(record);
  scrollToLastBubble(true);
  if (contentView_) {
    contentView_->setText("");
    changeTextViewFrame(*contentView_);
  }
}

bool JXChatViewController::isListed(const std::shared_ptr<RecordDataModel>& record) const {
  return std::find(recordsList_.begin(), recordsList_.end(), record) != recordsList_.end();
}

void JXChatViewController::tellMessageNotStored() {
  auto box = progressHud();
  if (!box) return;
  box->setMode(platform::ui::ProgressHudMode::Text);
  box->setLabelText(kMessageNotStored);
  if (!box->superview()) view()->addSubview(box);
  box->show(true);
  box->hideAfterDelay(true, kMessageNotStoredSeconds);
}

std::optional<JXChatViewController::SendAnswer> JXChatViewController::sendAnswerOfResult(const PUXResultDataModel& result) {
  if (!result.success()) return std::nullopt;
  const platform::Value& data = result.data();
  if (!data.is_object()) return std::nullopt;
  auto text = [&](const char* key) {
    const platform::Value* v = platform::find(data, key);
    return v && v->is_string() ? v->get<std::string>() : std::string();
  };
  SendAnswer answer;
  answer.msgId = text("msgId");
  if (answer.msgId.empty()) return std::nullopt;
  answer.groupId = text("groupId");
  answer.sendTime = text("sendTime");
  if (const platform::Value* n = platform::find(data, "unreadUserCount")) {
    if (n->is_number_integer()) answer.unreadUserCount = static_cast<int>(n->get<long long>());
    else if (n->is_number()) answer.unreadUserCount = static_cast<int>(n->get<double>());
    else if (n->is_string()) answer.unreadUserCount = std::atoi(n->get_ref<const std::string&>().c_str());
  }
  return answer;
}

JXChatViewController::PictureKeys JXChatViewController::pictureKeysOfRecord(const RecordDataModel& record) {
  if (record.msgType() != RecordDataModel::kPicture) return {};
  return {record.thumbnailPictureUrl(),
          PixvaneManager::sharedManager()->cacheKeyForURLImageScale(chatSendUrl(record.originalPictureUrl()), 4)};
}

void JXChatViewController::moveCachedPictures(const PictureKeys& from, const PictureKeys& to) {
  auto cache = PixvaneManager::sharedManager()->imageCache();
  auto move = [cache](const std::optional<std::string>& old, const std::optional<std::string>& now) {
    if (!old || !now || *old == *now) return;
    cache->queryDiskCacheForKeyDone(*old, [cache, old = *old, now = *now](PixvaneCache::ImagePtr image, ImageCacheType) {
      if (!image) return;
      cache->storeImageForKey(image, now);
      cache->removeImageForKeyFromDisk(old, true);
    });
  };
  move(from.thumbnail, to.thumbnail);
  move(from.screen, to.screen);
}

void JXChatViewController::applySendAnswer(const std::shared_ptr<RecordDataModel>& record,
                                           const std::optional<std::string>& toUserId,
                                           const std::shared_ptr<PUXResultDataModel>& result) {
  if (auto answer = result ? sendAnswerOfResult(*result) : std::nullopt) {
    takeSendAnswer(record, toUserId, *answer);
    platform::device::SystemSound::play(kSentSoundId);
    return;
  }
  // The server's copy answered it already (see takeServerCopy): a lost
  // answer changes nothing.
  if (record->msgRequestState() == RecordDataModel::kRequestDone) {
    platform::log::info(kChatSendTag, "no answer for message " + record->msgId() + ", which its server copy answered");
    return;
  }
  auto dao = JXDataBaseDao::sharedDatabaseDaoInstance();
  const std::string shownTime = record->sendTime();
  const std::string clientId = record->msgId();
  if (dao->hasRecordWithMsgId(clientId) == std::optional<bool>(false)) {
    // Its row is gone from the store: the server's copy, brought by a poll
    // or the list, took its place (it went through, and its answer alone
    // was lost), or the user deleted it. It does not come back as a failed
    // second bubble; a copy the chat did not see is shown in its place.
    if (auto copy = dao->copyInPlaceOfClientMsgId(clientId);
        copy && dao->hasRecordWithMsgId(copy->msgId) == std::optional<bool>(true)) {
      platform::log::info(kChatSendTag, "no answer for message " + clientId + "; the server's copy " + copy->msgId +
                                            " answers it");
      takeSendAnswer(record, toUserId, chatSendAnswerOfCopy(*record, copy->msgId, copy->groupId, copy->sendTime));
      return;
    }
    platform::log::warning(kChatSendTag, "no answer for message " + clientId + ", which the store no longer holds");
    record->setMsgRequestState(RecordDataModel::kRequestFailed);
    recordsList_.erase(std::remove(recordsList_.begin(), recordsList_.end(), record), recordsList_.end());
    reloadData();
    return;
  }
  record->setMsgRequestState(RecordDataModel::kRequestFailed);
  if (!dao->insertRecordToUserIdNeedUpdateGroupPublicId(record, toUserId, true, storePublicId()))
    platform::log::warning(kChatSendTag, "the failed message " + record->msgId() + " could not be stored");
  record->setMsgUnreadCount(0);
  showAnsweredRecord(record, clientId, shownTime);
}

void JXChatViewController::takeSendAnswer(const std::shared_ptr<RecordDataModel>& record,
                                          const std::optional<std::string>& toUserId, const SendAnswer& answer) {
  auto dao = JXDataBaseDao::sharedDatabaseDaoInstance();
  const std::string shownTime = record->sendTime();
  const std::string clientId = record->msgId();
  const std::string clientGroupId = record->groupId(), clientTime = record->sendTime();
  const PictureKeys clientKeys = pictureKeysOfRecord(*record);
  record->setGroupId(answer.groupId);
  record->setSendTime(answer.sendTime);
  record->setMsgRequestState(RecordDataModel::kRequestDone);
  record->setMsgId(answer.msgId);
  if (dao->replaceRecordWithMsgIdRecordPublicId(clientId, record, storePublicId())) {
    moveCachedPictures(clientKeys, pictureKeysOfRecord(*record));
  } else {
    // It went through: never shown as sending again, even under the client id.
    platform::log::error(kChatSendTag, "the sent message " + clientId + " keeps its client id in the store");
    record->setMsgId(clientId);
    record->setGroupId(clientGroupId.empty() ? answer.groupId : clientGroupId);
    record->setSendTime(clientTime);
    if (!dao->insertRecordToUserIdNeedUpdateGroupPublicId(record, toUserId, true, storePublicId()))
      platform::log::error(kChatSendTag, "the sent message " + clientId + " could not be marked sent");
  }
  record->setMsgUnreadCount(answer.unreadUserCount);
  showAnsweredRecord(record, clientId, shownTime);
}

void JXChatViewController::showAnsweredRecord(const std::shared_ptr<RecordDataModel>& record,
                                              const std::string& clientId, const std::string& shownTime) {
  // The answer changes its own message only: its row is laid out again.
  if (takeListPlaceOfRecord(record, clientId) || !rebuildRowOfRecord(record, shownTime)) reloadData();
  scrollToLastBubble(true);
}

void JXChatViewController::takeServerCopy(const std::shared_ptr<RecordDataModel>& copy) {
  // The conversation list stored its last message, the server's copy of a
  // message of this chat still on its way (its answer late or lost): the
  // copy took the device's row in the store, and the message shows as sent.
  if (!copy || copy->clientMsgId().empty() || copy->msgId().empty() || copy->clientMsgId() == copy->msgId()) return;
  auto it = std::find_if(recordsList_.begin(), recordsList_.end(), [&](const std::shared_ptr<RecordDataModel>& r) {
    return r && r->msgId() == copy->clientMsgId() && r->fromUserId() == copy->fromUserId() &&
           r->msgRequestState() != RecordDataModel::kRequestDone;
  });
  if (it == recordsList_.end()) return;
  const auto record = *it;
  auto dao = JXDataBaseDao::sharedDatabaseDaoInstance();
  // Only once the store holds the copy in its place.
  if (dao->hasRecordWithMsgId(record->msgId()) != std::optional<bool>(false) ||
      dao->hasRecordWithMsgId(copy->msgId()) != std::optional<bool>(true))
    return;
  const std::optional<std::string> clientFile = record->jxFilePath();
  std::optional<std::string> toUserId;
  if (group_ && group_->groupId().empty()) toUserId = firstParticipantId();
  takeSendAnswer(record, toUserId, chatSendAnswerOfCopy(*record, copy->msgId(), copy->groupId(), copy->sendTime()));
  // A voice plays from the file under its ids.
  if (clientFile)
    if (auto bytes = platform::Data::dataWithContentsOfFile(*clientFile)) keepVoiceFileAfterAnswer(*record, clientFile, *bytes);
}

bool JXChatViewController::takeListPlaceOfRecord(const std::shared_ptr<RecordDataModel>& record,
                                                 const std::string& clientId) {
  // The list read back from the store while the message was on its way (a
  // poll's answer, another send's copy) holds a record of its own for it:
  // the echo under the client id, or the server's copy under its id. The
  // answered record takes that place, once.
  bool changed = false;
  size_t place = recordsList_.size();
  std::vector<std::shared_ptr<RecordDataModel>> kept;
  kept.reserve(recordsList_.size());
  for (const auto& r : recordsList_) {
    const bool same = r && r != record && (r->msgId() == clientId || r->msgId() == record->msgId());
    changed = changed || same;
    if (r != record && !same) {
      kept.push_back(r);
    } else if (place == recordsList_.size()) {
      place = kept.size();
      kept.push_back(record);
    }
  }
  if (place == recordsList_.size()) return false;  // not listed
  recordsList_ = std::move(kept);
  // Its row goes where the store puts it, as the newest row written (a
  // message sent again takes the server's time of now): after the rows of
  // an earlier time and the user's own of its time, before the received
  // ones of its time, which the store shows after the user's own.
  auto key = [](const RecordDataModel& r) { return std::make_pair(r.sendTime(), r.msgDirection() == 0); };
  recordsList_.erase(recordsList_.begin() + static_cast<std::ptrdiff_t>(place));
  auto to = std::upper_bound(recordsList_.begin(), recordsList_.end(), key(*record),
                             [&](const auto& k, const std::shared_ptr<RecordDataModel>& r) { return r && k < key(*r); });
  changed = changed || to != recordsList_.begin() + static_cast<std::ptrdiff_t>(place);
  recordsList_.insert(to, record);
  return changed;
}

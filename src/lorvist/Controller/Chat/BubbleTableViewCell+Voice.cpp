// The voice side of a message row: fetching a received voice, keeping it,
// decoding it once and handing it to the shared player.
#include "dazarur_common/Classes/Util/Audio/AmrFileCodec.h"
#include "lorvist/Controller/Chat/BubbleTableViewCell.h"
#include "lorvist/Controller/Chat/JXChatViewController.h"
#include "lorvist/Controller/Chat/PUXAudioPlayer.h"
#include "lorvist/Utils/JXDataBaseDao.h"
#include "lorvist_common/tool/ContactUtils.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Log.h"
#include "platform/core/Path.h"

namespace {
constexpr const char* kBubbleVoiceTag = "BubbleTableViewCell";
}

// Starts the download of the shown voice; records of another type return before anything is asked.
// The answer comes back later through getContentDidReceivedResult, so the record being fetched is
// kept in fetchRecord_ for that method to compare. Without a chat controller the request goes the
// way of a normal chat, by message id alone.
void BubbleTableViewCell::getContent() {
  if (!dataInternal_ || !dataInternal_->record) return;
  auto self = selfAs<BubbleTableViewCell>();
  if (!getContentClient_)
    getContentClient_ = ContactClient::initWithTargetAction(
        self, puxAction(self, &BubbleTableViewCell::getContentDidReceivedResult, "getContentDidReceived:result:"));
  const RecordDataModel& record = *dataInternal_->record;
  if (record.msgType() != RecordDataModel::kVoice) return;
  fetchRecord_ = dataInternal_->record;
  auto chat = chatViewController();
  if (!chat || chat->chatMode() == JXChatViewController::kChatModeNormal) {
    getContentClient_->getFileWithMsgId(record.msgId());
  } else {
    getContentClient_->publicGetFileWithPublicIdMsgId(chat->pubAccount() ? chat->pubAccount()->publicId() : std::nullopt,
                                                      record.msgId());
  }
}

void BubbleTableViewCell::getContentDidReceivedResult(const std::shared_ptr<ContactClient>& client,
                                                      const PUXConnectResult& result) {
  // The cell shows another message since the fetch began: the answer is not its.
  if (!fetchRecord_ || !dataInternal_ || dataInternal_->record != fetchRecord_) return;
  // Clearing this makes a second answer to the same fetch fail the test above, so one fetch is
  // handled once.
  fetchRecord_.reset();
  if (result.bytes && client && !client->hasError()) {
    getContentSuccess(*result.bytes);
  } else {
    getContentFailue();
  }
}

// Saves the voice, marks the record, redraws, stores the record and then plays. If no folder is
// found or the write fails, the row ends as failed with its status untouched, so the unread dot
// stays.
void BubbleTableViewCell::getContentSuccess(const platform::Data& data) {
  if (!dataInternal_ || !dataInternal_->record) return;
  auto record = dataInternal_->record;
  std::optional<std::string> path;
  if (record->msgType() == RecordDataModel::kVoice) {
    const std::string groupId = dataInternal_->group ? dataInternal_->group->groupId() : record->groupId();
    const std::string name = record->msgId() + RecordDataModel::kVoiceFileExtension;
    // The message id names the file: an id that could leave the folder
    // writes nothing and counts as a failed fetch.
    auto folder = platform::path::isSafeComponent(name) ? ContactUtils::recordFilePathWithGroupId(groupId) : std::nullopt;
    if (!folder) {
      platform::log::error(kBubbleVoiceTag, "no voice file for a message of unsafe or missing ids");
      getContentFailue();
      return;
    }
    path = platform::path::append(*folder, name);
    if (!data.writeToFileAtomically(*path)) {
      getContentFailue();
      return;
    }
  }
  // Both fields are set before setupInternalData, which reads them: status 1 hides the unread dot
  // of a received voice and the finished request stops the spinner.
  record->setStatus(1);
  record->setMsgRequestState(RecordDataModel::kRequestDone);
  setupInternalData();
  auto chat = chatViewController();
  std::optional<std::string> publicId;
  if (chat && chat->chatMode() != JXChatViewController::kChatModeNormal && chat->pubAccount())
    publicId = chat->pubAccount()->publicId();
  if (!JXDataBaseDao::sharedDatabaseDaoInstance()->insertRecordToUserIdNeedUpdateGroupPublicId(record, std::string(),
                                                                                              false, publicId))
    platform::log::warning(kBubbleVoiceTag, "the fetched voice's message could not be stored");
  if (path) play(*path);
}

void BubbleTableViewCell::getContentFailue() {
  if (!dataInternal_ || !dataInternal_->record) return;
  dataInternal_->record->setMsgRequestState(RecordDataModel::kRequestFailed);
  setupInternalData();
}

void BubbleTableViewCell::play(const std::string& path) {
  auto self = selfAs<BubbleTableViewCell>();
  // The decoded sound is kept for as long as the cell shows this message, so a second tap skips
  // the file and the decoder. setDataInternal empties it when the record changes.
  if (playData_) {
    playIdentifierCell(playData_, playIdentifier_, self);
    return;
  }
  // Decoding a long voice takes a while: off main, then back to this row
  // if it still shows the same message.
  std::weak_ptr<BubbleTableViewCell> weak = self;
  // The shared pointer itself serves as the ticket. Below it is compared by address, not by text,
  // so a result is dropped when the cell has meanwhile been given a new identifier, even one with
  // equal characters.
  auto identifier = playIdentifier_;
  platform::dispatch::globalQueue().async([weak, identifier, path] {
    auto bytes = platform::Data::dataWithContentsOfFile(path);
    std::optional<platform::Data> wav;
    // The file's bytes must pass through scrambleData before the AMR decoder gets them. An
    // unreadable file leaves wav empty.
    if (bytes) wav = DecodeAMRToWAV(ContactUtils::scrambleData(*bytes));
    platform::dispatch::mainQueue().async([weak, identifier, wav = std::move(wav)]() mutable {
      auto cell = weak.lock();
      if (!cell || cell->playIdentifier_ != identifier || !cell->dataInternal_) return;
      cell->playData_ = std::move(wav);
      // An empty result means that reading or decoding failed. Play type 1 makes setupInternalData
      // show the failure button, though the request itself succeeded.
      if (!cell->playData_) {
        cell->dataInternal_->record->setMsgPlayType(1);
        cell->setupInternalData();
      }
      cell->playIdentifierCell(cell->playData_, identifier, cell);
    });
  });
}

// Works as a toggle on the shared player. The data, identifier and cell are handed over first, so
// isPlaying is asked of a player that already knows this row; a playing one is stopped, an idle
// one started.
void BubbleTableViewCell::playIdentifierCell(const std::optional<platform::Data>& data,
                                             const std::shared_ptr<const std::string>& identifier,
                                             const std::shared_ptr<BubbleTableViewCell>& cell) {
  auto player = PUXAudioPlayer::sharedAudioPlayer();
  player->createPlayerWithDataIdentifierCell(data, identifier, cell);
  if (player->isPlaying()) {
    player->stopPlay();
  } else {
    player->startPlay();
  }
}

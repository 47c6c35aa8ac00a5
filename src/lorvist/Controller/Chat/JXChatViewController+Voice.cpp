// The voice side of the chat screen: the hold-to-talk button's take, the
// voice branch of the send path (the take encoded off main, kept as
// "<message id>.jx" until the server's ids are known) and the chain of
// unheard voices.
#include "dazarur_common/Classes/Util/Audio/AmrFileCodec.h"
#include "lorvist/Controller/Chat/BubbleTableViewCell.h"
#include "lorvist/Controller/Chat/JXChatViewController.h"
#include "module/QZNavigationController2.h"
#include "platform/ui/GestureRecognizer.h"
#include "lorvist/Controller/Chat/PUXAudioPlayer.h"
#include "lorvist_common/tool/ContactUtils.h"
#include "lorvist_common/net/UserDataModel.h"
#include "lorvist_common/tool/PUXConfig.h"
#include "platform/core/Clock.h"
#include "platform/core/DateFormatter.h"
#include "platform/core/FileManager.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/core/Path.h"
#include "platform/core/Timer.h"
#include "platform/media/AudioSession.h"

#include <cmath>

namespace {

// Records a voice while the button is held and turns the take into a message. recordTouchDown
// opens the HUD and schedules realStartRecord; a release leads through endRecord to the recorder's
// finish callback, which builds the record and calls sendWithRecord. encodeVoiceThenSend works on
// a serial queue and returns to the main queue with the payload. Two flags must be kept apart:
// isCancelRecording_ means the release came before recording began, isRecordCancel_ that it fell
// outside the button. The pan recognizer feeds the same release handlers, and the end of one
// unheard voice can start the next.
constexpr const char* kChatVoiceTag = "JXChatViewController";

double chatVoiceNow() { return platform::Clock::current().now(); }

}  // namespace

// ---- the voice file of a message ----

namespace JXChatVoiceFiles {

// "<message id>.jx" in the conversation's voice folder ("speechs" itself for
// a conversation without id yet); nothing for an id that is no plain name.
std::optional<std::string> voiceFileOf(const std::string& groupId, const std::string& msgId) {
  const std::string name = msgId + RecordDataModel::kVoiceFileExtension;
  // The id is tested for emptiness rather than the name, because the appended extension keeps the
  // name from ever being empty.
  if (msgId.empty() || !platform::path::isSafeComponent(name)) return std::nullopt;
  auto folder = groupId.empty() ? ContactUtils::recordPath() : ContactUtils::recordFilePathWithGroupId(groupId);
  if (!folder) return std::nullopt;
  return platform::path::append(*folder, name);
}

// Follows the same rules as voiceFileOf but takes no conversation id: the voices of all
// conversations share one temporary folder and are told apart by message id alone.
std::optional<std::string> tempVoiceFileOf(const std::string& msgId) {
  const std::string name = msgId + RecordDataModel::kVoiceFileExtension;
  if (msgId.empty() || !platform::path::isSafeComponent(name)) return std::nullopt;
  auto folder = ContactUtils::recordTempFilePath();
  if (!folder) return std::nullopt;
  return platform::path::append(*folder, name);
}

}  // namespace JXChatVoiceFiles

// ---- hold to talk ----

void JXChatViewController::wireRecordButton() {
  if (!recordButton_) return;
  using namespace platform::ui;
  auto me = self();
  recordButton_->addTargetActionForControlEvents(me, &JXChatViewController::recordTouchDown, kControlEventTouchDown,
                                                 "recordTouchDown:");
  recordButton_->addTargetActionForControlEvents(me, &JXChatViewController::recordTouchUpInside,
                                                 kControlEventTouchUpInside, "recordTouchUpInside:");
  recordButton_->addTargetActionForControlEvents(me, &JXChatViewController::recordTouchUpOutside,
                                                 kControlEventTouchUpOutside, "recordTouchUpOutside:");
  recordButton_->addTargetActionForControlEvents(me, &JXChatViewController::recordTouchDragEnger,
                                                 kControlEventTouchDragEnter, "recordTouchDragEnger:");
  recordButton_->addTargetActionForControlEvents(me, &JXChatViewController::recordTouchDragExit,
                                                 kControlEventTouchDragExit, "recordTouchDragExit:");
}

void JXChatViewController::recordTouchDown(platform::ui::Control&) {
  PUXAudioPlayer::sharedAudioPlayer()->stopPlay();
  auto& session = platform::media::AudioSession::sharedInstance();
  // An answer still on its way counts as granted; a refusal already given
  // is known at once.
  const bool granted = session.recordPermission() != platform::media::RecordPermission::Denied;
  // The answer is not waited for: the callback is empty, and this press goes by the permission
  // read just before. A refusal given now takes effect at the next press.
  session.requestRecordPermission([](bool) {});
  if (!granted) {
    auto alert = platform::ui::AlertView::initWithTitleMessage(
        kRecordRefusedTitle, platform::format(kRecordRefusedFormat, {kRecordRefusedApp}), {}, kRecordRefusedButton, {});
    alert->show();
    return;
  }
  // The toolbar stays disabled until cancelRecord runs, so every path from here on has to reach
  // that method, whether the take is sent, dropped or never started.
  if (toolbarImageView_) toolbarImageView_->setUserInteractionEnabled(false);
  // cancelRecord discards the HUD, so it is built again for the next take. recordingView_ is kept
  // and reused, which is why its state is set back to 0 below.
  if (!recordingHud_) {
    recordingHud_ = platform::ui::ProgressHud::initWithView(view());
    if (mainView_) mainView_->addSubview(recordingHud_);
  }
  if (!recordingView_) recordingView_ = JXRecorderView::initWithFrame({0, 0, 157, 101});
  recordingHud_->setCustomView(recordingView_);
  recordingHud_->setMode(platform::ui::ProgressHudMode::CustomView);
  recordingHud_->setMargin(0);
  recordingHud_->show(true);
  recordingView_->setState(0);
  startRecord();
}

void JXChatViewController::startRecord() {
  // The release handlers measure from this moment. A release earlier than kRecordStartDelay finds
  // the recorder not yet started and can only set isCancelRecording_, which realStartRecord reads
  // when the delay is over.
  recordStartTime_ = chatVoiceNow();
  isCancelRecording_ = false;
  recordSeconds_ = 0;
  std::weak_ptr<JXChatViewController> weak = self();
  platform::performAfterDelay(this, "realStartRecord", kRecordStartDelay, [weak] {
    if (auto chat = weak.lock()) chat->realStartRecord();
  });
}

void JXChatViewController::realStartRecord() {
  // The button was let go before the delay ran out. The recorder was not started for this press,
  // so no finish callback will close the HUD; the delayed cancelRecord does it once the hint has
  // been shown.
  if (isCancelRecording_) {
    if (recordingHud_) {
      recordingHud_->setMode(platform::ui::ProgressHudMode::Text);
      recordingHud_->setMargin(20);
      recordingHud_->setDetailsLabelText(kRecordTooShort);
    }
    std::weak_ptr<JXChatViewController> weak = self();
    platform::performAfterDelay(this, "cancelRecord", kRecordTooShortShown, [weak] {
      if (auto chat = weak.lock()) chat->cancelRecord();
    });
    return;
  }
  if (isRecording_) return;
  prepareToRecord();
  // If the session refuses its category before the first take, prepareToRecord leaves
  // audioRecoder_ null. That counts as a failed start, and cancelRecord gives the toolbar back at
  // once.
  isRecording_ = audioRecoder_ && audioRecoder_->startRecordForDuration(kRecordLongest);
  if (!isRecording_) cancelRecord();
}

void JXChatViewController::prepareToRecord() {
  auto& session = platform::media::AudioSession::sharedInstance();
  platform::Error error;
  // The category has to come first, because the speaker override below applies to play-and-record
  // sessions. Activation and override are best effort: their results are ignored and the recorder
  // is created anyway.
  if (!session.setCategory(platform::media::AudioCategory::PlayAndRecord, 0, &error)) {
    platform::log::error(kChatVoiceTag, platform::format("audioSession: %@ %d %@",
                                                         {error.domain, error.code, error.localizedDescription()}));
    return;
  }
  (void)session.setActive(true);
  (void)session.overrideOutputAudioPort(platform::media::AudioPortOverride::Speaker);
  if (!audioRecoder_) {
    audioRecoder_ = PUXAudioRecorder::init();
    audioRecoder_->setDelegate(std::static_pointer_cast<PUXAudioRecorderDelegate>(self()));
  }
}

void JXChatViewController::recordTouchUpInside(platform::ui::Control& sender) {
  // The highlight may have been set by panGestureRecognizer rather than by the button itself, so
  // it is cleared here for both ways in.
  if (sender.isHighlighted()) sender.setHighlighted(false);
  if (recordingView_) recordingView_->setVolume(0);
  if (chatVoiceNow() - recordStartTime_ < kRecordStartDelay) {
    isCancelRecording_ = true;
  } else {
    // The recorder runs on for kRecordStopDelay after the release. The flag set at the end of this
    // method is in place before the finish callback of that delayed stop reads it.
    std::weak_ptr<JXChatViewController> weak = self();
    platform::performAfterDelay(this, "endRecord", kRecordStopDelay, [weak] {
      if (auto chat = weak.lock()) chat->endRecord();
    });
  }
  isRecordCancel_ = false;
}

void JXChatViewController::recordTouchUpOutside(platform::ui::Control&) {
  if (recordingView_) recordingView_->setVolume(0);
  // Marks the take as unwanted but still stops the recorder in the normal way; the finish callback
  // then returns before it builds a record. An early release outside shows the same too-short hint
  // as one inside.
  isRecordCancel_ = true;
  if (chatVoiceNow() - recordStartTime_ < kRecordStartDelay) {
    isCancelRecording_ = true;
  } else {
    std::weak_ptr<JXChatViewController> weak = self();
    platform::performAfterDelay(this, "endRecord", kRecordStopDelay, [weak] {
      if (auto chat = weak.lock()) chat->endRecord();
    });
  }
}

void JXChatViewController::recordTouchDragEnger(platform::ui::Control&) { showRecordingView(); }

void JXChatViewController::recordTouchDragExit(platform::ui::Control&) { showDelSendView(); }

void JXChatViewController::showRecordingView() {
  if (recordingView_) recordingView_->setState(0);
}

void JXChatViewController::showDelSendView() {
  if (recordingView_) recordingView_->setState(1);
}

void JXChatViewController::endRecord() {
  // A release can arrive from the button and from the pan recognizer. The first call clears
  // isRecording_, so a second one does nothing. The take itself is handled in the finish callback,
  // not here.
  if (!isRecording_) return;
  isRecording_ = false;
  if (audioRecoder_) audioRecoder_->stopRecord();
}

// Can be called repeatedly: enabling the toolbar again is harmless and a HUD already gone is
// skipped.
void JXChatViewController::cancelRecord() {
  if (toolbarImageView_) toolbarImageView_->setUserInteractionEnabled(true);
  if (recordingHud_) {
    recordingHud_->removeFromSuperview();
    recordingHud_.reset();
  }
}

void JXChatViewController::puxAudioRecorderReceivedRecordingPeakPowerAveragePowerCurrentTime(PUXAudioRecorder&,
                                                                                            float peak, float,
                                                                                            float time) {
  realRecordSeconds_ = time;
  // recordSeconds_ is the running time rounded up and does not fall during a take: 0.1 gives 1,
  // 1.05 gives 2, 3.2 gives 4. The exact time is kept apart in realRecordSeconds_ for the check
  // against kRecordShortest.
  if (time > static_cast<float>(recordSeconds_)) recordSeconds_ = static_cast<int>(std::ceil(time));
  if (recordingView_) recordingView_->setVolume(peak);
}

void JXChatViewController::puxAudioRecorderEncodeErrorDidOccurError(PUXAudioRecorder&, const platform::Error& error) {
  platform::log::error(kChatVoiceTag, "Record Error:" + error.localizedDescription());
  realRecordSeconds_ = 0;
}

void JXChatViewController::puxAudioRecorderDidFinishRecordingSuccessfully(PUXAudioRecorder& recorder, bool ok) {
  platform::log::info(kChatVoiceTag, "puxAudioRecorderDidFinishRecording");
  // Comes before the checks so that the HUD closes and the toolbar works again even when the take
  // failed, was too short or was cancelled.
  cancelRecord();
  if (!ok) return;
  if (realRecordSeconds_ < kRecordShortest) {
    realRecordSeconds_ = 0;
    if (!recorder.recorderingPath().empty()) (void)platform::FileManager::removeItemAtPath(recorder.recorderingPath());
    return;
  }
  if (isRecordCancel_) return;
  auto record = RecordDataModel::init();
  record->setGroupId(group_ ? group_->groupId() : std::string());
  record->setMsgType(RecordDataModel::kVoice);
  record->setSendTime(platform::DateFormatter("yyyy-MM-dd HH:mm:ss").stringFromDate(platform::Date::now()));
  auto user = PUXConfig::sharedConfig()->user();
  record->setFromUserId(user ? user->userId().value_or("") : std::string());
  record->setStatus(1);
  // For a voice the length is in seconds, rounded up, and not in bytes or characters: a take of
  // 3.2 seconds is sent as 4.
  record->setMsgLen(recordSeconds_);
  record->setMsgRequestState(RecordDataModel::kRequestInProgress);
  // The id is made on the client and must be set before sendWithRecord, since encodeVoiceThenSend
  // names the voice file after it.
  record->setMsgId(ContactUtils::uuid());
  record->setMsgDirection(1);
  record->setNickname(kSelfNickname);
  record->setContent(kVoiceContent);
  recordsList_.push_back(record);
  sendWithRecord(record);
}

// The client is created on first use, with this controller as target and an empty action, and the
// same one is returned afterwards.
const std::shared_ptr<ContactClient>& JXChatViewController::sendMessageClient() {
  if (!sendMessageClient_) sendMessageClient_ = ContactClient::initWithTargetAction(self(), PUXAction{});
  return sendMessageClient_;
}

// ---- sending a take ----

void JXChatViewController::encodeVoiceThenSend(const std::shared_ptr<RecordDataModel>& record) {
  // The echo shows at once; the take is encoded off main, in order.
  reloadData();
  scrollToLastBubble(true);
  if (!voiceQueue_) voiceQueue_ = platform::dispatch::serialQueue("com.chat.voice.encode");
  // Both paths are worked out before the block is queued, so the voice file is named by the ids
  // the record has now, even if they change before the block runs.
  const std::optional<std::string> recording = ContactUtils::recordFilePath();
  const std::optional<std::string> file = JXChatVoiceFiles::voiceFileOf(record->groupId(), record->msgId());
  std::weak_ptr<JXChatViewController> weak = self();
  // The controller is held weakly and the record strongly. If the screen closes meanwhile, the
  // voice file is still written but nothing is sent from here.
  voiceQueue_->async([weak, record, recording, file] {
    std::optional<platform::Data> payload;
    // Reading, encoding and scrambling each pass on an empty result, so payload is set only if all
    // three worked. The file and the send path get the same scrambled bytes.
    auto take = recording ? platform::Data::dataWithContentsOfFile(*recording) : std::nullopt;
    if (auto amr = take ? EncodeRecordingToAMR(*take, 1, 16) : std::nullopt) payload = ContactUtils::scrambleData(*amr);
    // The take is given up only once its voice file holds it.
    if (payload && file && payload->writeToFileAtomically(*file)) {
      (void)platform::FileManager::removeItemAtPath(*recording);
    } else if (payload) {
      platform::log::error(kChatVoiceTag, "no voice file for message " + record->msgId() + "; the take is kept");
      // Without a voice file the payload is dropped too, so the send path gets nothing instead of
      // a voice that has no local copy.
      payload.reset();
    } else {
      platform::log::error(kChatVoiceTag, "the take of message " + record->msgId() + " does not encode");
    }
    // Runs after a failure as well, with an empty payload, so that sendWithRecordPayload learns of
    // the outcome and the record is not left without an answer.
    platform::dispatch::mainQueue().async([weak, record, payload = std::move(payload)]() mutable {
      if (auto chat = weak.lock()) chat->sendWithRecordPayload(record, std::move(payload));
    });
  });
}

// Called with the record as it stands after the server's answer, while clientFile is the path from
// before it. A finished request moves "c1.jx" to, say, "s9.jx"; otherwise the payload goes to the
// temporary folder, unless the record already has a jxFilePath.
void JXChatViewController::keepVoiceFileAfterAnswer(const RecordDataModel& record,
                                                    const std::optional<std::string>& clientFile,
                                                    const platform::Data& payload) {
  if (record.msgType() != RecordDataModel::kVoice || payload.empty()) return;
  if (record.msgRequestState() == RecordDataModel::kRequestDone) {
    // Under the server's ids; the client's copy goes.
    auto file = JXChatVoiceFiles::voiceFileOf(record.groupId(), record.msgId());
    if (!file || !payload.writeToFileAtomically(*file)) {
      platform::log::error(kChatVoiceTag, "the sent voice " + record.msgId() + " has no file");
      return;
    }
    // The old copy goes only after the new one is written, so a failed write leaves it in place.
    // The comparison matters when the ids did not change: without it the file just written would
    // be deleted.
    if (clientFile && *clientFile != *file) (void)platform::FileManager::removeItemAtPath(*clientFile);
  } else if (!record.jxFilePath()) {
    // Kept for a resend.
    if (auto file = JXChatVoiceFiles::tempVoiceFileOf(record.msgId())) (void)payload.writeToFileAtomically(*file);
  }
}

// ---- the chain of unheard voices ----

void JXChatViewController::observeVoiceEnds(bool on) {
  auto& center = platform::NotificationCenter::defaultCenter();
  // Removing first keeps a repeated call with true from registering twice, which would handle each
  // finished voice two times.
  center.removeObserver(this, PUXAudioPlayer::kAudioFinishPlayingNotification);
  if (!on) return;
  std::weak_ptr<JXChatViewController> weak = self();
  center.addObserverOnMainQueue(this, PUXAudioPlayer::kAudioFinishPlayingNotification, {},
                                [weak](const platform::Notification& n) {
                                  if (auto chat = weak.lock()) chat->speechAudioPlayOver(n);
                                });
}

void JXChatViewController::speechAudioPlayOver(const platform::Notification& notification) {
  auto cell = notification.object.as<BubbleTableViewCell>();
  // The chain goes on only from a voice heard for the first time; replaying an old one stops after
  // itself. When a next cell is found, the early return keeps the audio session enabled for it.
  if (cell && cell->isSpeechFirstRead) {
    if (auto next = findNextUnReadSpeechCell(*cell)) {
      next->manuStartPlayAudio();
      return;
    }
  }
  PUXAudioPlayer::sharedAudioPlayer();
  PUXAudioPlayer::disableAudioSession();
}

std::shared_ptr<BubbleTableViewCell> JXChatViewController::findNextUnReadSpeechCell(BubbleTableViewCell& cell) {
  if (!bubbleTable_) return nullptr;
  auto at = bubbleTable_->indexPathForCell(&cell);
  if (!at) return nullptr;
  // Looks below the finished row for the first voice with status 0. With row 3 finished, a text in
  // 4, a voice of status 1 in 5 and one of status 0 in 6, it picks 6. If that row has no cell the
  // result is null and the chain ends; later rows are not tried.
  for (size_t row = static_cast<size_t>(at->row) + 1; row < bubbleArray_.size(); ++row) {
    const auto& record = bubbleArray_[row]->record;
    if (!record || record->msgType() != RecordDataModel::kVoice || record->status() != 0) continue;
    // Only rows on screen have cells.
    return std::dynamic_pointer_cast<BubbleTableViewCell>(
        bubbleTable_->cellForRowAtIndexPath(platform::ui::IndexPath::indexPathForRowInSection(static_cast<int>(row), 0)));
  }
  return nullptr;
}

// ---------------------------------------------------------------------------
// The back swipe over the hold-to-talk button

namespace {
// These names are the keys by which actions are found and removed, so they must match the names
// used when the actions are added.
constexpr const char* kBackSwipeAction = "panned:";
constexpr const char* kChatPanAction = "panGestureRecognizer:";
}  // namespace

void JXChatViewController::adoptBackSwipe() {
  if (!isViewLoaded()) return;
  for (const auto& g : view()->gestureRecognizers()) {
    if (!std::dynamic_pointer_cast<platform::ui::PanGestureRecognizer>(g)) continue;
    const auto names = g->actionNames();
    // Either name identifies the recognizer. After a touch on the record button the back swipe
    // action is gone, and the chat's own action still lets it be found.
    if (std::find(names.begin(), names.end(), kBackSwipeAction) == names.end() &&
        std::find(names.begin(), names.end(), kChatPanAction) == names.end())
      continue;
    panrecognizer_ = g;
    g->setDelegate(std::static_pointer_cast<platform::ui::GestureRecognizerDelegate>(self()));
    // Removed before it is added, so that adopting the same recognizer again does not make the
    // handler run twice per event.
    g->removeTargetAction(this, kChatPanAction);
    g->addTargetAction(self(), &JXChatViewController::panGestureRecognizer, kChatPanAction);
    return;
  }
}

bool JXChatViewController::recordButtonHit(platform::ui::Point inView) {
  if (!recordButton_ || recordButton_->isHidden() || !recordButton_->superview()) return false;
  // The button's frame is in its superview's coordinates and has to be converted before it can be
  // compared with a point in the controller's view.
  const auto frame = recordButton_->superview()->convertRectToView(recordButton_->frame(), view().get());
  return frame.containsPoint(inView);
}

void JXChatViewController::restoreBackSwipeAction() {
  auto nav = std::dynamic_pointer_cast<QZNavigationController2>(navigationController());
  if (!panrecognizer_ || !nav) return;
  const auto names = panrecognizer_->actionNames();
  // The action is added only if it is absent, since this also runs after pans that did not begin
  // on the button and still carry it.
  if (std::find(names.begin(), names.end(), kBackSwipeAction) == names.end())
    panrecognizer_->addTargetAction(nav, &QZNavigationController2::panned, kBackSwipeAction);
}

bool JXChatViewController::gestureRecognizerShouldReceiveTouch(platform::ui::GestureRecognizer& recognizer,
                                                               const platform::ui::Touch& touch) {
  // A touch on the record button takes the back swipe off the recognizer, so that sliding the
  // finger away from the button does not leave the screen. The touch is still accepted, and the
  // pan now reports to panGestureRecognizer alone of these two actions.
  if (recordButtonHit(touch.locationInView(view().get()))) {
    recognizer.removeTargetAction(nullptr, kBackSwipeAction);
    recognizer.removeTargetAction(this, kChatPanAction);
    recognizer.addTargetAction(self(), &JXChatViewController::panGestureRecognizer, kChatPanAction);
  }
  return true;
}

void JXChatViewController::panGestureRecognizer(platform::ui::GestureRecognizer& recognizer) {
  if (!recordButton_) return;
  const bool inside = recordButtonHit(recognizer.locationInView(view().get()));
  switch (recognizer.state()) {
    case platform::ui::GestureRecognizerState::Ended:
    case platform::ui::GestureRecognizerState::Cancelled:
    case platform::ui::GestureRecognizerState::Failed:
      // The back swipe comes back before the release is handled. A pan that had nothing to do with
      // recording gets here too; its release finds isRecording_ false, so endRecord has no effect.
      restoreBackSwipeAction();
      if (inside) recordTouchUpInside(*recordButton_);
      else recordTouchUpOutside(*recordButton_);
      break;
    case platform::ui::GestureRecognizerState::Changed:
      // Highlight and recorder view follow the finger on each move, so going out and coming back
      // in switches between the delete and the recording look before the release decides.
      recordButton_->setHighlighted(inside);
      if (inside) recordTouchDragEnger(*recordButton_);
      else showDelSendView();
      break;
    case platform::ui::GestureRecognizerState::Began:
      // Nothing is needed inside, because recordTouchDown has already put the view in state 0.
      if (!inside) showDelSendView();
      break;
    default: break;
  }
}

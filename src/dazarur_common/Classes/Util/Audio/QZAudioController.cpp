/*
 * Records voice takes as temporary WAV files, turns them into AMR files to send, and plays AMR
 * files through a temporary WAV copy. A take runs from startRecordWithTempIDSuccess to
 * stopRecordWithTempID, which share the file index, the path and the counted duration, so both
 * need the same temporary id; didSendAudioWithPathAsAttachment then files the sent take under its
 * file id. Playback starts from a local path, a finished download record or a later download
 * callback, and all three meet in playAudioWithFilePathAndMessageID. Progress, levels, starts and
 * stops go out as notifications, while the player and recorder report back as delegates.
 */
#include "dazarur_common/Classes/Util/Audio/QZAudioController.h"

#include "dazarur_common/Classes/Model/V2/QZAttachment.h"
#include "dazarur_common/Classes/Model/V2/QZDMMessage.h"
#include "dazarur_common/Classes/Model/V2/QZDownload.h"
#include "dazarur_common/Classes/Util/Audio/VoiceConverter.h"
#include "foundation/QZUtility.h"
#include "media/QZDownloadManager.h"
#include "media/QZMockDownloadListener.h"
#include "platform/core/FileManager.h"
#include "platform/core/Log.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Path.h"
#include "platform/core/Testing.h"
#include "platform/core/Timer.h"
#include "platform/device/Device.h"
#include "platform/media/AudioFile.h"

#include <mutex>

namespace {
constexpr const char* kAudioControllerTag = "QZAudioController";
namespace m = platform::media;

// Kept behind a function so that sharedInstance and the testing reset work on the same pointer.
std::shared_ptr<QZAudioController>& audioControllerInstance() {
  static std::shared_ptr<QZAudioController> instance;
  return instance;
}

// With create false a caller can learn that the folder is missing without making it.
std::optional<std::string> audioFolder(unsigned code, bool create) {
  return QZUtility::defaultUtility()->searchDirectoryInDomainMaskNeedCreate(code, QZUtility::kCachesArea, create);
}

// Ids from outside become file names here, so anything that is not a plain name is refused before
// a path is built. The folder is made when needed.
std::optional<std::string> inAudioFolder(unsigned code, const std::string& name) {
  if (!platform::path::isSafeComponent(name)) return std::nullopt;
  auto folder = audioFolder(code, true);
  if (!folder) return std::nullopt;
  return platform::path::append(*folder, name);
}

// The form the AMR encoder takes: 16-bit mono at 8000 samples a second. One second is 16000 bytes,
// or 50 frames of 320 bytes. The encoder does not resample, so another rate here would change the
// speed of the voice.
platform::Value recordingSettings() {
  platform::Value s = platform::Value::object();
  s[m::kAudioFormatIDKey] = m::kAudioFormatLinearPCM;
  s[m::kAudioSampleRateKey] = 8000.0;
  s[m::kAudioLinearPCMBitDepthKey] = 16;
  s[m::kAudioNumberOfChannelsKey] = 1;
  return s;
}

// A missing path or file is no error, and a failed removal is only logged, so cleaning up never
// stops the caller.
void removeQuietly(const std::optional<std::string>& path, const char* what) {
  if (!path || !platform::FileManager::fileExistsAtPath(*path)) return;
  if (!platform::FileManager::removeItemAtPath(*path)) platform::log::info(kAudioControllerTag, what);
}
}  // namespace

std::shared_ptr<QZAudioController> QZAudioController::sharedInstance() {
  static std::mutex lock;
  static std::once_flag registered;
  std::call_once(registered, [] {
    platform::testing::registerSingletonReset("QZAudioController.shared", [] {
      auto& instance = audioControllerInstance();
      if (instance) {
        // Timer, player and recorder are stopped first, because another owner may keep the object
        // alive after the pointer is dropped.
        instance->stopTimer();
        if (instance->player_) instance->player_->stop();
        if (instance->recorder_) instance->recorder_->stop();
        platform::NotificationCenter::defaultCenter().removeObserver(instance.get());
      }
      instance.reset();
    });
  });
  std::lock_guard guard(lock);
  auto& instance = audioControllerInstance();
  if (!instance) {
    instance = std::make_shared<QZAudioController>();
    // Not done in a constructor: setUp needs weak_from_this, which is empty until make_shared has
    // finished.
    instance->setUp();
  }
  return instance;
}

QZAudioController::~QZAudioController() {
  stopTimer();
  platform::NotificationCenter::defaultCenter().removeObserver(this);
}

void QZAudioController::setUp() {
  // The listener is built from a weak pointer, so being registered with the download manager does
  // not keep the controller alive.
  mockDownloadListener_ = QZMockDownloadListener::initWithDownloadListener(weak_from_this());
  QZDownloadManager::sharedDownloadManager()->addListener(mockDownloadListener_);
  // Permission is assumed until the system answers; the block below then overwrites it.
  recordPermissionGranted_ = true;
  auto& session = m::AudioSession::sharedInstance();
  (void)session.setCategory(m::AudioCategory::PlayAndRecord);
  session.setDelegate(weak_from_this());
  std::weak_ptr<QZAudioController> weak = weak_from_this();
  session.requestRecordPermission([weak](bool granted) {
    if (auto self = weak.lock()) self->recordPermissionGranted_ = granted;
  });
  // The starting value only; later changes arrive through inputIsAvailableChanged, for which the
  // delegate was set above.
  setCanRecordNow(session.isInputAvailable());
  session.setOverrideCategoryDefaultToSpeaker(true);
}

void QZAudioController::setCanRecordNow(bool can) {
  canRecordNow_ = can;
  if (canRecordNowObserver_) canRecordNowObserver_(can);
}

// A missing id becomes kAnonymousId, the same text by which clearAnonymousAudio later finds such
// takes.
std::string QZAudioController::idOf(const Text& tempId) { return tempId ? *tempId : std::string(kAnonymousId); }

// Id, index and extension are joined without a separator: id "a" with index 2 gives "a2.wav".
// unsendPathForTempID uses the same index, so the WAV and the AMR of one take share their stem.
QZAudioController::Text QZAudioController::tempPathForTempID(const Text& tempId) const {
  return inAudioFolder(kTempFolderCode, idOf(tempId) + std::to_string(fileIndex_) + ".wav");
}

QZAudioController::Text QZAudioController::unsendPathForTempID(const Text& tempId) const {
  return inAudioFolder(kUnsendFolderCode, idOf(tempId) + std::to_string(fileIndex_) + kVoiceExtension);
}

// One fixed name for all voices, so the copy belongs to the current playback alone.
QZAudioController::Text QZAudioController::currentPlayBackFilePath() {
  return inAudioFolder(kTempFolderCode, kPlaybackFileName);
}

QZAudioController::Text QZAudioController::voicePathForFileId(const Text& fileId) {
  // The bare id is checked as well as the full name: ".." means the parent folder, but with an
  // extension behind it it would be an ordinary name.
  if (!fileId || !platform::path::isSafeComponent(*fileId)) return std::nullopt;
  return inAudioFolder(kVoiceFolderCode, *fileId + kVoiceExtension);
}

// Takes the lowest index with no unsent file, so a new take does not overwrite one still waiting.
// With "a0" and "a1" present it gives 2; with "a0" and "a2" it gives 1. Without a folder it gives
// 0.
void QZAudioController::updateTempFileIndexForTempId(const std::string& id) {
  auto folder = audioFolder(kUnsendFolderCode, true);
  unsigned n = 0;
  while (folder &&
         platform::FileManager::fileExistsAtPath(platform::path::append(*folder, id + std::to_string(n) + kVoiceExtension)))
    ++n;
  fileIndex_ = n;
}

bool QZAudioController::isRecording() const { return recorder_ && recorder_->isRecording(); }

bool QZAudioController::isPlaying() const { return player_ && player_->isPlaying(); }

void QZAudioController::enableAudioSession() { (void)m::AudioSession::sharedInstance().setActive(true); }

void QZAudioController::disableAudioSession() { (void)m::AudioSession::sharedInstance().setActive(false); }

void QZAudioController::startRecordWithTempIDSuccess(const Text& tempId, bool* success) {
  // Set first, so every early return below reports a failure.
  if (success) *success = false;
  const std::string id = idOf(tempId);
  // The id names files: a plain name only.
  if (!platform::path::isSafeComponent(id) || !platform::path::isSafeComponent(id + "0.wav")) {
    platform::log::info(kAudioControllerTag, "a take with an unsafe id does not start");
    return;
  }
  // Must come before tempPathForTempID, which reads the index chosen here.
  updateTempFileIndexForTempId(id);
  stopPlay();
  // The old recorder is dropped and not just stopped: the null check below then tells whether the
  // new one was made, also when there was no path to record to.
  if (recorder_) {
    recorder_->stop();
    recorder_.reset();
  }
  enableAudioSession();
  curFilePath_ = tempPathForTempID(tempId);
  platform::Error error;
  if (curFilePath_) recorder_ = m::AudioRecorder::initWithURLSettingsError(*curFilePath_, recordingSettings(), &error);
  if (!recorder_) {
    platform::log::error(kAudioControllerTag, "startRecordWithTempIDSuccess error = " + error.localizedDescription());
    return;
  }
  recorder_->setDelegate(weak_from_this());
  recorder_->setMeteringEnabled(true);
  if (recorder_->record()) {
    if (success) *success = true;
    startTimer();
  }
}

// Afterwards curFilePath_ is the result: the AMR file to send, or nothing when the take was too
// short or did not convert. The temporary WAV is removed in either case.
void QZAudioController::stopRecordWithTempID(const Text& tempId) {
  if (isRecording()) {
    recorder_->stop();
    stopTimer();
  }
  disableAudioSession();
  const auto wav = curFilePath_;
  // The duration grows in whole steps of 1.0, so a take stopped before the first step is thrown
  // away.
  if (duration_ >= 1.0f && wav) {
    auto amr = unsendPathForTempID(tempId);
    // A take that does not convert is not kept.
    const bool kept = amr && VoiceConverter::wavToAmrAmrSavePath(*wav, *amr);
    removeQuietly(wav, "the temporary take was not deleted");
    curFilePath_ = kept ? amr : std::nullopt;
    if (!kept) platform::log::info(kAudioControllerTag, "the take did not convert and is dropped");
  } else {
    removeQuietly(wav, "the temporary take was not deleted");
    curFilePath_.reset();
  }
}

void QZAudioController::startTimer() {
  // Ends an earlier timer first, so two never tick at once. The counters are cleared here and not
  // in stopTimer, because stopRecordWithTempID still reads the duration after stopping.
  stopTimer();
  duration_ = 0;
  count_ = 0;
  std::weak_ptr<QZAudioController> weak = weak_from_this();
  timer_ = platform::Timer::scheduledTimerWithTimeInterval(kTimerInterval, true, [weak] {
    if (auto self = weak.lock()) self->timerAction();
  });
}

void QZAudioController::stopTimer() {
  if (timer_ && timer_->isValid()) timer_->invalidate();
}

void QZAudioController::timerAction() {
  auto& center = platform::NotificationCenter::defaultCenter();
  // Every second tick adds 1.0: after five ticks the duration is 2.0 and the count is 1. A change
  // of kTimerInterval needs a matching change here, or the duration runs at another speed.
  if (++count_ == 2) {
    duration_ += 1.0f;
    count_ = 0;
    platform::Value info = platform::Value::object();
    info[kQZAudioDurationKey] = static_cast<double>(duration_);
    center.postNotification(kQZAudioDurationChanged, shared_from_this(), info);
  }
  // Only the level report depends on a running recorder; the duration above is counted and posted
  // regardless.
  if (!isRecording()) return;
  recorder_->updateMeters();
  platform::Value info = platform::Value::object();
  info[kQZAudioMeteringKey] = static_cast<double>(recorder_->averagePowerForChannel(0));
  info[kQZAudioMeteringIntervalKey] = kTimerInterval;
  center.postNotification(kQZAudioMeteringChanged, shared_from_this(), info);
}

void QZAudioController::playAudioForMessage(const std::shared_ptr<QZDMMessage>& message) {
  if (!message) return;
  const auto& attachments = message->attachments;
  // Only the last attachment decides. With a url but no file id it is played directly, its url
  // taken as a local path, and no download is looked up.
  if (attachments && !attachments->empty()) {
    const auto& last = attachments->back();
    if (last && last->fileId.empty() && !last->url.empty()) {
      playAudioWithFilePathAndMessageID(last->url, message->messageId);
      return;
    }
  }
  // The wish is noted before the lookup, so it is in place whenever the block runs. If another
  // message is chosen meanwhile, the ids no longer match and the late result does not play.
  shouldPlay_ = true;
  shouldPlayMessageID_ = message->messageId;
  std::weak_ptr<QZAudioController> weak = weak_from_this();
  QZDownload::downloadsWithAttachemntsDiretMessageFinishBlock(
      attachments, message, [weak](const std::optional<QZDownload::Downloads>& downloads) {
        auto self = weak.lock();
        if (!self || !downloads || downloads->empty() || !downloads->back()) return;
        const auto& record = downloads->back();
        if (!record->isSuccess()) {
          // A record not yet complete is queued, and playback then starts from
          // downloadStateDidChange.
          QZDownloadManager::sharedDownloadManager()->addDownload(record);
        } else if (self->shouldPlay_ && record->entityId == self->shouldPlayMessageID_ && record->path) {
          self->playAudioWithFilePathAndMessageID(*record->path, record->entityId);
        }
      });
}

// Takes up the wish left by playAudioForMessage. Downloads that are unfinished, have no path or
// belong to another message are passed over.
void QZAudioController::downloadStateDidChange(const std::shared_ptr<QZDownload>& download) {
  if (!download || !download->isSuccess() || !shouldPlay_ || download->entityId != shouldPlayMessageID_ ||
      !download->path)
    return;
  playAudioWithFilePathAndMessageID(*download->path, download->entityId);
}

void QZAudioController::playAudioWithFilePathAndMessageID(const std::string& path, const Text& messageId) {
  auto playback = currentPlayBackFilePath();
  // A voice that does not convert returns here, before the player, the session or the listeners
  // are touched.
  if (!playback || !VoiceConverter::amrToWavWavSavePath(path, *playback)) {
    platform::log::info(kAudioControllerTag, "the voice does not convert and does not play");
    return;
  }
  if (player_) {
    // Must run before curMessageID_ changes: stopPlay posts the stop with the old id, so listeners
    // see the old message stop and then the new one start.
    stopPlay();
    player_.reset();
  }
  enableAudioSession();
  platform::Error error;
  player_ = m::AudioPlayer::initWithContentsOfURLError(*playback, &error);
  if (player_) {
    player_->setDelegate(weak_from_this());
    (void)player_->prepareToPlay();
  } else {
    platform::log::info(kAudioControllerTag, "the playback copy does not open: " + error.localizedDescription());
  }
  playbackStateChanged(true);
  curMessageID_ = messageId;
  platform::Value info = platform::Value::object();
  if (messageId) info[kQZAudioMessageIdKey] = *messageId;
  platform::NotificationCenter::defaultCenter().postNotification(kQZAudioStartPlay, shared_from_this(), info);
  if (player_) (void)player_->play();
}

// The interrupt flag tells listeners how playback ended: true when stopPlay cut it short, false
// when the voice played to its end.
void QZAudioController::postStopPlay(bool interrupt) {
  platform::Value info = platform::Value::object();
  if (curMessageID_) info[kQZAudioMessageIdKey] = *curMessageID_;
  info[kQZAudioInterruptKey] = interrupt;
  platform::NotificationCenter::defaultCenter().postNotification(kQZAudioStopPlay, shared_from_this(), info);
}

void QZAudioController::stopPlay() {
  // Makes the call harmless when nothing plays, so callers need no check and no second stop is
  // posted.
  if (!isPlaying()) return;
  player_->stop();
  playbackStateChanged(false);
  postStopPlay(true);
}

void QZAudioController::playbackStateChanged(bool playing) {
  auto& center = platform::NotificationCenter::defaultCenter();
  platform::device::Device::currentDevice().setProximityMonitoringEnabled(playing);
  if (playing) {
    // Starting again while already watching must not add a second observer, or each sensor change
    // would be handled twice.
    if (watchingProximity_) return;
    watchingProximity_ = true;
    std::weak_ptr<QZAudioController> weak = weak_from_this();
    center.addObserverOnMainQueue(this, platform::device::kProximityStateDidChangeNotification, {},
                                  [weak](const platform::Notification& n) {
                                    if (auto self = weak.lock()) self->sensorStateChange(n);
                                  });
  } else {
    watchingProximity_ = false;
    center.removeObserver(this, platform::device::kProximityStateDidChangeNotification);
    // Playback may end with the device still at the ear and the route off the speaker, so the
    // route is put back for the next sound.
    setAudioSessionAudioRoute(true);
  }
}

void QZAudioController::setAudioSessionAudioRoute(bool speaker) {
  m::AudioSession::sharedInstance().setOverrideCategoryDefaultToSpeaker(speaker);
}

void QZAudioController::sensorStateChange(const platform::Notification&) {
  // Near the ear the sensor state is true and the speaker is switched off; moved away, it comes on
  // again.
  setAudioSessionAudioRoute(!platform::device::Device::currentDevice().proximityState());
}

void QZAudioController::audioPlayerDidFinishPlayingSuccessfully(m::AudioPlayer& player, bool) {
  // A late callback from a replaced player is ignored; otherwise it would end the new playback and
  // delete its file.
  if (&player != player_.get()) return;
  playbackStateChanged(false);
  disableAudioSession();
  postStopPlay(false);
  removeQuietly(currentPlayBackFilePath(), "remove temp wav file failed");
}

// The recorder and the path are left alone: the take is still finished through
// stopRecordWithTempID.
void QZAudioController::audioRecorderBeginInterruption(m::AudioRecorder&) {
  platform::log::info(kAudioControllerTag, "audio recorder interruption");
  platform::NotificationCenter::defaultCenter().postNotification(kQZAudioRecordInterruption, shared_from_this());
  disableAudioSession();
}

void QZAudioController::audioPlayerBeginInterruption(m::AudioPlayer&) {
  platform::log::info(kAudioControllerTag, "play begin interruption");
  // Stops before the session is given up, and listeners get the stop marked as interrupted.
  stopPlay();
  disableAudioSession();
}

// Playback does not resume, since the beginning of the interruption already ended it.
void QZAudioController::audioPlayerEndInterruption(m::AudioPlayer&) {
  platform::log::info(kAudioControllerTag, "play end interruption");
}

void QZAudioController::inputIsAvailableChanged(bool available) { setCanRecordNow(available); }

// Moves a sent take to the name voicePathForFileId gives for its new file id. A missing path, an
// unusable id or an absent file leaves everything as it is.
void QZAudioController::didSendAudioWithPathAsAttachment(const Text& path, const Text& fileId) {
  auto destination = voicePathForFileId(fileId);
  if (!path || !destination || !platform::FileManager::fileExistsAtPath(*path)) return;
  // Frees the name before the move, so an earlier file of the same id is replaced.
  if (platform::FileManager::fileExistsAtPath(*destination)) (void)platform::FileManager::removeItemAtPath(*destination);
  if (!platform::FileManager::moveItemAtPath(*path, *destination))
    platform::log::info(kAudioControllerTag, "move sent file failed");
}

bool QZAudioController::deleteAudioAtPath(const std::string& path) {
  if (platform::FileManager::removeItemAtPath(path)) return true;
  platform::log::info(kAudioControllerTag, "delete audio file failed");
  return false;
}

bool QZAudioController::clearAnonymousAudio() {
  auto folder = audioFolder(kUnsendFolderCode, false);
  // No folder means nothing to clear, which counts as success.
  if (!folder) return true;
  for (const auto& sub : platform::FileManager::subpathsOfDirectoryAtPath(*folder).value_or(std::vector<std::string>{})) {
    // The id may stand anywhere in the relative path, since an index and an extension follow it.
    // The first failed removal ends the walk; files removed before it stay removed.
    if (sub.find(kAnonymousId) == std::string::npos) continue;
    if (!platform::FileManager::removeItemAtPath(platform::path::append(*folder, sub))) {
      platform::log::info(kAudioControllerTag, "clear anonymous audio failed");
      return false;
    }
  }
  return true;
}

// Read from the file itself; duration_ covers only the take counted by the timer.
double QZAudioController::durationOfAudionAtPath(const std::string& path) const {
  return m::AudioFile::estimatedDuration(path);
}

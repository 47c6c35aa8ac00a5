#pragma once
// The voice side of the direct messages: takes recorded to a WAV and kept as
// AMR, voices played (fetched first when they are not on the device), the
// route switched by the proximity sensor while one plays, and the take's
// length, level and the playbacks told through notifications. One object
// for the process, main thread only.
//
// Files, all below the caches folder:
//   Audio/<file id>.amr            sent and fetched voices
//   Audio/AudioTemp/<id><n>.wav    the running take; playback.wav
//   Audio/Unsend/<id><n>.amr       kept takes not sent yet
// <id> is the caller's temporary id or "anonymous", <n> the first number
// whose unsent file does not exist.
#include "media/QZDownloadListener.h"
#include "platform/media/AudioPlayer.h"
#include "platform/media/AudioRecorder.h"
#include "platform/media/AudioSession.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

class QZDMMessage;
class QZMockDownloadListener;
namespace platform {
class Timer;
struct Notification;
}  // namespace platform

inline constexpr const char* kQZAudioDurationChanged = "qz_audio_controller_audio_duration_changed";
inline constexpr const char* kQZAudioDurationKey = "qz_audio_controller_audio_duration_key";
inline constexpr const char* kQZAudioMeteringChanged = "qz_audio_controller_audio_metering_changed";
inline constexpr const char* kQZAudioMeteringKey = "qz_audio_controller_audio_metering_key";
inline constexpr const char* kQZAudioMeteringIntervalKey = "qz_audio_controller_audio_metering_changed_interval_key";
inline constexpr const char* kQZAudioStartPlay = "qz_audio_controller_audio_start_play";
inline constexpr const char* kQZAudioStopPlay = "qz_audio_controller_audio_stop_play";
inline constexpr const char* kQZAudioMessageIdKey = "qz_audio_controller_audio_stop_play_message_id_key";
inline constexpr const char* kQZAudioInterruptKey = "qz_audio_controller_audio_stop_is_interrupt_key";
inline constexpr const char* kQZAudioRecordInterruption = "qz_audio_controller_record_interruption";

class QZAudioController : public QZDownloadListener,
                          public platform::media::AudioSessionDelegate,
                          public platform::media::AudioRecorderDelegate,
                          public platform::media::AudioPlayerDelegate,
                          public std::enable_shared_from_this<QZAudioController> {
 public:
  using Text = std::optional<std::string>;
  static constexpr unsigned kVoiceFolderCode = 23, kTempFolderCode = 24, kUnsendFolderCode = 25;
  static constexpr const char* kVoiceExtension = ".amr";
  static constexpr const char* kAnonymousId = "anonymous";
  static constexpr const char* kPlaybackFileName = "playback.wav";
  static constexpr double kTimerInterval = 0.5;

  static std::shared_ptr<QZAudioController> sharedInstance();
  QZAudioController() = default;
  ~QZAudioController() override;

  // Recording. `success` tells whether the take started; an unsafe id
  // starts nothing.
  void startRecordWithTempIDSuccess(const Text& tempId, bool* success);
  // Keeps a take of at least one whole second as its unsent AMR (then
  // `curFilePath()`), drops a shorter one or one that did not convert.
  void stopRecordWithTempID(const Text& tempId);
  const Text& curFilePath() const { return curFilePath_; }
  float duration() const { return duration_; }
  bool isRecording() const;

  // Playing.
  void playAudioForMessage(const std::shared_ptr<QZDMMessage>& message);
  // Converts the AMR file to the playback copy and plays it; a file that
  // does not convert plays nothing and posts nothing.
  void playAudioWithFilePathAndMessageID(const std::string& path, const Text& messageId);
  void stopPlay();
  bool isPlaying() const;
  void setShouldPlay(bool should) { shouldPlay_ = should; }
  bool shouldPlay() const { return shouldPlay_; }
  const Text& curMessageID() const { return curMessageID_; }

  // Files.
  // Moves a sent voice file to the voice cache under the server's file id;
  // nothing when the id is no plain file name.
  void didSendAudioWithPathAsAttachment(const Text& path, const Text& fileId);
  // "<voice folder>/<file id>.amr"; nothing without a folder or a plain id.
  static Text voicePathForFileId(const Text& fileId);
  bool deleteAudioAtPath(const std::string& path);
  bool clearAnonymousAudio();
  double durationOfAudionAtPath(const std::string& path) const;
  static Text filePathForAudioID(const Text& audioId) { return voicePathForFileId(audioId); }
  Text tempPathForTempID(const Text& tempId) const;
  Text unsendPathForTempID(const Text& tempId) const;
  static Text currentPlayBackFilePath();
  unsigned fileIndex() const { return fileIndex_; }

  bool canRecordNow() const { return canRecordNow_; }
  // Observers of the key: told after each change.
  void setCanRecordNowObserver(std::function<void(bool)> observer) { canRecordNowObserver_ = std::move(observer); }
  bool recordPermissionGranted() const { return recordPermissionGranted_; }

  // Callbacks.
  void inputIsAvailableChanged(bool available) override;
  void audioRecorderBeginInterruption(platform::media::AudioRecorder&) override;
  void audioPlayerBeginInterruption(platform::media::AudioPlayer&) override;
  void audioPlayerEndInterruption(platform::media::AudioPlayer&) override;
  void audioPlayerDidFinishPlayingSuccessfully(platform::media::AudioPlayer&, bool ok) override;
  void downloadStateDidChange(const std::shared_ptr<QZDownload>& download) override;
  void downloadProgressDidChange(const std::shared_ptr<QZRequestProgressMonitor>&) override {}

 private:
  void setUp();
  void setCanRecordNow(bool can);
  void updateTempFileIndexForTempId(const std::string& id);
  void startTimer();
  void stopTimer();
  void timerAction();
  void enableAudioSession();
  void disableAudioSession();
  void playbackStateChanged(bool playing);
  void setAudioSessionAudioRoute(bool speaker);
  void sensorStateChange(const platform::Notification&);
  void postStopPlay(bool interrupt);
  static std::string idOf(const Text& tempId);

  std::shared_ptr<platform::media::AudioRecorder> recorder_;
  std::shared_ptr<platform::media::AudioPlayer> player_;
  std::shared_ptr<platform::Timer> timer_;
  std::shared_ptr<QZMockDownloadListener> mockDownloadListener_;
  Text curFilePath_, curMessageID_, shouldPlayMessageID_;
  float duration_ = 0;
  unsigned count_ = 0, fileIndex_ = 0;
  bool shouldPlay_ = false, canRecordNow_ = false, recordPermissionGranted_ = true;
  std::function<void(bool)> canRecordNowObserver_;
  // Whether this controller watches the proximity sensor now.
  bool watchingProximity_ = false;
};

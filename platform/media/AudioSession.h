#pragma once
// The process's audio session: what the application means to do with sound
// (its category), whether it is active, where the sound goes, the
// microphone's presence and permission, and interruptions.
//
// The route: the earpiece (receiver) for play-and-record while something is
// near the proximity sensor, unless the speaker was asked for (an output
// override or the default-to-speaker option); the speaker otherwise.
#include "platform/core/Error.h"
#include "platform/media/AudioEvents.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace platform::media {

enum class AudioCategory { Ambient, SoloAmbient, Playback, Record, PlayAndRecord };
enum class AudioPortOverride { None = 0, Speaker = 0x73706b72 /* 'spkr' */ };
enum class RecordPermission { Undetermined, Denied, Granted };

// Posted on the main thread; user info {"begin": true|false}.
inline constexpr const char* kAudioSessionInterruptionNotification = "AudioSessionInterruptionNotification";
inline constexpr const char* kAudioSessionInterruptionBeginKey = "begin";

namespace testing {
void simulatePermission(bool granted);
void simulateInputAvailable(bool available);
}  // namespace testing

class AudioSessionDelegate {
 public:
  virtual ~AudioSessionDelegate() = default;
  virtual void inputIsAvailableChanged(bool /*available*/) {}
};

class AudioSession {
 public:
  static constexpr unsigned kCategoryOptionDefaultToSpeaker = 0x8;

  static AudioSession& sharedInstance();

  // A new category drops an output override, as on the phone.
  bool setCategory(AudioCategory category, unsigned options = 0, Error* error = nullptr);
  AudioCategory category() const;
  unsigned categoryOptions() const;
  // The older property that means the default-to-speaker option.
  void setOverrideCategoryDefaultToSpeaker(bool speaker);

  bool setActive(bool active, Error* error = nullptr);
  bool isActive() const;

  bool overrideOutputAudioPort(AudioPortOverride port, Error* error = nullptr);
  AudioPortOverride outputOverride() const;

  AudioRoute currentRoute() const;

  bool isInputAvailable() const;
  void setDelegate(std::weak_ptr<AudioSessionDelegate> delegate);

  // Answered on a global-queue thread, as on the phone; later answers repeat
  // the first.
  void requestRecordPermission(std::function<void(bool granted)> answer);
  RecordPermission recordPermission() const;
  // Record-capable category, active, permission not refused.
  bool canRecord() const;

  // Called by players and recorders when the route may have moved: records a
  // route change while something plays.
  void noteRouteMayHaveChanged();
  void notePlaying(const std::string& file, bool playing);

  void reset();

 private:
  friend void testing::simulatePermission(bool);
  friend void testing::simulateInputAvailable(bool);
  AudioSession() = default;
  mutable std::mutex mutex_;
  AudioCategory category_ = AudioCategory::SoloAmbient;
  unsigned options_ = 0;
  bool active_ = false;
  AudioPortOverride override_ = AudioPortOverride::None;
  bool inputAvailable_ = true;
  bool permissionGranted_ = true;
  bool permissionAsked_ = false;
  std::weak_ptr<AudioSessionDelegate> delegate_;
  AudioRoute lastRoute_ = AudioRoute::Speaker;
  std::vector<std::string> playing_;
};

namespace testing {
// What the next permission request answers (granted until told otherwise).
void simulatePermission(bool granted);
// Posts the interruption on the main thread; the session becomes inactive
// when one begins.
void simulateInterruption(bool begin);
// The microphone comes or goes; the delegate is told on the main thread.
void simulateInputAvailable(bool available);
}  // namespace testing

}  // namespace platform::media

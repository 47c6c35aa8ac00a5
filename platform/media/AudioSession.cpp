/*
 * Keeps the process-wide sound settings and works out from them where sound goes and whether
 * recording may start. Calls that can move the route change their fields under the mutex, release
 * it, and then run noteRouteMayHaveChanged(), which compares the new route with the last one and
 * records an event for the files now playing. The mutex is not recursive, so code holding it must
 * not call another method that locks it. The testing functions stand in for the user and the
 * hardware: permission, interruptions and the microphone's presence.
 */
#include "platform/media/AudioSession.h"

#include "platform/core/Dispatch.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Testing.h"
#include "platform/device/Device.h"

#include <algorithm>

namespace platform::media {

// The session is never deleted, so references to it stay valid until the process ends. Its reset
// is registered once, on first use, and restores the fields in place.
AudioSession& AudioSession::sharedInstance() {
  static AudioSession* session = [] {
    platform::testing::registerSingletonReset("platform.media.audio-session", [] { sharedInstance().reset(); });
    return new AudioSession;
  }();
  return *session;
}

void AudioSession::reset() {
  std::lock_guard lock(mutex_);
  category_ = AudioCategory::SoloAmbient;
  options_ = 0;
  active_ = false;
  override_ = AudioPortOverride::None;
  inputAvailable_ = true;
  permissionGranted_ = true;
  permissionAsked_ = false;
  delegate_.reset();
  lastRoute_ = AudioRoute::Speaker;
  playing_.clear();
}

bool AudioSession::setCategory(AudioCategory category, unsigned options, Error* error) {
  if (error) *error = {};
  {
    std::lock_guard lock(mutex_);
    category_ = category;
    options_ = options;
    // Dropped under the same lock as the category changes, so no other thread sees the new
    // category with the old override.
    override_ = AudioPortOverride::None;
  }
  noteRouteMayHaveChanged();
  return true;
}

AudioCategory AudioSession::category() const {
  std::lock_guard lock(mutex_);
  return category_;
}

unsigned AudioSession::categoryOptions() const {
  std::lock_guard lock(mutex_);
  return options_;
}

// Changes one bit and leaves the other options alone: clearing 0x8 in 0x9 leaves 0x1.
void AudioSession::setOverrideCategoryDefaultToSpeaker(bool speaker) {
  {
    std::lock_guard lock(mutex_);
    if (speaker)
      options_ |= kCategoryOptionDefaultToSpeaker;
    else
      options_ &= ~kCategoryOptionDefaultToSpeaker;
  }
  noteRouteMayHaveChanged();
}

bool AudioSession::setActive(bool active, Error* error) {
  if (error) *error = {};
  std::lock_guard lock(mutex_);
  // The route doesn't depend on this flag, so no route check follows; canRecord() does depend on
  // it.
  active_ = active;
  return true;
}

bool AudioSession::isActive() const {
  std::lock_guard lock(mutex_);
  return active_;
}

bool AudioSession::overrideOutputAudioPort(AudioPortOverride port, Error* error) {
  if (error) *error = {};
  {
    std::lock_guard lock(mutex_);
    // Stays in force until the next setCategory() or reset().
    override_ = port;
  }
  noteRouteMayHaveChanged();
  return true;
}

AudioPortOverride AudioSession::outputOverride() const {
  std::lock_guard lock(mutex_);
  return override_;
}

AudioRoute AudioSession::currentRoute() const {
  // Read before the lock, so the device is not called while the mutex is held.
  bool near = device::Device::currentDevice().proximityState();
  std::lock_guard lock(mutex_);
  bool speakerAsked = override_ == AudioPortOverride::Speaker || (options_ & kCategoryOptionDefaultToSpeaker) != 0;
  return category_ == AudioCategory::PlayAndRecord && near && !speakerAsked ? AudioRoute::Receiver
                                                                             : AudioRoute::Speaker;
}

bool AudioSession::isInputAvailable() const {
  std::lock_guard lock(mutex_);
  return inputAvailable_;
}

void AudioSession::setDelegate(std::weak_ptr<AudioSessionDelegate> delegate) {
  std::lock_guard lock(mutex_);
  delegate_ = std::move(delegate);
}

// The answer is settled at the time of the call and handed over later without the mutex, so the
// callback may use the session. An empty callback still counts as having asked.
void AudioSession::requestRecordPermission(std::function<void(bool granted)> answer) {
  bool granted;
  {
    std::lock_guard lock(mutex_);
    permissionAsked_ = true;
    granted = permissionGranted_;
  }
  if (answer) dispatch::globalQueue().async([answer = std::move(answer), granted] { answer(granted); });
}

RecordPermission AudioSession::recordPermission() const {
  std::lock_guard lock(mutex_);
  // A refusal shows as Denied even before anyone has asked; only a grant stays Undetermined until
  // then.
  if (!permissionAsked_ && permissionGranted_) return RecordPermission::Undetermined;
  return permissionGranted_ ? RecordPermission::Granted : RecordPermission::Denied;
}

// An Undetermined permission doesn't stop recording, since the grant flag starts out true.
bool AudioSession::canRecord() const {
  std::lock_guard lock(mutex_);
  bool capable = category_ == AudioCategory::Record || category_ == AudioCategory::PlayAndRecord;
  return capable && active_ && permissionGranted_ && inputAvailable_;
}

// The list may hold a file twice when it plays twice, and each stop removes one entry. Storing the
// route here makes it the one later changes are measured against.
void AudioSession::notePlaying(const std::string& file, bool playing) {
  AudioRoute route = currentRoute();
  std::lock_guard lock(mutex_);
  lastRoute_ = route;
  if (playing) {
    playing_.push_back(file);
  } else if (auto it = std::find(playing_.begin(), playing_.end(), file); it != playing_.end()) {
    playing_.erase(it);
  }
}

// The list is copied under the lock and the events are recorded after it, one for each entry.
void AudioSession::noteRouteMayHaveChanged() {
  AudioRoute route = currentRoute();
  std::vector<std::string> playing;
  {
    std::lock_guard lock(mutex_);
    if (route == lastRoute_) return;
    lastRoute_ = route;
    playing = playing_;
  }
  for (const auto& file : playing) detail::recordAudioEvent({AudioEventKind::RouteChange, file, route});
}

namespace testing {

void simulatePermission(bool granted) {
  AudioSession& s = AudioSession::sharedInstance();
  std::lock_guard lock(s.mutex_);
  s.permissionGranted_ = granted;
}

void simulateInterruption(bool begin) {
  // The session is inactive before observers hear of the interruption. Its end doesn't make the
  // session active again; the application has to do that.
  if (begin) (void)AudioSession::sharedInstance().setActive(false);
  dispatch::performOnMainThread(
      [begin] {
        Value info = Value::object();
        info[kAudioSessionInterruptionBeginKey] = begin;
        NotificationCenter::defaultCenter().postNotification(kAudioSessionInterruptionNotification, {}, info);
      },
      true);
}

void simulateInputAvailable(bool available) {
  AudioSession& s = AudioSession::sharedInstance();
  std::shared_ptr<AudioSessionDelegate> delegate;
  {
    std::lock_guard lock(s.mutex_);
    if (s.inputAvailable_ == available) return;
    s.inputAvailable_ = available;
    // Taking a strong pointer here keeps the delegate alive until it has been called on the main
    // thread.
    delegate = s.delegate_.lock();
  }
  if (delegate)
    dispatch::performOnMainThread([delegate, available] { delegate->inputIsAvailableChanged(available); }, true);
}

}  // namespace testing

}  // namespace platform::media

/*
 * Keeps one process-wide list of audio events behind a mutex, so that recording, reading and
 * clearing may come from different threads.
 */
#include "platform/media/AudioEvents.h"

#include "platform/core/Testing.h"

#include <mutex>

namespace platform::media {
namespace {

struct AudioEventLog {
  std::mutex mutex;
  std::vector<AudioEvent> events;
};

AudioEventLog& audioEventLog() {
  // The first call creates the log and registers its clearing as a reset. The log is never
  // deleted, so it stays usable while other statics are destroyed.
  static AudioEventLog* log = [] {
    platform::testing::registerSingletonReset("platform.media.audio-events", [] { testing::clearAudioEvents(); });
    return new AudioEventLog;
  }();
  return *log;
}

}  // namespace

namespace testing {
std::vector<AudioEvent> audioEvents() {
  std::lock_guard lock(audioEventLog().mutex);
  return audioEventLog().events;
}
void clearAudioEvents() {
  std::lock_guard lock(audioEventLog().mutex);
  audioEventLog().events.clear();
}
}  // namespace testing

namespace detail {
void recordAudioEvent(AudioEvent event) {
  std::lock_guard lock(audioEventLog().mutex);
  audioEventLog().events.push_back(std::move(event));
}
}  // namespace detail

}  // namespace platform::media

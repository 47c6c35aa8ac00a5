#pragma once
// What the audio stand-ins did, for tests: every start and stop of a player
// or a recorder with its file and the output route, and route changes while
// something plays. Recorded whether or not a sound server took the sound.
#include <string>
#include <vector>

namespace platform::media {

enum class AudioRoute { Speaker, Receiver };

enum class AudioEventKind { PlayStart, PlayStop, PlayEnd, RecordStart, RecordStop, RouteChange };

struct AudioEvent {
  AudioEventKind kind;
  // The file played or recorded; "" for a player made from data.
  std::string file;
  AudioRoute route = AudioRoute::Speaker;
};

namespace testing {
std::vector<AudioEvent> audioEvents();
void clearAudioEvents();
}  // namespace testing

namespace detail {
void recordAudioEvent(AudioEvent event);
}

}  // namespace platform::media

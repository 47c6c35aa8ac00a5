#pragma once
// The link to a running sound server (PulseAudio's native protocol), used by
// players and the microphone when one runs. libpulse works on its own
// thread; these objects hand data to it under its lock. Not used under a
// manual clock, whose time does not pass with the sound's.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace platform::media::detail {

// A server answers where libpulse looks by default ($PULSE_SERVER, the X11
// root window, client.conf, the runtime folders, the system socket).
bool soundServerAvailable();

class SoundServerPlayback {
 public:
  // Plays `samples` (interleaved) from frame `startFrame` on the default sink.
  static std::unique_ptr<SoundServerPlayback> open(int sampleRate, int channels,
                                                   std::shared_ptr<const std::vector<int16_t>> samples,
                                                   size_t startFrame, float volume);
  ~SoundServerPlayback();
  struct Stream;

 private:
  explicit SoundServerPlayback(Stream* stream) : stream_(stream) {}
  Stream* stream_;
};

class SoundServerCapture {
 public:
  // Reads the default source, mono 16-bit at `sampleRate`.
  static std::unique_ptr<SoundServerCapture> open(int sampleRate);
  ~SoundServerCapture();
  // What came since the last call.
  std::vector<int16_t> take();
  // The same, once at least `count` samples came or `seconds` passed.
  std::vector<int16_t> takeWaiting(size_t count, double seconds);
  // When the first sample the server handed over was taken, on the
  // monotonic clock: the moment the first samples came, less their length.
  // Nothing before any came.
  std::optional<double> firstSampleTime() const;
  struct Stream;

 private:
  explicit SoundServerCapture(Stream* stream) : stream_(stream) {}
  Stream* stream_;
};

}  // namespace platform::media::detail

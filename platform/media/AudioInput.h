#pragma once
// The microphone. A configured source (a WAV file or a generator) gives its
// samples at the real-time rate of clock time; without one, the sound
// server's default source is read where a server runs, else silence.
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace platform::media {

namespace detail {
class SoundServerCapture;
}

class AudioInput {
 public:
  // The level at `seconds` into the source, from −1 to 1.
  using Generator = std::function<double(double seconds)>;

  // A WAV file, looped or silent after its end; false when it cannot be read.
  static bool setSource(const std::string& wavPath, bool loop = true);
  static void setSource(Generator generator);
  static void clearSource();
  static bool hasConfiguredSource();

  // `count` samples of the configured source from `from` seconds on, at
  // `sampleRate` (silence without a source).
  static void render(double from, int sampleRate, size_t count, int16_t* out);

  // A sine of `frequency` Hz at `level` (0 to 1).
  static Generator sine(double frequency, double level = 0.5);
};

// One reading of the microphone, from its start on the clock.
class AudioCapture {
 public:
  static std::unique_ptr<AudioCapture> start(int sampleRate);
  ~AudioCapture();

  // The samples since the last read up to now, never past `limitSeconds`
  // after the start.
  std::vector<int16_t> read(double limitSeconds = std::numeric_limits<double>::infinity());
  // Drops what came since the last read (after a pause).
  void skip();
  bool fromSoundServer() const { return server_ != nullptr; }
  int sampleRate() const { return rate_; }

 private:
  AudioCapture() = default;
  int rate_ = 8000;
  double start_ = 0;
  size_t delivered_ = 0;
  std::unique_ptr<detail::SoundServerCapture> server_;
};

}  // namespace platform::media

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

// One reading of the microphone. A configured source (or silence) starts on
// the clock at `start`. The sound server's stream starts with its first
// sample: a server can take seconds to hand over the first samples of a
// stream just opened (a null sink's monitor waits out the sink's current
// block), and the take holds what it hands over from then on, without gaps
// filled in.
class AudioCapture {
 public:
  static std::unique_ptr<AudioCapture> start(int sampleRate);
  ~AudioCapture();

  // The samples since the last read up to now, never past `limitSeconds`
  // of the take.
  std::vector<int16_t> read(double limitSeconds = std::numeric_limits<double>::infinity());
  // The last read of a take stopped now: what was taken up to now, the
  // server's last samples waited for a moment (never past `limitSeconds`).
  std::vector<int16_t> readToEnd(double limitSeconds = std::numeric_limits<double>::infinity());
  // Drops what came since the last read (after a pause).
  void skip();
  // Seconds since the take's first sample; 0 before the server handed any.
  double elapsed();
  bool fromSoundServer() const { return server_ != nullptr; }
  int sampleRate() const { return rate_; }

 private:
  AudioCapture() = default;
  // Whether the take's first sample is known (always, without a server).
  bool started();
  std::vector<int16_t> handOver(std::vector<int16_t> got, double untilSeconds);
  int rate_ = 8000;
  double opened_ = 0;  // monotonic, when the stream was open
  double start_ = 0;
  bool started_ = false;
  size_t delivered_ = 0;
  // What the server handed over ahead of the clock (a source may render
  // ahead of time), kept for the next reads.
  std::vector<int16_t> ahead_;
  std::unique_ptr<detail::SoundServerCapture> server_;
};

}  // namespace platform::media

/*
 * Supplies microphone samples either from a configured source, computed on demand for a point in
 * time, or from the sound server's stream. A capture picks one of the two when it starts and keeps
 * to it. Each read turns the elapsed clock time into the number of samples due since the start and
 * hands over those beyond what was already delivered. Server samples that run ahead of the clock
 * wait in a buffer between reads.
 */
#include "platform/media/AudioInput.h"

#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/core/Testing.h"
#include "platform/media/AudioFile.h"
#include "platform/media/SoundServerLink.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <numbers>

namespace platform::media {
namespace {

// At most one of generator and file is set, since each setter clears the other under the mutex.
struct AudioInputSource {
  std::mutex mutex;
  AudioInput::Generator generator;
  std::shared_ptr<const PcmAudio> file;
  bool loop = true;
};

AudioInputSource& audioInputSource() {
  static AudioInputSource* s = [] {
    platform::testing::registerSingletonReset("platform.media.audio-input", [] { AudioInput::clearSource(); });
    return new AudioInputSource;
  }();
  return *s;
}

int16_t audioInputSample(double level) {
  // Levels outside −1 to 1 are clipped, so 2.0 becomes 32767 instead of overflowing the 16-bit
  // sample.
  return static_cast<int16_t>(std::lround(std::clamp(level, -1.0, 1.0) * 32767));
}

}  // namespace

bool AudioInput::setSource(const std::string& wavPath, bool loop) {
  Error error;
  auto pcm = AudioFile::decodeFile(wavPath, &error);
  // A file without frames is refused because render() takes the frame number modulo the frame
  // count.
  if (!pcm || pcm->frames() == 0) {
    log::info("AudioInput", "the microphone file cannot be read: " + error.localizedDescription());
    return false;
  }
  AudioInputSource& s = audioInputSource();
  std::lock_guard lock(s.mutex);
  s.generator = nullptr;
  s.file = std::make_shared<const PcmAudio>(std::move(*pcm));
  s.loop = loop;
  return true;
}

void AudioInput::setSource(Generator generator) {
  AudioInputSource& s = audioInputSource();
  std::lock_guard lock(s.mutex);
  s.file.reset();
  s.generator = std::move(generator);
}

void AudioInput::clearSource() {
  AudioInputSource& s = audioInputSource();
  std::lock_guard lock(s.mutex);
  s.file.reset();
  s.generator = nullptr;
}

bool AudioInput::hasConfiguredSource() {
  AudioInputSource& s = audioInputSource();
  std::lock_guard lock(s.mutex);
  return s.file || s.generator;
}

void AudioInput::render(double from, int sampleRate, size_t count, int16_t* out) {
  AudioInputSource& s = audioInputSource();
  Generator generator;
  std::shared_ptr<const PcmAudio> file;
  bool loop;
  {
    // The source is copied under the lock and used after it is released. A generator may therefore
    // call setSource() without a deadlock, and the file stays alive if it is replaced meanwhile.
    std::lock_guard lock(s.mutex);
    generator = s.generator;
    file = s.file;
    loop = s.loop;
  }
  std::fill(out, out + count, int16_t{0});
  if (sampleRate <= 0) return;
  for (size_t i = 0; i < count; ++i) {
    double t = from + static_cast<double>(i) / sampleRate;
    if (generator) {
      out[i] = audioInputSample(generator(t));
    } else if (file) {
      auto frame = static_cast<size_t>(std::floor(t * file->sampleRate));
      size_t frames = file->frames();
      if (frame >= frames && !loop) continue;
      // The frame at or before the time is used, without interpolation: 0.25 s at 16000 Hz is
      // frame 4000, which in a looped file of 3000 frames becomes 1000. Only the first channel is
      // read.
      frame %= frames;
      out[i] = file->samples[frame * static_cast<size_t>(file->channels)];
    }
  }
}

AudioInput::Generator AudioInput::sine(double frequency, double level) {
  return [frequency, level](double t) { return level * std::sin(2 * std::numbers::pi * frequency * t); };
}

std::unique_ptr<AudioCapture> AudioCapture::start(int sampleRate) {
  auto capture = std::unique_ptr<AudioCapture>(new AudioCapture);
  capture->rate_ = sampleRate > 0 ? sampleRate : 8000;
  // The server is tried only when no source is configured. If it gives no stream, the capture runs
  // on the clock like a configured source and render() fills in silence.
  if (!AudioInput::hasConfiguredSource() && detail::soundServerAvailable())
    capture->server_ = detail::SoundServerCapture::open(capture->rate_);
  capture->opened_ = Clock::current().monotonic();
  if (!capture->server_) {
    capture->start_ = capture->opened_;
    capture->started_ = true;
  }
  return capture;
}

// Defined here because the header only forward-declares the type that server_ owns.
AudioCapture::~AudioCapture() = default;

bool AudioCapture::started() {
  // Without a server start() has already set this flag, so server_ is not null below.
  if (started_) return true;
  // Never before the stream was open: what a source renders ahead comes
  // early, and is no sound of before the take.
  if (auto first = server_->firstSampleTime()) {
    start_ = std::max(opened_, *first);
    started_ = true;
  }
  return started_;
}

double AudioCapture::elapsed() {
  if (!started()) return 0;
  return std::max(0.0, Clock::current().monotonic() - start_);
}

namespace {
size_t audioCaptureSamplesIn(double seconds, int rate) {
  // An infinite value cannot be converted to an integer, so it stands for no limit.
  if (!std::isfinite(seconds)) return std::numeric_limits<size_t>::max();
  // The small addition makes up for rounding: 0.29 s at 100 Hz computes to just under 29 and would
  // otherwise lose a sample.
  return static_cast<size_t>(std::floor(std::max(0.0, seconds) * rate + 1e-6));
}
}  // namespace

std::vector<int16_t> AudioCapture::read(double limitSeconds) {
  if (server_) {
    std::vector<int16_t> got = server_->take();
    if (!started()) return {};
    return handOver(std::move(got), std::min(elapsed(), limitSeconds));
  }
  // The due count is taken from the start of the capture, so rounding does not add up over reads.
  // At 8000 Hz, 0.5 s elapsed and 3000 delivered, 4000 are due and 1000 are rendered from 0.375 s
  // on.
  const size_t due = audioCaptureSamplesIn(std::min(elapsed(), limitSeconds), rate_);
  if (due <= delivered_) return {};
  std::vector<int16_t> out(due - delivered_);
  AudioInput::render(static_cast<double>(delivered_) / rate_, rate_, out.size(), out.data());
  delivered_ = due;
  return out;
}

std::vector<int16_t> AudioCapture::handOver(std::vector<int16_t> got, double untilSeconds) {
  // What the server handed over is the take, in order, as far as the clock
  // (or the take's limit) has come; the rest waits for the next read.
  const size_t due = audioCaptureSamplesIn(untilSeconds, rate_);
  std::vector<int16_t> out = std::move(ahead_);
  ahead_.clear();
  out.insert(out.end(), got.begin(), got.end());
  // With 4000 due, 3900 delivered, 50 kept and 200 new, room is 100: 100 go out and 150 wait.
  // After skip() the delivered count can exceed the due count, and the check keeps the unsigned
  // subtraction from wrapping.
  const size_t room = due > delivered_ ? due - delivered_ : 0;
  if (out.size() > room) {
    ahead_.assign(out.begin() + static_cast<std::ptrdiff_t>(room), out.end());
    out.resize(room);
  }
  delivered_ += out.size();
  return out;
}

std::vector<int16_t> AudioCapture::readToEnd(double limitSeconds) {
  if (!server_) return read(limitSeconds);
  if (!started()) {
    server_->take();
    return {};
  }
  // The samples taken up to now come a fragment later: they are waited for,
  // briefly, so the take ends with what was said last rather than short of
  // it. The wait stays well inside one turn of the main loop.
  constexpr double kTailWait = 0.04;
  const double until = std::min(elapsed(), limitSeconds);
  // Samples already kept count as present: with 4000 due, 3800 delivered and 50 kept, the server
  // is asked for 150.
  const size_t due = audioCaptureSamplesIn(until, rate_), have = delivered_ + ahead_.size();
  std::vector<int16_t> got = due > have ? server_->takeWaiting(due - have, kTailWait) : server_->take();
  auto out = handOver(std::move(got), until);
  ahead_.clear();
  return out;
}

void AudioCapture::skip() {
  if (server_) {
    // Dropped, and counted: the take's clock went on meanwhile.
    delivered_ += ahead_.size() + server_->take().size();
    ahead_.clear();
    return;
  }
  // Moving the count up to now makes the next read render from this moment. The maximum keeps it
  // from going back.
  delivered_ = std::max(delivered_, audioCaptureSamplesIn(elapsed(), rate_));
}

}  // namespace platform::media

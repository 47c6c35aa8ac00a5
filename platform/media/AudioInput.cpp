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
  return static_cast<int16_t>(std::lround(std::clamp(level, -1.0, 1.0) * 32767));
}

}  // namespace

bool AudioInput::setSource(const std::string& wavPath, bool loop) {
  Error error;
  auto pcm = AudioFile::decodeFile(wavPath, &error);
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
  capture->start_ = Clock::current().monotonic();
  if (!AudioInput::hasConfiguredSource() && detail::soundServerAvailable())
    capture->server_ = detail::SoundServerCapture::open(capture->rate_);
  return capture;
}

AudioCapture::~AudioCapture() = default;

std::vector<int16_t> AudioCapture::read(double limitSeconds) {
  double elapsed = std::max(0.0, Clock::current().monotonic() - start_);
  double until = std::min(elapsed, limitSeconds);
  auto due = static_cast<size_t>(std::floor(until * rate_ + 1e-6));
  if (server_) {
    std::vector<int16_t> got = server_->take();
    if (delivered_ + got.size() > due) got.resize(due > delivered_ ? due - delivered_ : 0);
    delivered_ += got.size();
    // A timed end takes the clock's length: what the server has not handed
    // over by then is lost, as silence.
    if (std::isfinite(limitSeconds) && elapsed >= limitSeconds && delivered_ < due) {
      got.resize(got.size() + (due - delivered_), 0);
      delivered_ = due;
    }
    return got;
  }
  if (due <= delivered_) return {};
  std::vector<int16_t> out(due - delivered_);
  AudioInput::render(static_cast<double>(delivered_) / rate_, rate_, out.size(), out.data());
  delivered_ = due;
  return out;
}

void AudioCapture::skip() {
  double elapsed = std::max(0.0, Clock::current().monotonic() - start_);
  auto due = static_cast<size_t>(std::floor(elapsed * rate_ + 1e-6));
  if (server_) {
    delivered_ += server_->take().size();
    return;
  }
  delivered_ = std::max(delivered_, due);
}

}  // namespace platform::media

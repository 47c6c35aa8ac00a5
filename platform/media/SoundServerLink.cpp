#include "platform/media/SoundServerLink.h"

#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/core/Testing.h"

#include <pulse/pulseaudio.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

namespace platform::media::detail {
namespace {

constexpr const char* kSoundServerTag = "SoundServer";

// The libpulse loop and context; streams keep it alive while they exist.
struct SoundServerContext {
  pa_threaded_mainloop* loop = nullptr;
  pa_context* context = nullptr;
  ~SoundServerContext() {
    if (loop) pa_threaded_mainloop_stop(loop);
    if (context) {
      pa_context_disconnect(context);
      pa_context_unref(context);
    }
    if (loop) pa_threaded_mainloop_free(loop);
  }
};

// One connection per process, made on first use and again when the
// environment that steers the server lookup changes or the connection
// dropped. A failed lookup is not repeated for the same environment.
struct SoundServerConnection {
  std::mutex mutex;
  std::shared_ptr<SoundServerContext> live;
  std::string lookup;
  bool failed = false;
};

SoundServerConnection& soundServerConnection() {
  static SoundServerConnection* c = new SoundServerConnection;
  return *c;
}

// The server is found by libpulse's own default lookup (no server named to
// pa_context_connect): $PULSE_SERVER, the X11 root window's PULSE_SERVER,
// client.conf's default-server, then the user's socket in the runtime
// folder ($PULSE_RUNTIME_PATH, $XDG_RUNTIME_DIR/pulse, the older per-user
// folders) and the system-wide socket. What that lookup reads from the
// environment is remembered, so that a changed one is looked up again.
std::string soundServerLookupKey() {
  static const char* kSteering[] = {"PULSE_SERVER", "PULSE_RUNTIME_PATH", "XDG_RUNTIME_DIR", "XDG_CONFIG_HOME",
                                    "HOME", "DISPLAY", "PULSE_CLIENTCONFIG"};
  std::string key;
  for (const char* name : kSteering) {
    const char* v = std::getenv(name);
    key += name;
    key += '=';
    if (v) key += v;
    key += '\n';
  }
  return key;
}

void soundServerContextState(pa_context*, void* userdata) {
  pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop*>(userdata), 0);
}

// Called with the connection's mutex held. The loop's lock is not held.
bool soundServerConnectLocked(SoundServerConnection& c) {
  std::string lookup = soundServerLookupKey();
  if (c.live && lookup == c.lookup) {
    pa_threaded_mainloop_lock(c.live->loop);
    bool ready = pa_context_get_state(c.live->context) == PA_CONTEXT_READY;
    pa_threaded_mainloop_unlock(c.live->loop);
    if (ready) return true;
  } else if (!c.live && c.failed && lookup == c.lookup) {
    return false;
  }
  c.live.reset();
  c.lookup = lookup;
  c.failed = true;
  auto made = std::make_shared<SoundServerContext>();
  made->loop = pa_threaded_mainloop_new();
  made->context = pa_context_new(pa_threaded_mainloop_get_api(made->loop), "platform");
  if (!made->loop || !made->context) return false;
  pa_context_set_state_callback(made->context, soundServerContextState, made->loop);
  // No server named: libpulse tries every place of its default lookup in
  // turn; none answering is a quick refusal (no daemon is spawned).
  if (pa_context_connect(made->context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0 ||
      pa_threaded_mainloop_start(made->loop) < 0) {
    log::info(kSoundServerTag, "no sound server");
    return false;
  }
  pa_threaded_mainloop_lock(made->loop);
  pa_context_state_t contextState;
  while ((contextState = pa_context_get_state(made->context)) != PA_CONTEXT_READY && PA_CONTEXT_IS_GOOD(contextState))
    pa_threaded_mainloop_wait(made->loop);
  pa_threaded_mainloop_unlock(made->loop);
  if (contextState != PA_CONTEXT_READY) {
    log::info(kSoundServerTag, "no sound server");
    return false;
  }
  c.live = std::move(made);
  c.failed = false;
  log::info(kSoundServerTag, "connected to the sound server");
  return true;
}

void soundServerStreamState(pa_stream*, void* userdata) {
  pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop*>(userdata), 0);
}

// Waits (loop locked) until the stream is ready or has failed.
bool soundServerWaitReady(pa_threaded_mainloop* loop, pa_stream* stream) {
  pa_stream_state_t streamState;
  while ((streamState = pa_stream_get_state(stream)) != PA_STREAM_READY && PA_STREAM_IS_GOOD(streamState))
    pa_threaded_mainloop_wait(loop);
  return streamState == PA_STREAM_READY;
}

}  // namespace

bool soundServerAvailable() {
  if (Clock::current().isManual()) return false;
  SoundServerConnection& c = soundServerConnection();
  std::lock_guard lock(c.mutex);
  return soundServerConnectLocked(c);
}

// ---- playback ----

struct SoundServerPlayback::Stream {
  std::shared_ptr<void> keep;  // the loop and context
  pa_threaded_mainloop* loop = nullptr;
  pa_stream* stream = nullptr;
  std::shared_ptr<const std::vector<int16_t>> samples;
  size_t position = 0;  // in samples
  float volume = 1;
};

namespace {
void soundServerWrite(pa_stream* s, size_t bytes, void* userdata) {
  auto* p = static_cast<SoundServerPlayback::Stream*>(userdata);
  const auto& samples = *p->samples;
  size_t count = std::min(bytes / sizeof(int16_t), samples.size() - p->position);
  if (count == 0) return;
  std::vector<int16_t> chunk(samples.begin() + static_cast<std::ptrdiff_t>(p->position),
                             samples.begin() + static_cast<std::ptrdiff_t>(p->position + count));
  if (p->volume < 0.999f)
    for (auto& v : chunk) v = static_cast<int16_t>(v * p->volume);
  p->position += count;
  pa_stream_write(s, chunk.data(), count * sizeof(int16_t), nullptr, 0, PA_SEEK_RELATIVE);
}
}  // namespace

std::unique_ptr<SoundServerPlayback> SoundServerPlayback::open(int sampleRate, int channels,
                                                               std::shared_ptr<const std::vector<int16_t>> samples,
                                                               size_t startFrame, float volume) {
  if (!samples || sampleRate <= 0 || channels <= 0 || channels > 8) return nullptr;
  SoundServerConnection& c = soundServerConnection();
  std::lock_guard lock(c.mutex);
  if (!soundServerConnectLocked(c)) return nullptr;
  auto* p = new Stream;
  p->keep = c.live;
  p->loop = c.live->loop;
  p->samples = std::move(samples);
  p->position = std::min(p->samples->size(), startFrame * static_cast<size_t>(channels));
  p->volume = std::clamp(volume, 0.0f, 1.0f);
  pa_sample_spec spec{PA_SAMPLE_S16LE, static_cast<uint32_t>(sampleRate), static_cast<uint8_t>(channels)};
  // A short target latency, and playing from the first byte: voices are
  // short, and the clock decides when they end.
  pa_buffer_attr attr{};
  attr.maxlength = static_cast<uint32_t>(-1);
  attr.tlength = static_cast<uint32_t>(pa_usec_to_bytes(50 * 1000, &spec));
  attr.prebuf = 0;
  attr.minreq = static_cast<uint32_t>(-1);
  attr.fragsize = static_cast<uint32_t>(-1);
  pa_threaded_mainloop_lock(p->loop);
  p->stream = pa_stream_new(c.live->context, "voice", &spec, nullptr);
  bool ok = p->stream != nullptr;
  if (ok) {
    pa_stream_set_state_callback(p->stream, soundServerStreamState, p->loop);
    pa_stream_set_write_callback(p->stream, soundServerWrite, p);
    ok = pa_stream_connect_playback(p->stream, nullptr, &attr, PA_STREAM_ADJUST_LATENCY, nullptr, nullptr) >= 0 &&
         soundServerWaitReady(p->loop, p->stream);
  }
  pa_threaded_mainloop_unlock(p->loop);
  auto playback = std::unique_ptr<SoundServerPlayback>(new SoundServerPlayback(p));
  if (!ok) {
    log::info(kSoundServerTag, "the sound server refused a playback stream");
    return nullptr;
  }
  return playback;
}

namespace {
// Silences a stream's callbacks and lets it go, under the loop's lock.
void soundServerCloseStream(pa_threaded_mainloop* loop, pa_stream* stream) {
  if (!stream) return;
  pa_threaded_mainloop_lock(loop);
  pa_stream_set_write_callback(stream, nullptr, nullptr);
  pa_stream_set_read_callback(stream, nullptr, nullptr);
  pa_stream_set_state_callback(stream, nullptr, nullptr);
  pa_stream_disconnect(stream);
  pa_stream_unref(stream);
  pa_threaded_mainloop_unlock(loop);
}
}  // namespace

SoundServerPlayback::~SoundServerPlayback() {
  if (!stream_) return;
  soundServerCloseStream(stream_->loop, stream_->stream);
  delete stream_;
}

// ---- capture ----

struct SoundServerCapture::Stream {
  std::shared_ptr<void> keep;  // the loop and context
  pa_threaded_mainloop* loop = nullptr;
  pa_stream* stream = nullptr;
  int rate = 8000;
  std::mutex mutex;
  std::condition_variable came;
  std::vector<int16_t> samples;
  std::vector<uint8_t> odd;  // a half sample left by the last fragment
  double firstAt = -1;       // monotonic, when the first samples came
  size_t firstCount = 0;     // how many came then
};

namespace {
void soundServerRead(pa_stream* s, size_t, void* userdata) {
  auto* p = static_cast<SoundServerCapture::Stream*>(userdata);
  const void* data = nullptr;
  size_t bytes = 0;
  while (pa_stream_readable_size(s) > 0) {
    if (pa_stream_peek(s, &data, &bytes) < 0) return;
    if (bytes == 0) break;
    std::lock_guard lock(p->mutex);
    std::vector<uint8_t> raw = std::move(p->odd);
    p->odd.clear();
    if (data) {
      raw.insert(raw.end(), static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + bytes);
    } else {
      raw.insert(raw.end(), bytes, 0);  // a hole: silence
    }
    size_t whole = raw.size() / 2;
    for (size_t i = 0; i < whole; ++i)
      p->samples.push_back(static_cast<int16_t>(raw[2 * i] | (raw[2 * i + 1] << 8)));
    if (raw.size() % 2) p->odd.push_back(raw.back());
    if (p->firstAt < 0 && whole > 0) {
      p->firstAt = Clock::current().monotonic();
      p->firstCount = whole;
    }
    pa_stream_drop(s);
    p->came.notify_all();
  }
}
}  // namespace

std::unique_ptr<SoundServerCapture> SoundServerCapture::open(int sampleRate) {
  if (sampleRate <= 0) return nullptr;
  SoundServerConnection& c = soundServerConnection();
  std::lock_guard lock(c.mutex);
  if (!soundServerConnectLocked(c)) return nullptr;
  auto* p = new Stream;
  p->keep = c.live;
  p->loop = c.live->loop;
  p->rate = sampleRate;
  pa_sample_spec spec{PA_SAMPLE_S16LE, static_cast<uint32_t>(sampleRate), 1};
  pa_buffer_attr attr{};
  attr.maxlength = static_cast<uint32_t>(-1);
  attr.fragsize = static_cast<uint32_t>(sampleRate / 50 * 2);  // 20 ms
  pa_threaded_mainloop_lock(p->loop);
  p->stream = pa_stream_new(c.live->context, "microphone", &spec, nullptr);
  bool ok = p->stream != nullptr;
  if (ok) {
    pa_stream_set_state_callback(p->stream, soundServerStreamState, p->loop);
    pa_stream_set_read_callback(p->stream, soundServerRead, p);
    ok = pa_stream_connect_record(p->stream, nullptr, &attr, PA_STREAM_ADJUST_LATENCY) >= 0 &&
         soundServerWaitReady(p->loop, p->stream);
  }
  pa_threaded_mainloop_unlock(p->loop);
  auto capture = std::unique_ptr<SoundServerCapture>(new SoundServerCapture(p));
  if (!ok) {
    log::info(kSoundServerTag, "the sound server refused a record stream");
    return nullptr;
  }
  return capture;
}

std::vector<int16_t> SoundServerCapture::take() {
  std::lock_guard lock(stream_->mutex);
  std::vector<int16_t> out;
  out.swap(stream_->samples);
  return out;
}

std::vector<int16_t> SoundServerCapture::takeWaiting(size_t count, double seconds) {
  std::unique_lock lock(stream_->mutex);
  stream_->came.wait_for(lock, std::chrono::duration<double>(std::max(0.0, seconds)),
                         [&] { return stream_->samples.size() >= count; });
  std::vector<int16_t> out;
  out.swap(stream_->samples);
  return out;
}

std::optional<double> SoundServerCapture::firstSampleTime() const {
  std::lock_guard lock(stream_->mutex);
  if (stream_->firstAt < 0) return std::nullopt;
  return stream_->firstAt - static_cast<double>(stream_->firstCount) / stream_->rate;
}

SoundServerCapture::~SoundServerCapture() {
  if (!stream_) return;
  soundServerCloseStream(stream_->loop, stream_->stream);
  delete stream_;
}

}  // namespace platform::media::detail

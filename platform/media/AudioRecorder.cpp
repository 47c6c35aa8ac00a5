/*
 * Records microphone sound into a CAF or WAV file that is written piece by piece while the take
 * runs. A repeating timer calls pump(), which moves new samples from the capture to writeSamples()
 * and, with metering on, into a buffer for the meters. openFile() puts down a header without the
 * final size, and finishFile() writes it again over the same bytes once the length is known.
 * stop(), whether from the caller or the end timer, goes through finish(), which drops timers and
 * capture, closes the file and then tells the delegate.
 */
#include "platform/media/AudioRecorder.h"

#include "platform/core/Dispatch.h"
#include "platform/core/FileManager.h"
#include "platform/core/Log.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Timer.h"
#include "platform/media/AudioInput.h"
#include "platform/media/AudioSession.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace platform::media {
namespace {

constexpr const char* kRecorderTag = "AudioRecorder";
constexpr int kRecorderRate = 8000;
// The samples of a CAF take start on this byte, after "desc" and a "free"
// pad, as the phone writes them.
constexpr long kRecorderCafDataStart = 4096;

// Writes the low `bytes` bytes of `v`, highest first: 32 in 8 bytes gives seven zeros, then 0x20.
// Higher bits are dropped.
void recorderPutBE(std::vector<uint8_t>& out, uint64_t v, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void recorderPutLE(std::vector<uint8_t>& out, uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void recorderPutTag(std::vector<uint8_t>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

// The result is 4096 bytes long whatever the arguments, so the header of a finished take fits
// exactly over the one written at its start.
std::vector<uint8_t> recorderCafHeader(uint64_t dataBytes, bool known) {
  std::vector<uint8_t> h;
  recorderPutTag(h, "caff");
  recorderPutBE(h, 1, 2);
  recorderPutBE(h, 0, 2);
  recorderPutTag(h, "desc");
  recorderPutBE(h, 32, 8);
  double rate = kRecorderRate;
  uint64_t rateBits;
  // Copies the bits of the double, since CAF stores the rate as a 64-bit float; a cast would give
  // the integer 8000.
  std::memcpy(&rateBits, &rate, 8);
  recorderPutBE(h, rateBits, 8);
  recorderPutTag(h, "lpcm");
  recorderPutBE(h, 2, 4);  // little-endian integers
  recorderPutBE(h, 2, 4);  // bytes per packet
  recorderPutBE(h, 1, 4);  // frames per packet
  recorderPutBE(h, 1, 4);  // channels
  recorderPutBE(h, 16, 4);
  recorderPutTag(h, "free");
  // After the free chunk's size come its body, then the data chunk's
  // header (12) and edit count (4).
  long freeBody = kRecorderCafDataStart - static_cast<long>(h.size()) - 8 - 16;
  // At this point `h` holds 56 bytes, so the body is 4096 - 56 - 8 - 16 = 4016 bytes.
  recorderPutBE(h, static_cast<uint64_t>(freeBody), 8);
  h.insert(h.end(), static_cast<size_t>(freeBody), 0);
  recorderPutTag(h, "data");
  // The chunk size includes the 4-byte edit count: 16000 bytes of samples give 16004. All ones
  // (-1) is CAF's mark for a size not known yet.
  recorderPutBE(h, known ? dataBytes + 4 : ~uint64_t{0}, 8);
  recorderPutBE(h, 0, 4);  // edit count
  return h;
}

// The header is 44 bytes long. The RIFF size leaves out the first 8 of them, hence 36 + dataBytes;
// both sizes are 32-bit fields.
std::vector<uint8_t> recorderWavHeader(uint64_t dataBytes) {
  std::vector<uint8_t> h;
  recorderPutTag(h, "RIFF");
  recorderPutLE(h, 36 + dataBytes, 4);
  recorderPutTag(h, "WAVE");
  recorderPutTag(h, "fmt ");
  recorderPutLE(h, 16, 4);
  recorderPutLE(h, 1, 2);
  recorderPutLE(h, 1, 2);
  recorderPutLE(h, kRecorderRate, 4);
  recorderPutLE(h, kRecorderRate * 2, 4);
  recorderPutLE(h, 2, 2);
  recorderPutLE(h, 16, 2);
  recorderPutTag(h, "data");
  recorderPutLE(h, dataBytes, 4);
  return h;
}

// Turns a level, where 1 is full scale, into dB: 1 gives 0 and 0.5 about -6.02. Zero is handled
// first because its logarithm is minus infinity.
float recorderPower(double level) {
  if (level <= 0) return -160;
  return static_cast<float>(std::max(-160.0, 20 * std::log10(level)));
}

// Settings check: a present value must be the one this recorder writes.
bool recorderSettingIs(const Value& settings, const char* key, double expected) {
  // A missing or null setting passes, so a caller who needs the key to be there must check that as
  // well. Booleans count as 1 and 0, which lets `false` match an expected 0.
  const Value* v = find(settings, key);
  if (!v || v->is_null()) return true;
  if (v->is_boolean()) return (v->get<bool>() ? 1.0 : 0.0) == expected;
  if (!v->is_number()) return false;
  return v->get<double>() == expected;
}

}  // namespace

// Checks the path and settings without touching the disk; the file is created by prepareToRecord()
// or the first record().
std::shared_ptr<AudioRecorder> AudioRecorder::initWithURLSettingsError(const std::string& path, const Value& settings,
                                                                       Error* error) {
  if (error) *error = {};
  auto fail = [&](const std::string& why) -> std::shared_ptr<AudioRecorder> {
    log::info(kRecorderTag, why);
    if (error) *error = Error::make(kAudioErrorDomain, 1718449215 /* 'fmt?' */, why);
    return nullptr;
  };
  std::string lower = path;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  // The length test asks for at least one character before the ending, so a path of just ".caf" is
  // refused.
  bool caf = lower.size() > 4 && lower.ends_with(".caf");
  bool wav = lower.size() > 4 && lower.ends_with(".wav");
  if (!caf && !wav) return fail("the recorder writes .caf or .wav files only");
  if (!settings.is_object() || !recorderSettingIs(settings, kAudioFormatIDKey, kAudioFormatLinearPCM) ||
      !find(settings, kAudioFormatIDKey))
    return fail("the recorder writes linear PCM only");
  if (!recorderSettingIs(settings, kAudioSampleRateKey, kRecorderRate) ||
      !recorderSettingIs(settings, kAudioNumberOfChannelsKey, 1) ||
      !recorderSettingIs(settings, kAudioLinearPCMBitDepthKey, 16) ||
      !recorderSettingIs(settings, kAudioLinearPCMIsBigEndianKey, 0) ||
      !recorderSettingIs(settings, kAudioLinearPCMIsFloatKey, 0))
    return fail("the recorder writes 8000 Hz 16-bit little-endian mono integers only");
  // The constructor is private, which rules out std::make_shared. The object must still belong to
  // a shared_ptr, since start() relies on weak_from_this().
  auto recorder = std::shared_ptr<AudioRecorder>(new AudioRecorder);
  recorder->path_ = path;
  recorder->caf_ = caf;
  return recorder;
}

// A recorder dropped in the middle of a take still gets the right sizes into its file, but the
// delegate hears nothing.
AudioRecorder::~AudioRecorder() {
  if (pumpTimer_) pumpTimer_->invalidate();
  if (endTimer_) endTimer_->invalidate();
  NotificationCenter::defaultCenter().removeObserver(this);
  if (file_) {
    finishFile();
  }
}

// An open file is kept, so record() after prepareToRecord() goes on with the same one. Otherwise
// "wb" empties an earlier take at this path.
bool AudioRecorder::openFile() {
  if (file_) return true;
  file_ = std::fopen(path_.c_str(), "wb");
  if (!file_) {
    log::info(kRecorderTag, "cannot write " + path_);
    return false;
  }
  bytes_ = 0;
  auto header = caf_ ? recorderCafHeader(0, false) : recorderWavHeader(0);
  std::fwrite(header.data(), 1, header.size(), file_);
  std::fflush(file_);
  return true;
}

bool AudioRecorder::prepareToRecord() { return state_ != State::Idle || openFile(); }

bool AudioRecorder::record() { return start(0); }

// Zero, negative and NaN durations all become 0, which means no limit.
bool AudioRecorder::recordForDuration(double seconds) { return start(seconds > 0 ? seconds : 0); }

// `duration` counts for a new take only; a paused take goes on with the limit and timers it
// already has. The session is asked before the file is opened, so a refused start leaves an
// earlier take as it was.
bool AudioRecorder::start(double duration) {
  if (state_ == State::Recording) return false;
  if (!AudioSession::sharedInstance().canRecord()) {
    log::info(kRecorderTag, "the audio session does not allow recording");
    return false;
  }
  if (state_ == State::Paused) {
    capture_->skip();
    state_ = State::Recording;
    detail::recordAudioEvent({AudioEventKind::RecordStart, path_, AudioSession::sharedInstance().currentRoute()});
    return true;
  }
  if (!openFile()) return false;
  capture_ = AudioCapture::start(kRecorderRate);
  limit_ = duration;
  state_ = State::Recording;
  sinceMeters_.clear();
  average_ = peak_ = -160;
  detail::recordAudioEvent({AudioEventKind::RecordStart, path_, AudioSession::sharedInstance().currentRoute()});
  // The timer gets a weak pointer, so its callback doesn't keep the recorder alive; one that comes
  // after the recorder is gone does nothing.
  std::weak_ptr<AudioRecorder> weak = weak_from_this();
  pumpTimer_ = Timer::scheduledTimerWithTimeInterval(0.25, true, [weak] {
    if (auto self = weak.lock()) self->pump();
  });
  if (limit_ > 0) scheduleEnd(limit_);
  observeInterruptions(true);
  return true;
}

// With a limit of 10 s and 9.2 s taken when the timer fires, it is set again for 0.8 s. Within 5
// ms of the limit the take stops.
void AudioRecorder::scheduleEnd(double after) {
  std::weak_ptr<AudioRecorder> weak = weak_from_this();
  endTimer_ = Timer::scheduledTimerWithTimeInterval(after, false, [weak] {
    auto self = weak.lock();
    if (!self || !self->capture_) return;
    // The take's own length ends it: a sound server's first samples can
    // come well after the start. A server that handed over nothing by the
    // limit does not hold the take open.
    const double taken = self->capture_->elapsed(), left = self->limit_ - taken;
    if (taken > 0 && left > 0.005) self->scheduleEnd(left);
    else self->stop();
  });
}

// Besides the timer, pause(), currentTime() and updateMeters() call this to bring the file up to
// date first. It does nothing in the idle and paused states.
void AudioRecorder::pump() {
  if (state_ != State::Recording || !capture_) return;
  auto samples = capture_->read(limit_ > 0 ? limit_ : std::numeric_limits<double>::infinity());
  if (samples.empty()) return;
  writeSamples(samples);
  if (metering_) sinceMeters_.insert(sinceMeters_.end(), samples.begin(), samples.end());
}

// Each sample becomes two bytes, low one first, whatever the machine's own order: -2 is written as
// FE FF. `bytes_` grows after a full write only, as it feeds both the header sizes and
// currentTime().
void AudioRecorder::writeSamples(const std::vector<int16_t>& samples) {
  if (!file_ || samples.empty()) return;
  std::vector<uint8_t> raw;
  raw.reserve(samples.size() * 2);
  for (int16_t s : samples) recorderPutLE(raw, static_cast<uint16_t>(s), 2);
  if (std::fwrite(raw.data(), 1, raw.size(), file_) != raw.size()) {
    Error e = Error::make(kAudioErrorDomain, 1702129523 /* 'encs' */, "the take could not be written");
    if (auto d = delegate_.lock()) d->audioRecorderEncodeErrorDidOccurError(*this, e);
    return;
  }
  bytes_ += raw.size();
}

// Rewriting in place works because each format's header has a fixed length, 4096 bytes for CAF and
// 44 for WAV. With no open file the call does nothing.
void AudioRecorder::finishFile() {
  if (!file_) return;
  auto header = caf_ ? recorderCafHeader(bytes_, true) : recorderWavHeader(bytes_);
  std::fseek(file_, 0, SEEK_SET);
  std::fwrite(header.data(), 1, header.size(), file_);
  std::fclose(file_);
  file_ = nullptr;
}

void AudioRecorder::pause() {
  if (state_ != State::Recording) return;
  // Must come before the state changes, since pump() reads nothing once the take is paused.
  pump();
  state_ = State::Paused;
}

// A paused take has nothing left to read here, as pause() already wrote its samples.
void AudioRecorder::stop() {
  if (state_ == State::Idle) return;
  // The last of the take: up to now, or to its limit.
  if (state_ == State::Recording && capture_) {
    auto samples = capture_->readToEnd(limit_ > 0 ? limit_ : std::numeric_limits<double>::infinity());
    writeSamples(samples);
    if (metering_) sinceMeters_.insert(sinceMeters_.end(), samples.begin(), samples.end());
  }
  finish(true);
}

void AudioRecorder::finish(bool ok) {
  // The state is idle and the file closed before the delegate is called, so from its callback it
  // can read or delete the file, or start a new take.
  state_ = State::Idle;
  if (pumpTimer_) pumpTimer_->invalidate();
  if (endTimer_) endTimer_->invalidate();
  pumpTimer_.reset();
  endTimer_.reset();
  capture_.reset();
  observeInterruptions(false);
  finishFile();
  detail::recordAudioEvent({AudioEventKind::RecordStop, path_, AudioSession::sharedInstance().currentRoute()});
  if (auto d = delegate_.lock()) d->audioRecorderDidFinishRecordingSuccessfully(*this, ok);
}

bool AudioRecorder::deleteRecording() {
  // A paused take is refused too, because its file is still open for writing.
  if (state_ != State::Idle) return false;
  return FileManager::removeItemAtPath(path_);
}

double AudioRecorder::currentTime() {
  if (state_ == State::Idle) return 0;
  pump();
  // Two bytes make a sample: 40000 bytes are 20000 samples, or 2.5 s. During a pause the value
  // stands still.
  return static_cast<double>(bytes_ / 2) / kRecorderRate;
}

// The average is the root mean square of the samples. For 16384 and -16384 it is 16384, half of
// full scale, so average and peak both read about -6.02 dB.
void AudioRecorder::updateMeters() {
  pump();
  if (!metering_) return;
  if (sinceMeters_.empty()) {
    average_ = peak_ = -160;
    return;
  }
  double sum = 0;
  int peak = 0;
  for (int16_t s : sinceMeters_) {
    sum += static_cast<double>(s) * s;
    // The absolute value is taken as an int because 32768, the size of the lowest sample, doesn't
    // fit in int16_t.
    peak = std::max(peak, std::abs(static_cast<int>(s)));
  }
  average_ = recorderPower(std::sqrt(sum / static_cast<double>(sinceMeters_.size())) / 32768.0);
  peak_ = recorderPower(peak / 32768.0);
  sinceMeters_.clear();
}

// Observing starts with a new take and ends in finish(), so it also covers the time a take is
// paused.
void AudioRecorder::observeInterruptions(bool on) {
  auto& center = NotificationCenter::defaultCenter();
  if (!on) {
    center.removeObserver(this, kAudioSessionInterruptionNotification);
    return;
  }
  std::weak_ptr<AudioRecorder> weak = weak_from_this();
  center.addObserverOnMainQueue(this, kAudioSessionInterruptionNotification, {}, [weak](const Notification& n) {
    auto self = weak.lock();
    if (!self) return;
    const Value* begin = find(n.userInfo, kAudioSessionInterruptionBeginKey);
    bool began = begin && begin->is_boolean() && begin->get<bool>();
    if (began) {
      // The take is paused before the delegate hears of it. Nothing resumes it when the
      // interruption ends; that needs a new record() call.
      self->pause();
      if (auto d = self->delegate_.lock()) d->audioRecorderBeginInterruption(*self);
    } else if (auto d = self->delegate_.lock()) {
      d->audioRecorderEndInterruption(*self);
    }
  });
}

}  // namespace platform::media

/*
 * Takes one voice recording at a time into a fixed scratch path and reports on it to a delegate. A
 * start checks the shared audio session, builds and prepares a platform recorder, and sets a
 * repeating timer going before capture begins. Ticks pass on linear levels while recording runs;
 * the finish and encode-error callbacks stop the timer, deactivate the session and then tell the
 * delegate. The caller must put the session into a recording category first, since a start checks
 * the category but does not set it.
 */
#include "lorvist/Controller/Chat/PUXAudioRecorder.h"

#include "lorvist_common/tool/ContactUtils.h"
#include "platform/core/FileManager.h"
#include "platform/core/Log.h"
#include "platform/core/Timer.h"
#include "platform/media/AudioSession.h"

#include <cmath>

namespace {
constexpr const char* kPuxRecorderTag = "PUXAudioRecorder";

// 0.05 is 1/20, the amplitude form of the decibel: 0 dB gives 1, -20 dB gives 0.1, -40 dB gives
// 0.01.
float puxRecorderLinear(float dB) { return static_cast<float>(std::pow(10.0, 0.05 * dB)); }
}  // namespace

std::shared_ptr<PUXAudioRecorder> PUXAudioRecorder::init() {
  // The constructor is private, so make_shared cannot reach it; shared ownership is still needed
  // for weak_from_this() below.
  auto recorder = std::shared_ptr<PUXAudioRecorder>(new PUXAudioRecorder);
  // Without a path the object is still returned, but each start that gets as far as building the
  // recorder then fails with kAllocFailure.
  recorder->recorderingPath_ = ContactUtils::recordFilePath().value_or("");
  return recorder;
}

PUXAudioRecorder::~PUXAudioRecorder() { stopTimer(); }

platform::Value PUXAudioRecorder::recordingSettings() {
  namespace m = platform::media;
  platform::Value s = platform::Value::object();
  s[m::kAudioFormatIDKey] = m::kAudioFormatLinearPCM;
  s[m::kAudioSampleRateKey] = 8000.0;
  s[m::kAudioNumberOfChannelsKey] = 1;
  s[m::kAudioLinearPCMBitDepthKey] = 16;
  s[m::kAudioEncoderAudioQualityKey] = m::kAudioQualityLow;
  s[m::kAudioLinearPCMIsBigEndianKey] = false;
  s[m::kAudioLinearPCMIsFloatKey] = false;
  return s;
}

void PUXAudioRecorder::enableAudioSession() { (void)platform::media::AudioSession::sharedInstance().setActive(true); }

void PUXAudioRecorder::disableAudioSession() { (void)platform::media::AudioSession::sharedInstance().setActive(false); }

bool PUXAudioRecorder::startRecordForDuration(double seconds) {
  namespace m = platform::media;
  auto fail = [](const char* why) {
    platform::log::error(kPuxRecorderTag, why);
    return false;
  };
  if (audioRecorder_ && audioRecorder_->isRecording()) return fail(kAlreadyRecording);
  auto& session = m::AudioSession::sharedInstance();
  if (session.category() != m::AudioCategory::PlayAndRecord && session.category() != m::AudioCategory::Record)
    return fail(kNotAllowed);
  if (!session.isInputAvailable()) return fail(kNoInput);
  platform::Error error;
  audioRecorder_ = recorderingPath_.empty()
                       ? nullptr
                       : m::AudioRecorder::initWithURLSettingsError(recorderingPath_, recordingSettings(), &error);
  if (!audioRecorder_) return fail(kAllocFailure);
  audioRecorder_->setDelegate(weak_from_this());
  audioRecorder_->setMeteringEnabled(true);
  if (!audioRecorder_->prepareToRecord()) return fail(kPrepareFailure);
  // Cleared for the new take, or stopAndDeleteRecord() would skip it after an earlier deletion.
  deletedRecording_ = false;
  // Runs before capture does; early ticks find no recording and return, and a failed start stops
  // the timer again.
  startReceivedRecordingCallBackTimer();
  bool started = seconds < 0.001 ? audioRecorder_->record() : audioRecorder_->recordForDuration(seconds);
  if (!started) stopTimer();
  return started;
}

void PUXAudioRecorder::stopTimer() {
  if (recordTimer_) recordTimer_->invalidate();
  recordTimer_.reset();
}

void PUXAudioRecorder::stopRecord() {
  stopTimer();
  if (audioRecorder_ && audioRecorder_->isRecording()) audioRecorder_->stop();
}

void PUXAudioRecorder::stopAndDeleteRecord() {
  stopRecord();
  // The flag makes a second call do nothing until another take is prepared.
  if (!deletedRecording_ && audioRecorder_) {
    (void)audioRecorder_->deleteRecording();
    deletedRecording_ = true;
  }
}

void PUXAudioRecorder::audioRecorderDidFinishRecordingSuccessfully(platform::media::AudioRecorder&, bool ok) {
  stopTimer();
  // The session is released before the delegate hears of the end, so a session the delegate
  // activates in its callback stays active.
  disableAudioSession();
  if (auto d = delegate_.lock()) d->puxAudioRecorderDidFinishRecordingSuccessfully(*this, ok);
}

void PUXAudioRecorder::audioRecorderEncodeErrorDidOccurError(platform::media::AudioRecorder&,
                                                             const platform::Error& error) {
  stopTimer();
  disableAudioSession();
  if (auto d = delegate_.lock()) d->puxAudioRecorderEncodeErrorDidOccurError(*this, error);
}

void PUXAudioRecorder::startReceivedRecordingCallBackTimer() {
  stopTimer();
  // The recorder owns the timer, so a strong capture here would tie the two in a cycle and the
  // destructor would not run.
  std::weak_ptr<PUXAudioRecorder> weak = weak_from_this();
  recordTimer_ = platform::Timer::scheduledTimerWithTimeInterval(kMeterInterval, true, [weak] {
    if (auto self = weak.lock()) self->audioRecorderReceivedRecordingCallBack();
  });
}

void PUXAudioRecorder::audioRecorderReceivedRecordingCallBack() {
  if (!audioRecorder_ || !audioRecorder_->isRecording()) return;
  audioRecorder_->updateMeters();
  // Channel 0 is the whole signal, as the settings ask for one channel.
  float peak = puxRecorderLinear(audioRecorder_->peakPowerForChannel(0));
  float average = puxRecorderLinear(audioRecorder_->averagePowerForChannel(0));
  auto time = static_cast<float>(audioRecorder_->currentTime());
  if (auto d = delegate_.lock()) d->puxAudioRecorderReceivedRecordingPeakPowerAveragePowerCurrentTime(*this, peak, average, time);
}

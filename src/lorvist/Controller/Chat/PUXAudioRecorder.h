/*
 * Couples a platform recorder with a metering timer and a weakly held delegate. A caller gets the
 * object from init(), sets the delegate and starts a take; levels then arrive through an optional
 * callback and the end through one of two mandatory ones. One object can serve take after take,
 * with a fresh platform recorder built for each start that passes the session checks.
 */
#pragma once
// The chat's recorder: linear PCM takes into the one scratch file
// ("record_temp.caf" in the voice folder), the level metered every 0.1 s,
// the end of each take told to the delegate.
#include "platform/core/Error.h"
#include "platform/core/Value.h"
#include "platform/media/AudioRecorder.h"

#include <memory>
#include <string>

namespace platform {
class Timer;
}

class PUXAudioRecorder;

class PUXAudioRecorderDelegate {
 public:
  virtual ~PUXAudioRecorderDelegate() = default;
  virtual void puxAudioRecorderDidFinishRecordingSuccessfully(PUXAudioRecorder& recorder, bool ok) = 0;
  virtual void puxAudioRecorderEncodeErrorDidOccurError(PUXAudioRecorder& recorder, const platform::Error& error) = 0;
  // Linear levels (10^(dB/20)) and the take's time.
  virtual void puxAudioRecorderReceivedRecordingPeakPowerAveragePowerCurrentTime(PUXAudioRecorder&, float /*peak*/,
                                                                                 float /*average*/, float /*time*/) {}
};

// Must be owned by a shared_ptr, which init() sees to: the platform recorder and the timer both
// reach it through weak_from_this().
class PUXAudioRecorder : public platform::media::AudioRecorderDelegate,
                         public std::enable_shared_from_this<PUXAudioRecorder> {
 public:
  static constexpr double kMeterInterval = 0.1;
  // These texts go to the log only; the caller of a failed start just gets false.
  static constexpr const char* kAlreadyRecording = "AVAudioRecorder already in recording.";
  static constexpr const char* kNotAllowed = "AudioSession not allowed to record.";
  static constexpr const char* kNoInput = "Audio input hardware not available.";
  static constexpr const char* kAllocFailure = "AVAudioRecorder alloc failure.";
  static constexpr const char* kPrepareFailure = "AVAudioRecorder prepareToRecord failure.";

  static std::shared_ptr<PUXAudioRecorder> init();
  ~PUXAudioRecorder() override;

  const std::string& recorderingPath() const { return recorderingPath_; }
  const std::shared_ptr<platform::media::AudioRecorder>& audioRecorder() const { return audioRecorder_; }
  bool deletedRecording() const { return deletedRecording_; }
  void setDelegate(std::weak_ptr<PUXAudioRecorderDelegate> d) { delegate_ = std::move(d); }

  bool startRecord() { return startRecordForDuration(0); }
  // Below 0.001 s: no limit.
  bool startRecordForDuration(double seconds);
  void stopRecord();
  // Stops first, then deletes the scratch file's take; the recorder object itself stays in place.
  void stopAndDeleteRecord();
  static void enableAudioSession();
  static void disableAudioSession();
  static platform::Value recordingSettings();

  void audioRecorderDidFinishRecordingSuccessfully(platform::media::AudioRecorder&, bool ok) override;
  void audioRecorderEncodeErrorDidOccurError(platform::media::AudioRecorder&, const platform::Error& error) override;
  void startReceivedRecordingCallBackTimer();
  void audioRecorderReceivedRecordingCallBack();

 private:
  PUXAudioRecorder() = default;
  void stopTimer();

  // Set once in init() and reused by each take; empty when no path could be had.
  std::string recorderingPath_;
  std::shared_ptr<platform::media::AudioRecorder> audioRecorder_;
  // True from a deletion until the next take has been prepared.
  bool deletedRecording_ = false;
  std::weak_ptr<PUXAudioRecorderDelegate> delegate_;
  // Present between a start and the end of the take; stopTimer() invalidates and drops it.
  std::shared_ptr<platform::Timer> recordTimer_;
};

#pragma once
// The recorder: linear PCM, 8000 Hz, 16-bit little-endian, mono, from the
// microphone (AudioInput) into a ".caf" or ".wav" file. Samples are taken
// as clock time passes and written as they come; `stop` writes the sizes.
//
// States: idle → recording (record, recordForDuration) → paused (pause) →
// recording (record) → idle (stop, the duration reached: the delegate hears
// did-finish). Main thread only.
#include "platform/core/Error.h"
#include "platform/core/Value.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class Timer;
}

namespace platform::media {

class AudioCapture;
class AudioRecorder;

// Setting keys and values of the recorder.
inline constexpr const char* kAudioFormatIDKey = "formatID";
inline constexpr const char* kAudioSampleRateKey = "sampleRate";
inline constexpr const char* kAudioNumberOfChannelsKey = "numberOfChannels";
inline constexpr const char* kAudioLinearPCMBitDepthKey = "linearPCMBitDepth";
inline constexpr const char* kAudioLinearPCMIsBigEndianKey = "linearPCMIsBigEndian";
inline constexpr const char* kAudioLinearPCMIsFloatKey = "linearPCMIsFloat";
inline constexpr const char* kAudioEncoderAudioQualityKey = "encoderAudioQuality";
inline constexpr int kAudioFormatLinearPCM = 0x6C70636D;  // 'lpcm'
inline constexpr int kAudioQualityLow = 32;

class AudioRecorderDelegate {
 public:
  virtual ~AudioRecorderDelegate() = default;
  virtual void audioRecorderDidFinishRecordingSuccessfully(AudioRecorder&, bool /*ok*/) {}
  virtual void audioRecorderEncodeErrorDidOccurError(AudioRecorder&, const Error&) {}
  virtual void audioRecorderBeginInterruption(AudioRecorder&) {}
  virtual void audioRecorderEndInterruption(AudioRecorder&) {}
};

class AudioRecorder : public std::enable_shared_from_this<AudioRecorder> {
 public:
  // nullptr and the reason for other formats, rates, channel counts, depths,
  // byte orders, float samples or file endings.
  static std::shared_ptr<AudioRecorder> initWithURLSettingsError(const std::string& path, const Value& settings,
                                                                 Error* error);
  ~AudioRecorder();

  void setDelegate(std::weak_ptr<AudioRecorderDelegate> delegate) { delegate_ = std::move(delegate); }
  const std::string& url() const { return path_; }

  // Creates the file (empty take).
  bool prepareToRecord();
  // False without an active record-capable session or permission, or while
  // recording already.
  bool record();
  bool recordForDuration(double seconds);
  void pause();
  void stop();
  bool deleteRecording();
  bool isRecording() const { return state_ == State::Recording; }
  // Seconds recorded in this take (0 when idle).
  double currentTime();

  void setMeteringEnabled(bool enabled) { metering_ = enabled; }
  bool isMeteringEnabled() const { return metering_; }
  // Average and peak power of channel 0, in dB, over the samples since the
  // last update; −160 for silence.
  void updateMeters();
  float averagePowerForChannel(unsigned channel) const { return channel == 0 ? average_ : -160; }
  float peakPowerForChannel(unsigned channel) const { return channel == 0 ? peak_ : -160; }

 private:
  enum class State { Idle, Recording, Paused };
  AudioRecorder() = default;
  bool start(double duration);
  // The end of a take with a limit, `after` seconds on.
  void scheduleEnd(double after);
  void pump();
  bool openFile();
  void writeSamples(const std::vector<int16_t>& samples);
  void finishFile();
  void finish(bool ok);
  void observeInterruptions(bool on);

  std::string path_;
  bool caf_ = true;
  State state_ = State::Idle;
  std::weak_ptr<AudioRecorderDelegate> delegate_;
  std::unique_ptr<AudioCapture> capture_;
  std::FILE* file_ = nullptr;
  size_t bytes_ = 0;
  double limit_ = 0;  // seconds, 0 = none
  std::shared_ptr<Timer> pumpTimer_;
  std::shared_ptr<Timer> endTimer_;
  bool metering_ = false;
  std::vector<int16_t> sinceMeters_;
  float average_ = -160;
  float peak_ = -160;
};

}  // namespace platform::media

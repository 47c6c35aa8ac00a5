#pragma once
// Camera and microphone capture: a session with device inputs and data
// outputs that hand sample buffers to a delegate on the output's queue. The
// camera's pictures are the configured frames (CameraSource) at their rate
// of clock time, the microphone's samples come from AudioInput; both carry
// clock presentation times.
#include "platform/core/Dispatch.h"
#include "platform/core/Error.h"
#include "platform/media/CameraSource.h"
#include "platform/media/Movie.h"
#include "platform/ui/Layer.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace platform::media {

enum class CaptureMediaType { Video, Audio };

inline constexpr const char* kCaptureSessionPreset640x480 = "AVCaptureSessionPreset640x480";
inline constexpr const char* kCaptureSessionDidStopRunningNotification = "CaptureSessionDidStopRunningNotification";

// The phone's video orientations.
enum class CaptureVideoOrientation { Portrait = 1, PortraitUpsideDown = 2, LandscapeRight = 3, LandscapeLeft = 4 };

// One buffer: a BGRA picture or interleaved 16-bit samples.
struct SampleBuffer {
  CaptureMediaType type = CaptureMediaType::Video;
  av::MediaTime presentationTime;
  std::shared_ptr<ui::Image> image;
  std::vector<int16_t> samples;
  int sampleRate = 0, channels = 0;
  int frames() const { return channels ? static_cast<int>(samples.size()) / channels : 0; }
};

class CaptureDeviceInput {
 public:
  // nullptr (and the error) without the device.
  static std::shared_ptr<CaptureDeviceInput> deviceInputWithDevice(std::shared_ptr<CaptureDevice> device,
                                                                   Error* error = nullptr);
  // The microphone's input, when the audio session has an input.
  static std::shared_ptr<CaptureDeviceInput> microphoneInput(Error* error = nullptr);

  CaptureMediaType mediaType() const { return type_; }
  const std::shared_ptr<CaptureDevice>& device() const { return device_; }

 private:
  CaptureMediaType type_ = CaptureMediaType::Video;
  std::shared_ptr<CaptureDevice> device_;
};

class CaptureOutput;

struct CaptureConnection {
  CaptureMediaType mediaType = CaptureMediaType::Video;
  bool supportsVideoOrientation = true;
  std::atomic<int> videoOrientation{static_cast<int>(CaptureVideoOrientation::LandscapeRight)};
};

class SampleBufferDelegate {
 public:
  virtual ~SampleBufferDelegate() = default;
  virtual void captureOutputDidOutputSampleBufferFromConnection(CaptureOutput& output,
                                                                std::shared_ptr<SampleBuffer> buffer,
                                                                CaptureConnection& connection) = 0;
};

class CaptureOutput {
 public:
  virtual ~CaptureOutput() = default;
  virtual CaptureMediaType mediaType() const = 0;
  // Held weakly; called on `queue`.
  void setSampleBufferDelegateQueue(std::weak_ptr<SampleBufferDelegate> delegate, std::shared_ptr<dispatch::Queue> queue);
  const std::shared_ptr<CaptureConnection>& connection() const { return connection_; }
  std::vector<std::shared_ptr<CaptureConnection>> connections() const { return {connection_}; }

  // For the session: hands the buffer over, or drops it when late frames
  // are discarded and the previous one is still being handled.
  void deliver(std::shared_ptr<SampleBuffer> buffer);
  bool alwaysDiscardsLateVideoFrames = true;

 protected:
  CaptureOutput();
  std::shared_ptr<CaptureConnection> connection_ = std::make_shared<CaptureConnection>();

 private:
  std::mutex mutex_;
  std::weak_ptr<SampleBufferDelegate> delegate_;
  std::shared_ptr<dispatch::Queue> queue_;
  std::shared_ptr<std::atomic<bool>> inFlight_ = std::make_shared<std::atomic<bool>>(false);
};

class VideoDataOutput : public CaptureOutput {
 public:
  static std::shared_ptr<VideoDataOutput> init() { return std::make_shared<VideoDataOutput>(); }
  CaptureMediaType mediaType() const override { return CaptureMediaType::Video; }
};

class AudioDataOutput : public CaptureOutput {
 public:
  static std::shared_ptr<AudioDataOutput> init();
  AudioDataOutput();
  CaptureMediaType mediaType() const override { return CaptureMediaType::Audio; }
};

// The latest camera picture, filling its bounds (aspect fill).
class CapturePreviewLayer : public ui::Layer {
 public:
  static std::shared_ptr<CapturePreviewLayer> layerWithSession(const std::shared_ptr<class CaptureSession>& session);
};

// Runs on a thread of its own while running; buffers go to the outputs of
// the kinds that have an input.
class CaptureSession : public std::enable_shared_from_this<CaptureSession> {
 public:
  static constexpr int kMicrophoneRate = 44100;

  static std::shared_ptr<CaptureSession> init() { return std::make_shared<CaptureSession>(); }
  ~CaptureSession();

  std::string sessionPreset = kCaptureSessionPreset640x480;
  bool canAddInput(const std::shared_ptr<CaptureDeviceInput>& input) const;
  void addInput(const std::shared_ptr<CaptureDeviceInput>& input);
  void removeInput(const std::shared_ptr<CaptureDeviceInput>& input);
  bool canAddOutput(const std::shared_ptr<CaptureOutput>& output) const;
  void addOutput(const std::shared_ptr<CaptureOutput>& output);
  void removeOutput(const std::shared_ptr<CaptureOutput>& output);
  std::vector<std::shared_ptr<CaptureDeviceInput>> inputs() const;
  void beginConfiguration();
  void commitConfiguration();

  void startRunning();
  // Posts kCaptureSessionDidStopRunningNotification (object the session).
  void stopRunning();
  bool isRunning() const { return running_; }

  void addPreviewLayer(const std::shared_ptr<CapturePreviewLayer>& layer);

 private:
  void run();

  mutable std::mutex mutex_;
  std::vector<std::shared_ptr<CaptureDeviceInput>> inputs_;
  std::vector<std::shared_ptr<CaptureOutput>> outputs_;
  std::vector<std::weak_ptr<CapturePreviewLayer>> previews_;
  std::atomic<bool> running_{false};
  std::thread thread_;
};

}  // namespace platform::media

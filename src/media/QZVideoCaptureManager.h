#pragma once
// Records one short clip from the camera and the microphone into an MPEG-4
// file: 288 × 384 H.264 at 262,144 bit/s and AAC at 64,000 bit/s per
// channel, stopping by itself when the frame budget (29 a second of the
// maximum) is used up.
//
// States, all moved on the movie-writing queue:
//   idle --start step--> starting (writer made, `started`)
//   starting --both writer inputs ready--> recording (`recording`, for good)
//   recording --stop step (user, budget, session stopped)--> stopping
//   stopping --finish succeeded--> finished (no writer, session stopped)
// A stop before recording is ignored; a finished manager records no more.
#include "media/QZVideoCaptureManagerDelegate.h"
#include "platform/core/Dispatch.h"
#include "platform/media/Capture.h"
#include "platform/media/Movie.h"
#include "platform/ui/View.h"

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class QZVideoCaptureManager : public platform::media::SampleBufferDelegate,
                              public std::enable_shared_from_this<QZVideoCaptureManager> {
 public:
  static constexpr int kFramesPerSecond = 29;
  static constexpr int kVideoWidth = 288, kVideoHeight = 384;
  static constexpr int kVideoBitRate = 262144;
  static constexpr int kAudioBitRatePerChannel = 64000;

  static std::shared_ptr<QZVideoCaptureManager> init();
  ~QZVideoCaptureManager() override;

  std::weak_ptr<QZVideoCaptureManagerDelegate> delegate;
  bool isStarted() const { return started_; }
  bool isRecording() const { return recording_; }
  float maxSeconds() const { return maxSeconds_; }
  void setMaxSeconds(float seconds);
  float minSeconds = 0;
  int orientation = 1;
  int currentFrame() const { return currentFrame_; }
  // Seconds of video written to the take so far, by the frames' own times
  // (the camera's rate is whatever it delivers).
  double recordedSeconds() const { return recordedSeconds_; }
  platform::media::av::MediaTime frameDuration;
  const std::string& outputFileURL() const { return outputFileURL_; }
  void setOutputFileURL(const std::string& path) { outputFileURL_ = path; }

  const std::shared_ptr<platform::media::CaptureSession>& session() const { return session_; }
  const std::shared_ptr<platform::media::CaptureDeviceInput>& videoInput() const { return videoInput_; }
  const std::shared_ptr<platform::media::CapturePreviewLayer>& captureVideoPreviewLayer() const { return preview_; }

  void setupAndStartCaptureSession();
  bool setupCaptureSession();
  void setupVideoPreviewLayer(const std::shared_ptr<platform::ui::View>& view);
  void pauseCaptureSession();
  void resumeCaptureSession();
  void stopAndTearDownCaptureSession();

  void startCaptureWithOutputPath(const std::string& path);
  void stopRecording();

  bool switchCamera();
  bool hasTorch() const;
  void toggleTorch(bool on);
  void autoFocusAtPoint(double x, double y);
  void continuousFocusAtPoint(double x, double y);
  unsigned cameraCount() const;
  unsigned micCount() const;
  static std::shared_ptr<platform::media::CaptureDevice> cameraWithPosition(platform::media::CaptureDevicePosition p);

  void saveVideoToAlbumsWithBlock(const std::string& path, std::function<void(bool)> block);
  void changeVideoToMPEG4(const std::string& sourcePath);
  static float secondsOfVideoOfPath(const std::string& path);
  static std::shared_ptr<platform::ui::Image> thumbnailImageForVideoAtTime(const std::string& path, double time);

  void captureOutputDidOutputSampleBufferFromConnection(platform::media::CaptureOutput& output,
                                                        std::shared_ptr<platform::media::SampleBuffer> buffer,
                                                        platform::media::CaptureConnection& connection) override;

  // The writing queue, for tests that wait for its steps.
  const std::shared_ptr<platform::dispatch::Queue>& movieWritingQueue() const { return writingQueue_; }

 private:
  QZVideoCaptureManager() = default;
  void setAudioDeviceInput();
  void startStep(const std::string& path);
  void stopStep();
  void handleBuffer(const std::shared_ptr<platform::media::SampleBuffer>& buffer);
  bool setupAssetWriterVideoInput();
  bool setupAssetWriterAudioInput(const platform::media::SampleBuffer& first);
  void writeSampleBuffer(const platform::media::SampleBuffer& buffer);
  void showError(const platform::Error& error);
  void focusAtPoint(double x, double y, platform::media::FocusMode mode);

  std::atomic<bool> started_{false}, recording_{false};
  float maxSeconds_ = 30;
  std::atomic<int> currentFrame_{0};
  // The first written frame's time, and how far the take has come from it.
  std::optional<double> firstVideoTime_;
  std::atomic<double> recordedSeconds_{0};
  std::string outputFileURL_;

  std::shared_ptr<platform::media::CaptureSession> session_;
  std::shared_ptr<platform::media::CaptureDeviceInput> videoInput_, audioInput_;
  std::shared_ptr<platform::media::VideoDataOutput> videoDataOutput_;
  std::shared_ptr<platform::media::AudioDataOutput> audioDataOutput_;
  std::shared_ptr<platform::media::CapturePreviewLayer> preview_;
  std::shared_ptr<platform::dispatch::Queue> writingQueue_, videoQueue_, audioQueue_;

  // Touched only on the movie-writing queue.
  std::shared_ptr<platform::media::av::AssetWriter> assetWriter_;
  bool videoWriterInput_ = false, audioWriterInput_ = false;
  bool readyToRecordVideo_ = false, readyToRecordAudio_ = false;
  bool recordingWillBeStarted_ = false, recordingWillBeStopped_ = false;
  bool videoTurned_ = false;
};

/*
 * Runs a camera session with a live preview and writes one take of picture and sound to a movie
 * file. Camera and microphone buffers arrive on their own queues and are passed to one serial
 * writing queue, where the start, buffer and stop steps run in turn, so the writer and its flags
 * need no lock. Writing waits until a buffer of each kind has arrived. A stop comes from the
 * caller, the time limit or the session stopping. The session must exist before the preview layer
 * or the microphone is attached.
 */
#include "media/QZVideoCaptureManager.h"

#include "platform/core/FileManager.h"
#include "platform/core/Log.h"
#include "platform/core/NotificationCenter.h"
#include "platform/media/AudioSession.h"
#include "platform/media/PhotoLibrary.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Image.h"

#include <cmath>

namespace {

constexpr const char* kCaptureTag = "QZVideoCaptureManager";

// A reason that is missing or not a string becomes an empty text, so showError can use the result
// directly as the alert's message.
std::string videoCaptureFailureReason(const platform::Error& error) {
  if (const platform::Value* r = platform::find(error.userInfo, "NSLocalizedFailureReason"); r && r->is_string())
    return r->get<std::string>();
  return "";
}

}  // namespace

// The constructor is private because the object must be held by a shared_ptr: the set-up and the
// queue steps call shared_from_this.
std::shared_ptr<QZVideoCaptureManager> QZVideoCaptureManager::init() {
  return std::shared_ptr<QZVideoCaptureManager>(new QZVideoCaptureManager());
}

// The observer is registered under the raw this pointer, so it is removed first, before the early
// return for a manager that never had a session.
QZVideoCaptureManager::~QZVideoCaptureManager() {
  platform::NotificationCenter::defaultCenter().removeObserver(this);
  if (!session_) return;
  if (videoInput_) session_->removeInput(videoInput_);
  if (audioInput_) session_->removeInput(audioInput_);
  if (videoDataOutput_) session_->removeOutput(videoDataOutput_);
  if (audioDataOutput_) session_->removeOutput(audioDataOutput_);
  session_->stopRunning();
}

// A negative length becomes 0. With 0 the first video frame already meets the limit (0 >= 0), so
// the stop is queued at once and progress reads 1. Set it before recording starts, as the writing
// queue reads this plain float.
void QZVideoCaptureManager::setMaxSeconds(float seconds) { maxSeconds_ = std::max(0.0f, seconds); }

// ------------------------------------------------------------------ session

void QZVideoCaptureManager::setupAndStartCaptureSession() {
  if (!writingQueue_) writingQueue_ = platform::dispatch::serialQueue("Movie Writing Queue");
  if (!session_) setupCaptureSession();
  std::weak_ptr<QZVideoCaptureManager> weak = shared_from_this();
  // Ends a running take when the session stops. The callback holds a weak pointer, since a strong
  // one would keep the manager alive and the destructor, which removes the observer, would not
  // run.
  platform::NotificationCenter::defaultCenter().addObserver(
      this, platform::media::kCaptureSessionDidStopRunningNotification, platform::ObjectRef(session_),
      [weak](const platform::Notification&) {
        auto self = weak.lock();
        if (!self || !self->writingQueue_) return;
        self->writingQueue_->async([weak] {
          // The flag is checked on the writing queue, in order with the start and buffer steps;
          // stopRecording then queues the real stop step behind whatever is waiting.
          if (auto s = weak.lock(); s && s->recording_) s->stopRecording();
        });
      });
  if (!session_->isRunning()) session_->startRunning();
}

bool QZVideoCaptureManager::setupCaptureSession() {
  using namespace platform::media;
  // One frame's length in units of 1/90000 s: 90000 / 29 in whole numbers is 3103, about 0.0345 s.
  frameDuration = {90000 / kFramesPerSecond, 90000};
  session_ = CaptureSession::init();
  session_->sessionPreset = kCaptureSessionPreset640x480;
  // If no back camera input is accepted, videoInput_ stays null, and switching, torch and focus
  // then do nothing.
  if (auto input = CaptureDeviceInput::deviceInputWithDevice(cameraWithPosition(CaptureDevicePosition::Back));
      input && session_->canAddInput(input)) {
    session_->addInput(input);
    videoInput_ = input;
  }
  videoDataOutput_ = VideoDataOutput::init();
  videoDataOutput_->alwaysDiscardsLateVideoFrames = true;
  videoQueue_ = platform::dispatch::serialQueue("Video Capture Queue");
  videoDataOutput_->setSampleBufferDelegateQueue(std::static_pointer_cast<SampleBufferDelegate>(shared_from_this()),
                                                 videoQueue_);
  if (session_->canAddOutput(videoDataOutput_)) session_->addOutput(videoDataOutput_);
  auto connection = videoDataOutput_->connection();
  // Where the connection can turn frames they are asked for upright; otherwise
  // setupAssetWriterVideoInput marks the rotation in the file instead.
  if (connection->supportsVideoOrientation)
    connection->videoOrientation = static_cast<int>(CaptureVideoOrientation::Portrait);
  return true;
}

// Call it after setupCaptureSession, since the layer is made on session_ as it is now. The frame
// is copied from the view's bounds once.
void QZVideoCaptureManager::setupVideoPreviewLayer(const std::shared_ptr<platform::ui::View>& view) {
  if (!view) return;
  preview_ = platform::media::CapturePreviewLayer::layerWithSession(session_);
  preview_->setBorderWidth(2);
  preview_->setBorderColor(platform::ui::Color::blackColor());
  preview_->setFrame(view->bounds());
  // Beneath the view's own subviews.
  view->layer()->insertSublayerAtIndex(preview_, 0);
}

// Pausing during a take also ends it, through the observer set in setupAndStartCaptureSession.
void QZVideoCaptureManager::pauseCaptureSession() {
  if (session_ && session_->isRunning()) session_->stopRunning();
}

void QZVideoCaptureManager::resumeCaptureSession() {
  if (session_ && !session_->isRunning()) session_->startRunning();
}

// Without the writing queue, later buffers and stop requests are dropped, so stop a take before
// calling this. The session object is kept, and setupAndStartCaptureSession can start it again
// with a new queue and observer.
void QZVideoCaptureManager::stopAndTearDownCaptureSession() {
  if (session_) {
    session_->stopRunning();
    platform::NotificationCenter::defaultCenter().removeObserver(this);
  }
  writingQueue_.reset();
}

// Runs at the first start of a recording, so the preview alone has no microphone input. The
// changes are grouped in one configuration because the session may already be running. If no
// microphone is accepted, audioInput_ stays null and the next start tries again.
void QZVideoCaptureManager::setAudioDeviceInput() {
  using namespace platform::media;
  if (!session_) return;
  session_->beginConfiguration();
  if (auto mic = CaptureDeviceInput::microphoneInput(); mic && session_->canAddInput(mic)) {
    session_->addInput(mic);
    audioInput_ = mic;
  }
  audioDataOutput_ = AudioDataOutput::init();
  audioQueue_ = platform::dispatch::serialQueue("Audio Capture Queue");
  audioDataOutput_->setSampleBufferDelegateQueue(std::static_pointer_cast<SampleBufferDelegate>(shared_from_this()),
                                                 audioQueue_);
  if (session_->canAddOutput(audioDataOutput_)) session_->addOutput(audioDataOutput_);
  session_->commitConfiguration();
}

// ------------------------------------------------------------------ recording

void QZVideoCaptureManager::startCaptureWithOutputPath(const std::string& path) {
  if (!writingQueue_) writingQueue_ = platform::dispatch::serialQueue("Movie Writing Queue");
  if (!audioInput_) setAudioDeviceInput();
  auto self = shared_from_this();
  writingQueue_->async([self, path] { self->startStep(path); });
}

void QZVideoCaptureManager::startStep(const std::string& path) {
  // A second start before the first buffers are in meets recordingWillBeStarted_; later ones meet
  // recording_, which no step clears.
  if (recordingWillBeStarted_ || recording_) return;
  recordingWillBeStarted_ = true;
  outputFileURL_ = path;
  started_ = true;
  if (auto d = delegate.lock()) {
    d->captureManagerRecordingBegan(*this);
    d->recordingWillStart();
  }
  // From here handleBuffer stops dropping buffers. The writer still has no inputs; they are added
  // from the first buffer of each kind.
  assetWriter_ = platform::media::av::AssetWriter::initWithPath(path);
}

// Returns at once; the file is finished later, on the writing queue. Buffers queued before this
// call are still handled, as the queue is serial.
void QZVideoCaptureManager::stopRecording() {
  if (!writingQueue_) return;
  // The step keeps the manager alive until it has run.
  auto self = shared_from_this();
  writingQueue_->async([self] { self->stopStep(); });
}

void QZVideoCaptureManager::stopStep() {
  // One take can get several stop requests: from the user, from each buffer past the limit and
  // from the session stopping. The first sets recordingWillBeStopped_ and the rest end here. A
  // request made before recording_ is set is ignored, not remembered.
  if (recordingWillBeStopped_ || !recording_) return;
  recordingWillBeStopped_ = true;
  if (auto d = delegate.lock()) d->recordingWillStop();
  assetWriter_->finishWriting();
  if (assetWriter_->status() != platform::media::av::WriterStatus::Completed) {
    showError(assetWriter_->error().value_or(platform::Error::make(platform::media::av::AssetWriter::kErrorDomain, -1)));
    return;
  }
  readyToRecordAudio_ = readyToRecordVideo_ = false;
  videoWriterInput_ = audioWriterInput_ = false;
  assetWriter_.reset();
  // Progress calls already queued on main check this flag and stay silent.
  started_ = false;
  if (session_ && session_->isRunning()) session_->stopRunning();
  // The counters are cleared after this call, so a delegate that reads recordedSeconds() inside it
  // still gets the take's length; one that moves to main first may find 0.
  if (auto d = delegate.lock()) d->captureManagerRecordingFinished(*this);
  currentFrame_ = 0;
  firstVideoTime_.reset();
  recordedSeconds_ = 0;
}

void QZVideoCaptureManager::captureOutputDidOutputSampleBufferFromConnection(
    platform::media::CaptureOutput&, std::shared_ptr<platform::media::SampleBuffer> buffer,
    platform::media::CaptureConnection&) {
  // The capture queues only hand over; every step runs on the writing queue.
  auto queue = writingQueue_;
  if (!queue) return;
  // Weak, so a backlog of buffers does not keep a released manager alive.
  std::weak_ptr<QZVideoCaptureManager> weak = shared_from_this();
  queue->async([weak, buffer = std::move(buffer)] {
    if (auto self = weak.lock()) self->handleBuffer(buffer);
  });
}

// The first buffer of each kind sets up its writer input, and the buffer that completes the pair
// is the first one written. If video, video, audio arrive, the two frames are counted in
// currentFrame_ but not written, and the file starts with the audio.
void QZVideoCaptureManager::handleBuffer(const std::shared_ptr<platform::media::SampleBuffer>& buffer) {
  if (!assetWriter_) return;
  // Taken before the set-up below, so the change to recording is reported once, by the buffer that
  // completes the pair.
  const bool wasReady = readyToRecordAudio_ && readyToRecordVideo_;
  if (buffer->type == platform::media::CaptureMediaType::Video) {
    if (!readyToRecordVideo_) readyToRecordVideo_ = setupAssetWriterVideoInput();
    if (readyToRecordVideo_ && readyToRecordAudio_) {
      writeSampleBuffer(*buffer);
      // The take's length is the time its frames span, whatever the
      // camera's rate, so the counter, the limit and the file agree.
      const double at = buffer->presentationTime.seconds();
      // Frames at 10.0 s and 12.5 s give 2.5 s recorded. The max keeps an earlier time from giving
      // a negative length.
      if (!firstVideoTime_) firstVideoTime_ = at;
      recordedSeconds_ = std::max(0.0, at - *firstVideoTime_);
    }
    ++currentFrame_;
  } else {
    if (!readyToRecordAudio_) readyToRecordAudio_ = setupAssetWriterAudioInput(*buffer);
    if (readyToRecordVideo_ && readyToRecordAudio_) writeSampleBuffer(*buffer);
  }
  if (!wasReady && readyToRecordAudio_ && readyToRecordVideo_) {
    recordingWillBeStarted_ = false;
    recording_ = true;
    if (auto d = delegate.lock()) d->recordingDidStart();
  }
  std::weak_ptr<QZVideoCaptureManager> weak = shared_from_this();
  // Sent for buffers of either kind while there is a writer, so with a positive limit it also
  // comes with 0 before recording starts. At 12 s of 30 the fraction is 0.4; the cap at 1 covers a
  // last frame past the limit.
  platform::dispatch::mainQueue().async([weak] {
    auto self = weak.lock();
    if (!self || !self->started_) return;
    if (auto d = self->delegate.lock())
      d->captureManagerCaptureProgress(
          *self, self->maxSeconds_ > 0 ? static_cast<float>(std::min(1.0, self->recordedSeconds_ / self->maxSeconds_)) : 1.0f);
  });
  // The call waits for main, so main must not wait for the writing queue in turn.
  if (firstVideoTime_ && recordedSeconds_ >= maxSeconds_) {
    // Only queues the stop step, so this queue never waits on itself.
    auto self = shared_from_this();
    platform::dispatch::performOnMainThread([self] { self->stopRecording(); }, true);
  }
}

// Frames the connection cannot turn are written as they lie, 384 × 288, with a rotation of 90;
// shown turned, they are 288 × 384 again. After false the ready flag stays off, so the next frame
// tries again.
bool QZVideoCaptureManager::setupAssetWriterVideoInput() {
  platform::media::av::VideoSettings v;
  const bool turned = videoDataOutput_ && !videoDataOutput_->connection()->supportsVideoOrientation;
  v.width = turned ? kVideoHeight : kVideoWidth;
  v.height = turned ? kVideoWidth : kVideoHeight;
  v.bitRate = kVideoBitRate;
  v.frameRate = kFramesPerSecond;
  v.rotation = turned ? 90 : 0;
  if (!assetWriter_->addVideoInput(v)) {
    platform::log::error(kCaptureTag, "Couldn't add asset writer video input.");
    return false;
  }
  videoWriterInput_ = true;
  return true;
}

// Sample rate and channel count come from the first audio buffer, so this input cannot be set up
// earlier. Two channels give 2 × 64,000 = 128,000 bit/s; a count of 0 is given the rate of one.
bool QZVideoCaptureManager::setupAssetWriterAudioInput(const platform::media::SampleBuffer& first) {
  platform::media::av::AudioSettings a;
  a.sampleRate = first.sampleRate;
  a.channels = first.channels;
  a.bitRate = kAudioBitRatePerChannel * std::max(1, first.channels);
  if (!assetWriter_->addAudioInput(a)) {
    platform::log::error(kCaptureTag, "Couldn't apply audio output settings.");
    return false;
  }
  audioWriterInput_ = true;
  return true;
}

void QZVideoCaptureManager::writeSampleBuffer(const platform::media::SampleBuffer& buffer) {
  using platform::media::av::WriterStatus;
  // The first buffer starts the writer and makes its own time the start of the movie, so times in
  // the file count from there and not from the capture clock's zero.
  if (assetWriter_->status() == WriterStatus::Unknown) {
    if (assetWriter_->startWriting()) {
      assetWriter_->startSessionAtSourceTime(buffer.presentationTime);
    } else {
      showError(assetWriter_->error().value_or(platform::Error::make(platform::media::av::AssetWriter::kErrorDomain, -1)));
    }
  }
  if (assetWriter_->status() != WriterStatus::Writing) return;
  // A frame the writer cannot take (an equal or earlier time) is dropped.
  if (buffer.type == platform::media::CaptureMediaType::Video) {
    if (buffer.image) assetWriter_->appendVideoFrame(*buffer.image, buffer.presentationTime);
  } else if (!buffer.samples.empty()) {
    assetWriter_->appendAudioSamples(buffer.samples.data(), buffer.frames(), buffer.presentationTime);
  }
  if (assetWriter_->status() == WriterStatus::Failed)
    showError(assetWriter_->error().value_or(platform::Error::make(platform::media::av::AssetWriter::kErrorDomain, -1)));
}

// Called on the writing queue, while the alert is shown on main. The error is copied because the
// caller's reference may be gone by then.
void QZVideoCaptureManager::showError(const platform::Error& error) {
  platform::log::error(kCaptureTag, error.localizedDescription());
  platform::dispatch::mainQueue().async([error] {
    auto alert = platform::ui::AlertView::initWithTitleMessage(error.localizedDescription(),
                                                               videoCaptureFailureReason(error), {}, std::string("OK"),
                                                               {});
    alert->show();
  });
}

// ------------------------------------------------------------------ camera controls

std::shared_ptr<platform::media::CaptureDevice> QZVideoCaptureManager::cameraWithPosition(
    platform::media::CaptureDevicePosition p) {
  for (auto& d : platform::media::CaptureDevice::videoDevices())
    if (d->position() == p) return d;
  return nullptr;
}

unsigned QZVideoCaptureManager::cameraCount() const {
  return static_cast<unsigned>(platform::media::CaptureDevice::videoDevices().size());
}

unsigned QZVideoCaptureManager::micCount() const {
  return platform::media::AudioSession::sharedInstance().isInputAvailable() ? 1 : 0;
}

bool QZVideoCaptureManager::switchCamera() {
  using platform::media::CaptureDevicePosition;
  if (cameraCount() <= 1 || !videoInput_ || !session_) return false;
  auto position = videoInput_->device()->position();
  CaptureDevicePosition other;
  if (position == CaptureDevicePosition::Back) other = CaptureDevicePosition::Front;
  else if (position == CaptureDevicePosition::Front) other = CaptureDevicePosition::Back;
  else return false;
  // The new input is opened before the session is touched, so a failure here leaves the present
  // camera running.
  platform::Error error;
  auto input = platform::media::CaptureDeviceInput::deviceInputWithDevice(cameraWithPosition(other), &error);
  if (!input) {
    if (auto d = delegate.lock()) d->captureManagerDidFailWithError(*this, error);
    return false;
  }
  // The old input comes out before canAddInput is asked, so the two cameras do not compete; if the
  // new one is refused, the old one goes back. One configuration covers it all.
  session_->beginConfiguration();
  session_->removeInput(videoInput_);
  if (session_->canAddInput(input)) {
    session_->addInput(input);
    videoInput_ = input;
  } else {
    session_->addInput(videoInput_);
  }
  auto connection = videoDataOutput_->connection();
  if (connection->supportsVideoOrientation)
    connection->videoOrientation = static_cast<int>(platform::media::CaptureVideoOrientation::Portrait);
  session_->commitConfiguration();
  return true;
}

// Asks about the camera in use, so the answer can change after switchCamera.
bool QZVideoCaptureManager::hasTorch() const {
  if (!videoInput_) return false;
  auto camera = cameraWithPosition(videoInput_->device()->position());
  return camera && camera->hasTorch();
}

void QZVideoCaptureManager::toggleTorch(bool on) {
  if (!hasTorch()) return;
  auto camera = cameraWithPosition(videoInput_->device()->position());
  // hasTorch has just established that the input and its camera exist. The mode is changed only
  // under the device's lock; if that fails the torch stays as it is.
  if (!camera->lockForConfiguration()) return;
  camera->setTorchMode(on ? platform::media::TorchMode::On : platform::media::TorchMode::Off);
  camera->unlockForConfiguration();
}

// A point or mode the device does not support is passed over in silence, while a device that
// cannot be locked is reported to the delegate.
void QZVideoCaptureManager::focusAtPoint(double x, double y, platform::media::FocusMode mode) {
  if (!videoInput_) return;
  auto device = videoInput_->device();
  if (!device->isFocusPointOfInterestSupported() || !device->isFocusModeSupported(mode)) return;
  if (!device->lockForConfiguration()) {
    if (auto d = delegate.lock())
      d->captureManagerDidFailWithError(*this, platform::Error::make("platform.media.Capture", -11801));
    return;
  }
  device->setFocusPointOfInterest(x, y);
  device->setFocusMode(mode);
  device->unlockForConfiguration();
}

void QZVideoCaptureManager::autoFocusAtPoint(double x, double y) {
  focusAtPoint(x, y, platform::media::FocusMode::AutoFocus);
}

void QZVideoCaptureManager::continuousFocusAtPoint(double x, double y) {
  focusAtPoint(x, y, platform::media::FocusMode::ContinuousAutoFocus);
}

// ------------------------------------------------------------------ files

void QZVideoCaptureManager::saveVideoToAlbumsWithBlock(const std::string& path, std::function<void(bool)> block) {
  platform::media::PhotoLibrary::shared()->writeVideoAtPathToSavedPhotosAlbum(
      path, [block = std::move(block)](std::optional<std::string>, std::optional<platform::Error> error) {
        if (block) block(!error);
      });
}

// Whatever is at outputFileURL_ is removed before the export, so sourcePath must be a different
// file. The source is deleted afterwards whatever the outcome.
void QZVideoCaptureManager::changeVideoToMPEG4(const std::string& sourcePath) {
  platform::FileManager::removeItemAtPath(outputFileURL_);
  std::weak_ptr<QZVideoCaptureManager> weak = shared_from_this();
  const std::string target = outputFileURL_;
  platform::dispatch::globalQueue().async([weak, sourcePath, target] {
    std::optional<platform::Error> error;
    bool ok = platform::media::av::exportPassthroughToMPEG4(sourcePath, target, &error);
    platform::FileManager::removeItemAtPath(sourcePath);
    auto self = weak.lock();
    if (!self) return;
    if (ok) {
      // Success is reported on main but failure directly on the background queue, so a delegate
      // must move its own view work to main.
      platform::dispatch::mainQueue().async([weak] {
        auto s = weak.lock();
        if (!s) return;
        if (auto d = s->delegate.lock()) d->captureManagerRecordingFinished(*s);
      });
    } else if (auto d = self->delegate.lock()) {
      d->captureManagerDidFailWithError(*self, error.value_or(platform::Error::make("platform.media.ExportSession", -1)));
    }
  });
}

// Gives 0 when the asset cannot be opened, which captureFinish in the picker relies on.
float QZVideoCaptureManager::secondsOfVideoOfPath(const std::string& path) {
  auto asset = platform::media::av::Asset::assetWithPath(path);
  return asset ? static_cast<float>(asset->duration().seconds()) : 0.0f;
}

std::shared_ptr<platform::ui::Image> QZVideoCaptureManager::thumbnailImageForVideoAtTime(const std::string& path,
                                                                                         double time) {
  auto asset = platform::media::av::Asset::assetWithPath(path);
  if (!asset) return nullptr;
  // A non-zero time counts sixtieths of a second.
  return platform::media::av::AssetImageGenerator(asset).copyImageAtTime({static_cast<int64_t>(time), 60});
}

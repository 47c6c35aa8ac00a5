/*
 * Runs a capture session on a thread of its own, turning camera frames and microphone samples into
 * stamped buffers for the outputs. In each round run() copies the lists of inputs and outputs,
 * sends a picture if one is due, reads the microphone and sleeps briefly. deliver() passes a
 * buffer on to the delegate's queue, so delegates don't run on the capture thread. Preview layers
 * get their pictures on the main queue instead, at a lower rate. Inputs and outputs may be added
 * or removed while the session runs; the next round picks up the change.
 */
#include "platform/media/Capture.h"

#include "platform/core/Clock.h"
#include "platform/core/NotificationCenter.h"
#include "platform/media/AudioInput.h"
#include "platform/media/AudioSession.h"
#include "platform/ui/Image.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace platform::media {

std::shared_ptr<CaptureDeviceInput> CaptureDeviceInput::deviceInputWithDevice(std::shared_ptr<CaptureDevice> device,
                                                                              Error* error) {
  // Lets a caller pass the result of defaultVideoDevice() straight in: without a camera that is
  // nullptr, which ends here as an error.
  if (!device) {
    if (error) *error = Error::make("platform.media.Capture", -11814, "Cannot use the camera");
    return nullptr;
  }
  auto input = std::make_shared<CaptureDeviceInput>();
  input->type_ = CaptureMediaType::Video;
  input->device_ = std::move(device);
  return input;
}

// The microphone's presence is checked when the input is made. An audio input is given no device.
std::shared_ptr<CaptureDeviceInput> CaptureDeviceInput::microphoneInput(Error* error) {
  if (!AudioSession::sharedInstance().isInputAvailable()) {
    if (error) *error = Error::make("platform.media.Capture", -11814, "Cannot use the microphone");
    return nullptr;
  }
  auto input = std::make_shared<CaptureDeviceInput>();
  input->type_ = CaptureMediaType::Audio;
  return input;
}

CaptureOutput::CaptureOutput() = default;

AudioDataOutput::AudioDataOutput() {
  connection_->mediaType = CaptureMediaType::Audio;
  connection_->supportsVideoOrientation = false;
  // Late pictures can be dropped unnoticed, but a dropped sound buffer would leave a gap, so audio
  // output keeps them all.
  alwaysDiscardsLateVideoFrames = false;
}

std::shared_ptr<AudioDataOutput> AudioDataOutput::init() { return std::make_shared<AudioDataOutput>(); }

// Delegate and queue change under one lock, so deliver() can't pair a new delegate with an old
// queue.
void CaptureOutput::setSampleBufferDelegateQueue(std::weak_ptr<SampleBufferDelegate> delegate,
                                                 std::shared_ptr<dispatch::Queue> queue) {
  std::lock_guard lock(mutex_);
  delegate_ = std::move(delegate);
  queue_ = std::move(queue);
}

// The delegate and queue are copied under the lock and used after it, so a delegate may call back
// into this output. Without a queue or a living delegate the buffer is dropped.
void CaptureOutput::deliver(std::shared_ptr<SampleBuffer> buffer) {
  std::weak_ptr<SampleBufferDelegate> delegate;
  std::shared_ptr<dispatch::Queue> queue;
  {
    std::lock_guard lock(mutex_);
    delegate = delegate_;
    queue = queue_;
  }
  if (!queue || delegate.expired()) return;
  // exchange() returns the earlier value: true means the last buffer is still queued or with the
  // delegate, so this one is skipped. The flag is touched only when late frames are discarded.
  if (alwaysDiscardsLateVideoFrames && inFlight_->exchange(true)) return;  // late: dropped
  auto flag = inFlight_;
  auto connection = connection_;
  // The output outlives nothing here: the session keeps it while running.
  queue->async([this, delegate, buffer = std::move(buffer), flag, connection] {
    if (auto d = delegate.lock()) d->captureOutputDidOutputSampleBufferFromConnection(*this, buffer, *connection);
    // Cleared even if the delegate has gone meanwhile; otherwise an output that discards late
    // frames would drop all those that follow.
    flag->store(false);
  });
}

std::shared_ptr<CapturePreviewLayer> CapturePreviewLayer::layerWithSession(const std::shared_ptr<CaptureSession>& session) {
  auto layer = std::make_shared<CapturePreviewLayer>();
  layer->setContentsGravity(ui::ContentMode::ScaleAspectFill);
  layer->setMasksToBounds(true);
  if (session) session->addPreviewLayer(layer);
  return layer;
}

// The capture thread holds a strong pointer during run(), so the last reference may be released
// there and this destructor run on that very thread. A thread can't join itself, so it is detached
// in that case.
CaptureSession::~CaptureSession() {
  running_ = false;
  if (thread_.joinable()) {
    if (thread_.get_id() == std::this_thread::get_id()) thread_.detach();
    else thread_.join();
  }
}

bool CaptureSession::canAddInput(const std::shared_ptr<CaptureDeviceInput>& input) const {
  if (!input) return false;
  std::lock_guard lock(mutex_);
  // One input of each kind.
  return std::none_of(inputs_.begin(), inputs_.end(), [&](const auto& i) { return i->mediaType() == input->mediaType(); });
}

void CaptureSession::addInput(const std::shared_ptr<CaptureDeviceInput>& input) {
  // The check takes `mutex_` itself and must therefore finish before the lock below.
  if (!canAddInput(input)) return;
  std::lock_guard lock(mutex_);
  inputs_.push_back(input);
}

void CaptureSession::removeInput(const std::shared_ptr<CaptureDeviceInput>& input) {
  std::lock_guard lock(mutex_);
  inputs_.erase(std::remove(inputs_.begin(), inputs_.end(), input), inputs_.end());
}

// Outputs are compared by pointer: several of one kind are fine, the same object twice is not.
bool CaptureSession::canAddOutput(const std::shared_ptr<CaptureOutput>& output) const {
  if (!output) return false;
  std::lock_guard lock(mutex_);
  return std::find(outputs_.begin(), outputs_.end(), output) == outputs_.end();
}

void CaptureSession::addOutput(const std::shared_ptr<CaptureOutput>& output) {
  if (!canAddOutput(output)) return;
  std::lock_guard lock(mutex_);
  outputs_.push_back(output);
}

void CaptureSession::removeOutput(const std::shared_ptr<CaptureOutput>& output) {
  std::lock_guard lock(mutex_);
  outputs_.erase(std::remove(outputs_.begin(), outputs_.end(), output), outputs_.end());
}

std::vector<std::shared_ptr<CaptureDeviceInput>> CaptureSession::inputs() const {
  std::lock_guard lock(mutex_);
  return inputs_;
}

// Configuration calls have nothing to group, since each added or removed input or output takes
// effect by itself.
void CaptureSession::beginConfiguration() {}
void CaptureSession::commitConfiguration() {}

void CaptureSession::addPreviewLayer(const std::shared_ptr<CapturePreviewLayer>& layer) {
  std::lock_guard lock(mutex_);
  previews_.push_back(layer);
}

// Starting a running session does nothing.
void CaptureSession::startRunning() {
  if (running_.exchange(true)) return;
  // A stop made on the capture thread leaves `thread_` joinable, and assigning over a joinable
  // std::thread would end the process.
  if (thread_.joinable()) thread_.join();
  std::weak_ptr<CaptureSession> weak = shared_from_this();
  thread_ = std::thread([weak] {
    // The strong pointer lasts as long as run(), so a running session ends through stopRunning()
    // and not by its owner letting go of it.
    if (auto self = weak.lock()) self->run();
  });
}

// Only the call that turns the flag off posts the notification. The thread is joined first, unless
// this is that thread, so no new buffers are made after the notice, though ones already queued may
// still arrive.
void CaptureSession::stopRunning() {
  if (!running_.exchange(false)) return;
  if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
  std::weak_ptr<CaptureSession> weak = shared_from_this();
  NotificationCenter::defaultCenter().postNotification(kCaptureSessionDidStopRunningNotification,
                                                       ObjectRef(shared_from_this()));
}

void CaptureSession::run() {
  // Clock times, so a manual clock drives capture as it drives the camera.
  Clock& clock = Clock::current();
  // Read once for each start, so a rate set later applies from the next startRunning(). It is at
  // least 1, which keeps the frame interval to a second or less.
  const double fps = std::max(1.0, CameraSource::framesPerSecond());
  double nextVideo = clock.now();
  double audioStart = clock.now();
  long long samplesSent = 0;
  std::unique_ptr<AudioCapture> microphone;
  double lastPreview = 0;
  while (running_) {
    std::vector<std::shared_ptr<CaptureOutput>> outputs;
    std::vector<std::shared_ptr<CaptureDeviceInput>> inputs;
    {
      // With copies in hand, buffers are delivered without the mutex and other threads can change
      // the session meanwhile.
      std::lock_guard lock(mutex_);
      outputs = outputs_;
      inputs = inputs_;
    }
    bool camera = std::any_of(inputs.begin(), inputs.end(), [](auto& i) { return i->mediaType() == CaptureMediaType::Video; });
    bool mic = std::any_of(inputs.begin(), inputs.end(), [](auto& i) { return i->mediaType() == CaptureMediaType::Audio; });
    const double now = clock.now();
    if (camera && now >= nextVideo) {
      // At 10 frames a second with one due at 5.00, a round at 5.03 sets the next to 5.10 and
      // keeps the beat. A round at 5.25 finds 5.10 already past and sets 5.35, so missed frames
      // aren't sent in a burst.
      nextVideo += 1.0 / fps;
      if (nextVideo < now) nextVideo = now + 1.0 / fps;  // fell behind: skip ahead
      if (auto frame = CameraSource::currentFrame()) {
        for (auto& out : outputs) {
          if (out->mediaType() != CaptureMediaType::Video) continue;
          // Starts from the original frame for each output, so turning it for one connection
          // doesn't affect the others.
          auto picture = frame;
          // A portrait connection turns the landscape sensor picture upright.
          auto o = static_cast<CaptureVideoOrientation>(out->connection()->videoOrientation.load());
          if (o == CaptureVideoOrientation::Portrait && picture->pixelWidth() > picture->pixelHeight())
            picture = picture->imageWithOrientation(ui::ImageOrientation::Right)->imageWithOrientationApplied();
          auto buffer = std::make_shared<SampleBuffer>();
          buffer->type = CaptureMediaType::Video;
          buffer->presentationTime = av::MediaTime::withSeconds(now, 90000);
          buffer->image = picture;
          out->deliver(buffer);
        }
        // Previews change at most ten times a second: at 15 frames a second, about every second
        // frame. They get the frame as it came, without the portrait turn.
        if (now - lastPreview >= 0.1) {
          lastPreview = now;
          std::vector<std::weak_ptr<CapturePreviewLayer>> previews;
          {
            std::lock_guard lock(mutex_);
            previews = previews_;
          }
          if (!previews.empty())
            dispatch::mainQueue().async([previews, frame] {
              // Layers are held weakly, so one that is gone by the time the main queue gets here
              // is passed over.
              for (auto& w : previews)
                if (auto l = w.lock()) l->setContents(frame);
            });
        }
      }
    }
    // While the camera shows for a user who allowed the microphone, the
    // microphone is open too, its sound dropped until an input wants it: a
    // sound server can take seconds to hand a new stream its first samples,
    // and a take started meanwhile would begin without sound, or later.
    const bool warm = camera && AudioSession::sharedInstance().recordPermission() == RecordPermission::Granted;
    if (mic || warm) {
      if (!microphone) {
        microphone = AudioCapture::start(kMicrophoneRate);
        samplesSent = 0;
      }
      auto samples = microphone->read();
      // The microphone is read even when no input wants the sound, and what it gave is thrown
      // away. Setting the count to zero makes the next wanted samples set a new start time.
      if (!mic) {
        samples.clear();
        samplesSent = 0;
      }
      // The sound is stamped from the moment its first sample was taken, so
      // it plays with the pictures taken at the same time.
      if (!samples.empty() && samplesSent == 0)
        audioStart = clock.now() - static_cast<double>(samples.size()) / kMicrophoneRate;
      if (!samples.empty()) {
        auto buffer = std::make_shared<SampleBuffer>();
        buffer->type = CaptureMediaType::Audio;
        // Later stamps count samples from `audioStart` and don't ask the clock again, so buffers
        // join without gaps or overlaps: after a first buffer of 100 samples the second is stamped
        // exactly 100 ticks later.
        buffer->presentationTime = {static_cast<int64_t>(std::llround(audioStart * kMicrophoneRate)) + samplesSent,
                                    kMicrophoneRate};
        buffer->sampleRate = kMicrophoneRate;
        buffer->channels = 1;
        // Counted before the move below, which takes the samples out of the vector. The stamp
        // above needs the count without this buffer.
        samplesSent += static_cast<long long>(samples.size());
        buffer->samples = std::move(samples);
        for (auto& out : outputs)
          if (out->mediaType() == CaptureMediaType::Audio) out->deliver(buffer);
      }
    } else {
      // With no audio input, and no camera to keep it warm for, the microphone is closed; the next
      // need opens a new capture.
      microphone.reset();
    }
    // Real time even under a manual clock. It also sets how soon the loop notices a stop or a
    // frame that has come due.
    std::this_thread::sleep_for(std::chrono::milliseconds(4));
  }
}

}  // namespace platform::media

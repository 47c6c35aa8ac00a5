#pragma once
// Movies on FFmpeg: reading a file's facts and first frame, and writing
// MPEG-4 files from frames and microphone samples. Every call may run off
// main; a writer is used from one queue at a time.
#include "platform/core/Error.h"
#include "platform/ui/Geometry.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace platform::ui {
class Image;
}

namespace platform::media::av {

// A time as a fraction of seconds, as the phone counts media time.
struct MediaTime {
  int64_t value = 0;
  int32_t timescale = 0;  // 0: no valid time

  bool isValid() const { return timescale > 0; }
  double seconds() const { return isValid() ? static_cast<double>(value) / timescale : 0; }
  static MediaTime withSeconds(double seconds, int32_t timescale = 600);
};

// A movie file and what its header says. Files whose video declares a frame
// side over 16,384 or more than 256 MiB of pixels are refused as unreadable.
class Asset {
 public:
  // nullptr when the file is no movie FFmpeg reads.
  static std::shared_ptr<Asset> assetWithPath(const std::string& path);

  const std::string& path() const { return path_; }
  MediaTime duration() const { return duration_; }
  // The stored frame size, before the rotation.
  ui::Size naturalSize() const { return naturalSize_; }
  // Clockwise quarter turns the frames are shown with (0, 90, 180, 270).
  int preferredRotation() const { return rotation_; }
  bool hasVideo() const { return hasVideo_; }
  bool hasAudio() const { return hasAudio_; }

 private:
  std::string path_;
  MediaTime duration_;
  ui::Size naturalSize_;
  int rotation_ = 0;
  bool hasVideo_ = false, hasAudio_ = false;
};

// Still pictures of a movie, upright (the rotation applied).
class AssetImageGenerator {
 public:
  explicit AssetImageGenerator(std::shared_ptr<Asset> asset) : asset_(std::move(asset)) {}
  // The first frame at or after `time`; nullptr (and the error) when none decodes.
  std::shared_ptr<ui::Image> copyImageAtTime(MediaTime time, std::optional<Error>* error = nullptr) const;

 private:
  std::shared_ptr<Asset> asset_;
};

// Reads a movie's pictures in order, for playback: each call decodes on to
// the asked time. Used from one thread at a time (a player's decoding
// queue); the frame-size bound holds as for Asset.
class FrameReader {
 public:
  static std::unique_ptr<FrameReader> open(const std::string& path);
  ~FrameReader();
  // The last frame at or before `seconds`, upright; nullptr before the first
  // or when nothing decodes. Going back reopens the file.
  std::shared_ptr<ui::Image> frameAt(double seconds);

  struct State;

 private:
  FrameReader() = default;
  std::string path_;
  std::unique_ptr<State> state_;
};

// The first frame of the movie at `path`, upright; nullptr when none.
std::shared_ptr<ui::Image> firstFrameOfMovie(const std::string& path);

enum class WriterStatus { Unknown = 0, Writing = 1, Completed = 2, Failed = 3, Cancelled = 4 };

struct VideoSettings {
  int width = 0, height = 0;
  int bitRate = 262144;
  double frameRate = 30;
  // Stored as rotation metadata: players turn the frames clockwise by it.
  int rotation = 0;
};

struct AudioSettings {
  int sampleRate = 44100;
  int channels = 1;
  int bitRate = 64000;
};

// Writes an MPEG-4 file: H.264 video (MPEG-4 Visual when FFmpeg has no
// H.264 encoder) and AAC audio. Inputs are added before writing starts;
// times are source times, counted from the session's start.
class AssetWriter {
 public:
  static constexpr const char* kErrorDomain = "platform.media.AssetWriter";

  static std::shared_ptr<AssetWriter> initWithPath(const std::string& path);
  ~AssetWriter();

  bool addVideoInput(const VideoSettings& settings);
  bool addAudioInput(const AudioSettings& settings);
  bool startWriting();
  void startSessionAtSourceTime(MediaTime time);
  // The frame is scaled to the input's size. False when the writer is not
  // writing, or the frame comes no later than the one before.
  bool appendVideoFrame(const ui::Image& frame, MediaTime time);
  // Interleaved 16-bit samples at the input's rate and channels.
  bool appendAudioSamples(const int16_t* samples, int frames, MediaTime time);
  // Flushes the encoders and closes the file; `done` runs on this thread.
  void finishWriting(const std::function<void()>& done = {});
  void cancelWriting();

  WriterStatus status() const;
  std::optional<Error> error() const;
  const std::string& path() const { return path_; }
  // "h264" or "mpeg4".
  std::string videoCodecName() const;
  int videoFramesWritten() const;

  struct State;

 private:
  AssetWriter() = default;
  void fail(const std::string& why);

  std::string path_;
  mutable std::mutex mutex_;
  std::unique_ptr<State> state_;
};

// Copies the streams of a movie into an MPEG-4 file without re-encoding,
// the index in front so it plays while it downloads. False (and the error)
// when the source does not read or the target cannot be written; no half
// file is left behind.
bool exportPassthroughToMPEG4(const std::string& source, const std::string& target, std::optional<Error>* error = nullptr);

// The codec the writer uses for video, for tests to know what to expect.
std::string preferredVideoEncoderName();

}  // namespace platform::media::av

#pragma once
// The player: a WAV or CAF sound from a file or from memory, decoded at
// creation (so its length is known). Playing follows the clock: did-finish
// comes after the remaining length, stop keeps the position. Where a sound
// server runs the samples go to its default sink as well.
//
// States: stopped → playing (play) → paused (pause, stop) → playing (play);
// playing → stopped at the end (position 0, did-finish). Main thread only.
#include "platform/core/Data.h"
#include "platform/core/Error.h"
#include "platform/media/AudioFile.h"

#include <memory>
#include <string>

namespace platform {
class Timer;
}

namespace platform::media {

namespace detail {
class SoundServerPlayback;
}

class AudioPlayer;

class AudioPlayerDelegate {
 public:
  virtual ~AudioPlayerDelegate() = default;
  virtual void audioPlayerDidFinishPlayingSuccessfully(AudioPlayer&, bool /*ok*/) {}
  virtual void audioPlayerDecodeErrorDidOccurError(AudioPlayer&, const Error&) {}
  virtual void audioPlayerBeginInterruption(AudioPlayer&) {}
  virtual void audioPlayerEndInterruption(AudioPlayer&) {}
};

class AudioPlayer : public std::enable_shared_from_this<AudioPlayer> {
 public:
  // nullptr and the reason when the sound does not decode.
  static std::shared_ptr<AudioPlayer> initWithContentsOfURLError(const std::string& path, Error* error);
  static std::shared_ptr<AudioPlayer> initWithDataError(const Data& data, Error* error);
  ~AudioPlayer();

  void setDelegate(std::weak_ptr<AudioPlayerDelegate> delegate) { delegate_ = std::move(delegate); }
  const std::string& url() const { return path_; }

  bool prepareToPlay() { return true; }
  bool play();
  void pause();
  void stop();
  bool isPlaying() const { return playing_; }
  double duration() const { return pcm_->duration(); }
  double currentTime() const;
  void setCurrentTime(double seconds);
  float volume() const { return volume_; }
  void setVolume(float volume);
  // −1 loops for ever; n plays n + 1 times.
  int numberOfLoops() const { return loops_; }
  void setNumberOfLoops(int loops) { loops_ = loops; }

 private:
  AudioPlayer() = default;
  void halt(bool drain = false);
  void reachedEnd();
  void observe(bool on);
  void observeInterruptions();

  std::string path_;
  std::shared_ptr<const PcmAudio> pcm_;
  std::shared_ptr<const std::vector<int16_t>> samples_;
  std::weak_ptr<AudioPlayerDelegate> delegate_;
  bool playing_ = false;
  double position_ = 0;  // seconds, while not playing
  double startedAt_ = 0;  // clock, while playing
  double startedFrom_ = 0;
  float volume_ = 1;
  int loops_ = 0;
  int loopsLeft_ = 0;
  std::shared_ptr<Timer> endTimer_;
  std::unique_ptr<detail::SoundServerPlayback> sink_;
};

}  // namespace platform::media

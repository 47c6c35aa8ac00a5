/*
 * Plays a decoded sound against the monotonic clock, with a one-shot timer set for the remaining
 * length and, where a server runs, a sink that makes it audible. play() sets up the timer, the
 * sink and the proximity observer, and halt() takes them down again for pausing, seeking and
 * reaching the end. The audio session is told of each start and halt. Events and delegate calls
 * are left to the callers of halt(), which itself records nothing.
 */
#include "platform/media/AudioPlayer.h"

#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Timer.h"
#include "platform/device/Device.h"
#include "platform/media/AudioEvents.h"
#include "platform/media/AudioSession.h"
#include "platform/media/SoundServerLink.h"

#include <algorithm>
#include <cmath>

namespace platform::media {

std::shared_ptr<AudioPlayer> AudioPlayer::initWithDataError(const Data& data, Error* error) {
  auto pcm = AudioFile::decode(data, error);
  if (!pcm) {
    log::info("AudioPlayer", "the sound does not decode");
    return nullptr;
  }
  auto player = std::shared_ptr<AudioPlayer>(new AudioPlayer);
  // The samples are copied for the sink before the next line moves them away.
  player->samples_ = std::make_shared<const std::vector<int16_t>>(pcm->samples);
  player->pcm_ = std::make_shared<const PcmAudio>(std::move(*pcm));
  // This needs a shared_ptr that already owns the player, since it calls weak_from_this(), so it
  // cannot run in the constructor.
  player->observeInterruptions();
  return player;
}

std::shared_ptr<AudioPlayer> AudioPlayer::initWithContentsOfURLError(const std::string& path, Error* error) {
  auto data = Data::dataWithContentsOfFile(path);
  if (!data) {
    if (error) *error = Error::make(kAudioErrorDomain, 2003334207 /* 'wht?' */, "no file at " + path);
    return nullptr;
  }
  auto player = initWithDataError(*data, error);
  // Only this path sets a name; a player made from data reports an empty one in its events.
  if (player) player->path_ = path;
  return player;
}

AudioPlayer::~AudioPlayer() {
  if (endTimer_) endTimer_->invalidate();
  NotificationCenter::defaultCenter().removeObserver(this);
  // A player destroyed while playing still has to take back the session note made by play().
  if (playing_) AudioSession::sharedInstance().notePlaying(path_, false);
}

double AudioPlayer::currentTime() const {
  if (!playing_) return position_;
  // Started from 2 s and running for 3 s, it gives 5 s. A late end timer cannot push it past the
  // duration.
  return std::min(duration(), startedFrom_ + Clock::current().monotonic() - startedAt_);
}

void AudioPlayer::setCurrentTime(double seconds) {
  bool was = playing_;
  // The timer and the sink are fixed to the position they started from, so a seek while playing
  // stops both and starts them anew.
  if (was) halt();
  position_ = std::clamp(std::isfinite(seconds) ? seconds : 0.0, 0.0, duration());
  if (was) play();
}

void AudioPlayer::setVolume(float volume) { volume_ = std::clamp(volume, 0.0f, 1.0f); }

bool AudioPlayer::play() {
  if (playing_) return true;
  // Playing from the very end starts over, as no time would be left for the timer.
  if (position_ >= duration()) position_ = 0;
  if (!playing_ && loopsLeft_ == 0) loopsLeft_ = loops_;
  playing_ = true;
  startedAt_ = Clock::current().monotonic();
  startedFrom_ = position_;
  AudioSession& session = AudioSession::sharedInstance();
  session.notePlaying(path_, true);
  detail::recordAudioEvent({AudioEventKind::PlayStart, path_, session.currentRoute()});
  // The sink starts at a frame offset: 1.5 s at 44100 Hz is frame 66150. Without a server sink_
  // stays null and the clock alone drives playback.
  if (detail::soundServerAvailable())
    sink_ = detail::SoundServerPlayback::open(pcm_->sampleRate, pcm_->channels, samples_,
                                              static_cast<size_t>(position_ * pcm_->sampleRate), volume_);
  std::weak_ptr<AudioPlayer> weak = weak_from_this();
  // A 10 s sound played from 4 s ends after 6 s. The weak pointer keeps the timer from holding the
  // player alive.
  endTimer_ = Timer::scheduledTimerWithTimeInterval(duration() - position_, false, [weak] {
    if (auto self = weak.lock()) self->reachedEnd();
  });
  observe(true);
  return true;
}

void AudioPlayer::halt(bool drain) {
  // The position must be read while playing_ is still true, because currentTime() otherwise
  // returns the old stored value.
  position_ = currentTime();
  playing_ = false;
  if (endTimer_) endTimer_->invalidate();
  endTimer_.reset();
  if (drain && sink_) {
    // The server is still playing the last few blocks: let them out.
    std::shared_ptr<detail::SoundServerPlayback> draining = std::move(sink_);
    // The callback is empty on purpose: its capture owns the sink and keeps it alive for the 0.3
    // s.
    performAfterDelay(draining.get(), "drain", 0.3, [draining] {});
  }
  sink_.reset();
  observe(false);
  AudioSession::sharedInstance().notePlaying(path_, false);
}

void AudioPlayer::pause() {
  if (!playing_) return;
  halt();
  detail::recordAudioEvent({AudioEventKind::PlayStop, path_, AudioSession::sharedInstance().currentRoute()});
}

void AudioPlayer::stop() { pause(); }

void AudioPlayer::reachedEnd() {
  if (!playing_) return;
  if (loopsLeft_ != 0) {
    if (loopsLeft_ > 0) --loopsLeft_;
    halt();
    position_ = 0;
    playing_ = false;
    play();
    return;
  }
  halt(true);
  // halt() has stored a position at or near the end, so it is reset for the next play().
  position_ = 0;
  detail::recordAudioEvent({AudioEventKind::PlayEnd, path_, AudioSession::sharedInstance().currentRoute()});
  // The delegate is called last, when the player is already stopped and rewound, so it may call
  // play() from here.
  if (auto d = delegate_.lock()) d->audioPlayerDidFinishPlayingSuccessfully(*this, true);
}

void AudioPlayer::observeInterruptions() {
  std::weak_ptr<AudioPlayer> weak = weak_from_this();
  NotificationCenter::defaultCenter().addObserverOnMainQueue(
      this, kAudioSessionInterruptionNotification, {}, [weak](const Notification& n) {
        auto self = weak.lock();
        if (!self) return;
        const Value* begin = find(n.userInfo, kAudioSessionInterruptionBeginKey);
        // Anything but a true begin flag, a missing one included, counts as the end of an
        // interruption. The end reaches the delegate even if the player was not playing, and
        // resuming is left to the delegate.
        if (begin && begin->is_boolean() && begin->get<bool>()) {
          if (!self->playing_) return;
          self->pause();
          if (auto d = self->delegate_.lock()) d->audioPlayerBeginInterruption(*self);
        } else if (auto d = self->delegate_.lock()) {
          d->audioPlayerEndInterruption(*self);
        }
      });
}

void AudioPlayer::observe(bool on) {
  auto& center = NotificationCenter::defaultCenter();
  if (!on) {
    // Removal goes by name so that the interruption observer, registered under the same object,
    // stays in place.
    center.removeObserver(this, device::kProximityStateDidChangeNotification);
    return;
  }
  center.addObserverOnMainQueue(this, device::kProximityStateDidChangeNotification, {},
                                [](const Notification&) { AudioSession::sharedInstance().noteRouteMayHaveChanged(); });
}

}  // namespace platform::media

/*
 * Plays one voice at a time for the chat rows, keeping the audio session, the proximity sensor and
 * the row's animation in step with it. createPlayerWithDataIdentifierCell comes first and prepares
 * the voice and its row; startPlay and stopPlay then act on what it stored. Playback ends through
 * stopPlay, through the finish callback, or through endWithoutNotice for errors and interruptions.
 * Each of these stops the proximity watch and the animation, but only the finish callback posts a
 * notification.
 */
#include "lorvist/Controller/Chat/PUXAudioPlayer.h"

#include "lorvist/Controller/Chat/BubbleTableViewCell.h"
#include "platform/core/Log.h"
#include "platform/core/Testing.h"
#include "platform/device/Device.h"
#include "platform/media/AudioSession.h"

namespace {
platform::media::AudioSession& puxPlayerSession() { return platform::media::AudioSession::sharedInstance(); }
}  // namespace

std::shared_ptr<PUXAudioPlayer> PUXAudioPlayer::sharedAudioPlayer() {
  static const std::shared_ptr<PUXAudioPlayer> player = [] {
    // Registered once, along with the instance. The hook looks the player up when it runs, after
    // this initialiser has completed.
    platform::testing::registerSingletonReset("PUXAudioPlayer", [] { sharedAudioPlayer()->reset(); });
    return std::shared_ptr<PUXAudioPlayer>(new PUXAudioPlayer);
  }();
  return player;
}

PUXAudioPlayer::~PUXAudioPlayer() { platform::NotificationCenter::defaultCenter().removeObserver(this); }

void PUXAudioPlayer::reset() {
  platform::NotificationCenter::defaultCenter().removeObserver(this);
  if (player_) player_->stop();
  player_.reset();
  playerIdentifier_.reset();
  currentCell_.reset();
}

void PUXAudioPlayer::enableAudioSession() { (void)puxPlayerSession().setActive(true); }

void PUXAudioPlayer::disableAudioSession() { (void)puxPlayerSession().setActive(false); }

void PUXAudioPlayer::createPlayerWithDataIdentifierCell(const std::optional<platform::Data>& data,
                                                        const std::shared_ptr<const std::string>& identifier,
                                                        const std::shared_ptr<BubbleTableViewCell>& cell) {
  // Compares pointers, not text: keeping the prepared player requires the same shared_ptr, and the
  // row passed in is then ignored. A null identifier rebuilds every time.
  if (identifier && identifier == playerIdentifier_) return;
  playerIdentifier_ = identifier;
  if (player_) {
    // Must precede the session setup below, because stopPlay deactivates the session. It also
    // stops the old row's animation while currentCell_ still points to it.
    stopPlay();
    player_.reset();
  }
  auto& session = puxPlayerSession();
  (void)session.setCategory(platform::media::AudioCategory::Playback);
  (void)session.overrideOutputAudioPort(platform::media::AudioPortOverride::Speaker);
  (void)session.setActive(true);
  // Without data, or when the data cannot be opened, player_ stays null and startPlay does
  // nothing.
  if (data) {
    platform::Error error;
    player_ = platform::media::AudioPlayer::initWithDataError(*data, &error);
    if (player_) {
      player_->setDelegate(weak_from_this());
      (void)player_->prepareToPlay();
    } else {
      platform::log::info("PUXAudioPlayer", "the voice does not play: " + error.localizedDescription());
    }
  }
  if (cell != currentCell_) {
    // Stopped before currentCell_ changes; afterwards the old row could no longer be reached from
    // here.
    stopAnimation();
    currentCell_ = cell;
  }
}

void PUXAudioPlayer::observeProximity(bool on) {
  auto& center = platform::NotificationCenter::defaultCenter();
  // Removed in both cases, so switching on twice leaves a single registration.
  center.removeObserver(this, platform::device::kProximityStateDidChangeNotification);
  platform::device::Device::currentDevice().setProximityMonitoringEnabled(on);
  if (!on) return;
  std::weak_ptr<PUXAudioPlayer> weak = weak_from_this();
  center.addObserverOnMainQueue(this, platform::device::kProximityStateDidChangeNotification, {},
                                [weak](const platform::Notification& n) {
                                  if (auto self = weak.lock()) self->proximityStateChange(n);
                                });
}

void PUXAudioPlayer::stopAnimation() {
  if (currentCell_ && currentCell_->voiceView() && currentCell_->voiceView()->isAnimation())
    currentCell_->voiceView()->stopAnimations();
}

// Starts only a prepared, silent player, so repeated calls neither restart the voice nor the
// animation.
void PUXAudioPlayer::startPlay() {
  if (!player_ || player_->isPlaying()) return;
  observeProximity(true);
  (void)player_->play();
  if (currentCell_ && currentCell_->voiceView()) currentCell_->voiceView()->startAnimations();
}

void PUXAudioPlayer::stopPlay() {
  // A player that is not playing is left alone, so an extra stop does not deactivate the session.
  if (!player_ || !player_->isPlaying()) return;
  observeProximity(false);
  player_->stop();
  (void)player_->prepareToPlay();
  disableAudioSession();
  stopAnimation();
}

void PUXAudioPlayer::proximityStateChange(const platform::Notification&) {
  // The sensor is read from the device, as the notification's content is not used. Each change
  // switches the category, and the end paths set it back to Playback in case the device was still
  // near.
  const bool near = platform::device::Device::currentDevice().proximityState();
  (void)puxPlayerSession().setCategory(near ? platform::media::AudioCategory::PlayAndRecord
                                            : platform::media::AudioCategory::Playback);
}

// The player and its identifier are kept, so the same voice can be started again without
// rebuilding. The session stays active here, unlike after stopPlay.
void PUXAudioPlayer::audioPlayerDidFinishPlayingSuccessfully(platform::media::AudioPlayer&, bool) {
  observeProximity(false);
  (void)puxPlayerSession().setCategory(platform::media::AudioCategory::Playback);
  // The row stays alive for the observers even if the table lets it go.
  auto cell = currentCell_;
  platform::Value info = platform::Value::object();
  // Observers get the identifier as text, empty when none was given, and the row as the
  // notification's object.
  info[kCurrentSpeechCellKey] = playerIdentifier_ ? *playerIdentifier_ : std::string();
  platform::NotificationCenter::defaultCenter().postNotification(kAudioFinishPlayingNotification, cell, info);
  stopAnimation();
}

// Used where playback breaks off: observers of the finish notification hear nothing, so a broken
// voice is not reported as played to its end.
void PUXAudioPlayer::endWithoutNotice(bool deactivate) {
  observeProximity(false);
  (void)puxPlayerSession().setCategory(platform::media::AudioCategory::Playback);
  if (deactivate) disableAudioSession();
  stopAnimation();
}

void PUXAudioPlayer::audioPlayerDecodeErrorDidOccurError(platform::media::AudioPlayer&, const platform::Error&) {
  endWithoutNotice(true);
}

// An interruption is handled like a decode error: the session is released, while the player and
// row stay stored.
void PUXAudioPlayer::audioPlayerBeginInterruption(platform::media::AudioPlayer&) { endWithoutNotice(true); }

#pragma once
// The one player of the chat's voice messages. A row hands it a decoded
// voice (a WAV image), the message id and itself; taps toggle playing and
// stopping, the row's waves move while it plays, the sound goes to the
// speaker and to the earpiece while something is near the proximity sensor.
// The end of a voice posts kAudioFinishPlayingNotification with the row as
// the notification's object (user info {"currentSpeechCell": message id}).
// Main thread only.
#include "platform/core/Data.h"
#include "platform/core/NotificationCenter.h"
#include "platform/media/AudioPlayer.h"

#include <memory>
#include <optional>
#include <string>

class BubbleTableViewCell;

class PUXAudioPlayer : public platform::media::AudioPlayerDelegate,
                       public std::enable_shared_from_this<PUXAudioPlayer> {
 public:
  static constexpr const char* kAudioFinishPlayingNotification = "audioFinishPlaying";
  static constexpr const char* kCurrentSpeechCellKey = "currentSpeechCell";

  static std::shared_ptr<PUXAudioPlayer> sharedAudioPlayer();
  ~PUXAudioPlayer() override;

  // The same identifier object as last time keeps the player (the caller's
  // next call toggles it); another one loads the new voice.
  void createPlayerWithDataIdentifierCell(const std::optional<platform::Data>& data,
                                          const std::shared_ptr<const std::string>& identifier,
                                          const std::shared_ptr<BubbleTableViewCell>& cell);
  void startPlay();
  void stopPlay();
  bool isPlaying() const { return player_ && player_->isPlaying(); }
  static void enableAudioSession();
  static void disableAudioSession();
  void proximityStateChange(const platform::Notification& notification);

  const std::shared_ptr<platform::media::AudioPlayer>& player() const { return player_; }
  const std::shared_ptr<const std::string>& playerIdentifier() const { return playerIdentifier_; }
  const std::shared_ptr<BubbleTableViewCell>& currentCell() const { return currentCell_; }

  void audioPlayerDidFinishPlayingSuccessfully(platform::media::AudioPlayer&, bool ok) override;
  void audioPlayerDecodeErrorDidOccurError(platform::media::AudioPlayer&, const platform::Error& error) override;
  void audioPlayerBeginInterruption(platform::media::AudioPlayer&) override;

  void reset();

 private:
  PUXAudioPlayer() = default;
  void observeProximity(bool on);
  void stopAnimation();
  void endWithoutNotice(bool deactivate);

  std::shared_ptr<platform::media::AudioPlayer> player_;
  std::shared_ptr<const std::string> playerIdentifier_;
  // A row is kept while its voice is loaded, for its animation.
  std::shared_ptr<BubbleTableViewCell> currentCell_;
};

/*
 * Drives a single player, item and layer through one playback at a time. startPlayInView builds
 * all three from contentURL, attaches the observers and sets isPlaying_; playback then ends either
 * through playFinished, called by the status and end-of-item callbacks, or through stopPlay,
 * called from outside. Both detach the observers and the layer and tell the delegate, but
 * playFinished does so later on the main queue and stopPlay at once. Callbacks hold the manager
 * weakly.
 */
#include "media/QZVideoPlayerManager.h"

#include "platform/core/Dispatch.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Testing.h"
#include "platform/ui/Color.h"

// The reset hook looks the instance up when it runs, after the static is set. stopPlay does its
// teardown only while playing, so the time observer is removed separately, and before player_ is
// dropped, since removal goes through the player.
std::shared_ptr<QZVideoPlayerManager> QZVideoPlayerManager::sharedInstance() {
  static std::shared_ptr<QZVideoPlayerManager> shared = [] {
    auto m = std::make_shared<QZVideoPlayerManager>();
    platform::testing::registerSingletonReset("QZVideoPlayerManager", [] {
      auto s = sharedInstance();
      s->stopPlay();
      s->removePlayerTimeObserver();
      s->contentURL.clear();
      s->player_.reset();
      s->playerItem_.reset();
      s->playerLayer_.reset();
    });
    return m;
  }();
  return shared;
}

void QZVideoPlayerManager::startPlayInView(const std::shared_ptr<platform::ui::View>& view) {
  using namespace platform::media::av;
  // One playback at a time: a running one ends first.
  if (isPlaying_) stopPlay();
  playerItem_ = PlayerItem::playerItemWithPath(contentURL);
  // shared_from_this needs the manager to be owned by a shared_ptr, as sharedInstance arranges.
  std::weak_ptr<QZVideoPlayerManager> weak = shared_from_this();
  // The Initial option also reports the status the item has now. An Unknown in that first report
  // is just an item not loaded yet and is ignored; a later change to Unknown drops the time
  // observer.
  statusObservation_ = playerItem_->addObserverForKeyPath(
      "status", platform::KeyValueObservingOptionNew | platform::KeyValueObservingOptionInitial,
      [weak](const platform::KeyValueChange& change) {
        auto self = weak.lock();
        const int* status = change.newAs<int>();
        if (!self || !status) return;
        if (*status == static_cast<int>(PlayerItemStatus::Failed)) self->playFinished();
        else if (*status == static_cast<int>(PlayerItemStatus::Unknown) && !change.initial) self->removePlayerTimeObserver();
      });
  platform::NotificationCenter::defaultCenter().addObserver(
      this, kPlayerItemDidPlayToEndTimeNotification, platform::ObjectRef(playerItem_),
      [weak](const platform::Notification&) {
        if (auto self = weak.lock()) self->playFinished();
      });
  player_ = Player::playerWithPlayerItem(playerItem_);
  // Rate and item changes need nothing; they are watched as the player's users expect.
  rateObservation_ = player_->addObserverForKeyPath("rate", platform::KeyValueObservingOptionNew, [](const auto&) {});
  itemObservation_ =
      player_->addObserverForKeyPath("currentItem", platform::KeyValueObservingOptionNew, [](const auto&) {});
  timeObserver_ = player_->addPeriodicTimeObserverForInterval(1.0, [weak](MediaTime time) {
    auto self = weak.lock();
    if (!self) return;
    if (auto d = self->delegate.lock()) d->currentTimeOfVideo(static_cast<float>(time.seconds()));
  });
  playerLayer_ = PlayerLayer::playerLayerWithPlayer(player_);
  // Without a view the layer is neither sized nor attached, yet the player still plays.
  if (view) playerLayer_->setFrame(view->layer()->bounds());
  playerLayer_->setBorderWidth(2);
  playerLayer_->setBorderColor(platform::ui::Color::blackColor());
  if (view) view->layer()->addSublayer(playerLayer_);
  player_->seekToTime({0, 1});
  player_->play();
  isPlaying_ = true;
}

void QZVideoPlayerManager::playFinished() {
  isPlaying_ = false;
  removeObservers();
  if (playerLayer_) playerLayer_->removeFromSuperlayer();
  // The delegate is looked up when the queued block runs, so a stopPlay made in between, which
  // clears it, suppresses this report.
  std::weak_ptr<QZVideoPlayerManager> weak = shared_from_this();
  platform::dispatch::mainQueue().async([weak] {
    auto self = weak.lock();
    if (!self) return;
    if (auto d = self->delegate.lock()) d->videoPlayFinished(self.get());
  });
}

// When idle this only forgets the delegate. When playing, isPlaying_ is cleared first, so a
// delegate that calls back into stopPlay does not repeat the teardown.
void QZVideoPlayerManager::stopPlay() {
  if (isPlaying_) {
    isPlaying_ = false;
    removeObservers();
    removePlayerTimeObserver();
    if (player_) player_->pause();
    if (playerLayer_) playerLayer_->removeFromSuperlayer();
    if (auto d = delegate.lock()) d->videoPlayFinished(this);
  }
  delegate.reset();
}

void QZVideoPlayerManager::removeObservers() {
  statusObservation_.invalidate();
  rateObservation_.invalidate();
  itemObservation_.invalidate();
  platform::NotificationCenter::defaultCenter().removeObserver(this);
}

// The token belongs to the player that issued it, so this must run before player_ is replaced.
// Clearing the token makes a second call do nothing.
void QZVideoPlayerManager::removePlayerTimeObserver() {
  if (player_ && timeObserver_) player_->removeTimeObserver(*timeObserver_);
  timeObserver_.reset();
}

void QZVideoPlayerManager::resetPlayViewBounds(const platform::ui::Rect& rect) {
  if (playerLayer_) playerLayer_->setFrame(rect);
}

// Reads the asset at contentURL, not the running item, so it works before playback; a missing
// asset or one without video gives an empty size.
platform::ui::Size QZVideoPlayerManager::videoNaturalSize() const {
  auto asset = platform::media::av::Asset::assetWithPath(contentURL);
  return asset && asset->hasVideo() ? asset->naturalSize() : platform::ui::Size{};
}

float QZVideoPlayerManager::secondsOfVideoOfPath(const std::string& path) {
  auto asset = platform::media::av::Asset::assetWithPath(path);
  return asset ? static_cast<float>(asset->duration().seconds()) : 0.0f;
}

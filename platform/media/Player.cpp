/*
 * Keeps a movie's time by arithmetic on the clock and does its periodic work through delayed
 * blocks on the main queue. An item finds its duration and playability on a background queue and
 * publishes them on main, where the player's end check and the layer's frame loop look at its
 * status. Waiting blocks hold the player or layer weakly, and the player's blocks also carry a
 * generation number, so those left from before a newer play or pause do nothing. The layer sends
 * each decode to its own serial queue and takes the picture back on main.
 */
#include "platform/media/Player.h"

#include "platform/core/Clock.h"
#include "platform/core/Dispatch.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/Image.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace platform::media::av {

std::shared_ptr<PlayerItem> PlayerItem::playerItemWithPath(const std::string& path) {
  auto item = std::shared_ptr<PlayerItem>(new PlayerItem());
  item->path_ = path;
  // The file is read off main; the item is answered on main.
  std::weak_ptr<PlayerItem> weak = item;
  dispatch::globalQueue().async([weak, path] {
    auto asset = Asset::assetWithPath(path);
    bool playable = asset && asset->hasVideo();
    MediaTime duration = asset ? asset->duration() : MediaTime{};
    dispatch::mainQueue().async([weak, playable, duration] {
      auto self = weak.lock();
      if (!self) return;
      // Set before the status, so that an observer told of ReadyToPlay already reads the right
      // duration.
      self->duration_ = duration;
      self->setStatus(playable ? PlayerItemStatus::ReadyToPlay : PlayerItemStatus::Failed);
    });
  });
  return item;
}

void PlayerItem::setStatus(PlayerItemStatus s) {
  auto old = status_;
  status_ = s;
  didChangeValueForKey("status", static_cast<int>(old), static_cast<int>(s));
}

std::any PlayerItem::valueForKey(const std::string& key) const {
  if (key == "status") return static_cast<int>(status_);
  return {};
}

// ------------------------------------------------------------------ player

std::shared_ptr<Player> Player::playerWithPlayerItem(std::shared_ptr<PlayerItem> item) {
  auto player = std::shared_ptr<Player>(new Player());
  player->item_ = std::move(item);
  return player;
}

Player::~Player() = default;

std::any Player::valueForKey(const std::string& key) const {
  if (key == "rate") return rate_;
  if (key == "currentItem") return item_;
  return {};
}

// Stored position plus the clock time since, scaled by the rate: 3 s stored and 2.5 s elapsed at
// rate 1 give 5.5, cut to 5 for a 5 s item. While the duration is still 0 there is no upper limit.
double Player::positionSeconds() const {
  double p = position_;
  if (rate_ > 0) p += (Clock::current().now() - startedAt_) * rate_;
  double d = item_ ? item_->duration().seconds() : 0;
  if (d > 0) p = std::min(p, d);
  return std::max(0.0, p);
}

MediaTime Player::currentTime() const { return MediaTime::withSeconds(positionSeconds(), 1000000000); }

void Player::setRate(double r) {
  if (r == rate_) return;
  double old = rate_;
  // Must come before the two lines below: positionSeconds reads the old start time and the old
  // rate.
  position_ = positionSeconds();
  startedAt_ = Clock::current().now();
  rate_ = r;
  didChangeValueForKey("rate", old, r);
}

void Player::play() {
  // Retires the timers of an earlier play before new ones start. A second play while playing
  // changes no rate, since setRate returns early, but restarts the end check and every observer's
  // interval.
  ++generation_;
  setRate(1);
  scheduleEnd();
  for (auto& [token, o] : observers_) {
    unsigned g = generation_;
    std::weak_ptr<Player> weak = shared_from_this();
    int t = token;
    dispatch::mainQueue().after(o.interval, [weak, t, g] {
      if (auto self = weak.lock()) self->tick(t, g);
    });
  }
}

void Player::pause() {
  ++generation_;
  setRate(0);
}

void Player::seekToTime(MediaTime time) {
  position_ = std::max(0.0, time.seconds());
  // Restarted along with the position; otherwise the time played before the seek would be added to
  // the new position.
  startedAt_ = Clock::current().now();
  if (rate_ > 0) {
    ++generation_;
    scheduleEnd();
  }
}

// Starts a chain of checks on main that ends when playing stops, the generation changes, the item
// fails or the end is reached. The first check runs on a later turn, so play returns before an end
// can be posted.
void Player::scheduleEnd() {
  std::weak_ptr<Player> weak = shared_from_this();
  unsigned g = generation_;
  auto check = std::make_shared<std::function<void()>>();
  // The check holds itself only through the wake-up it schedules, so the
  // chain is freed once it stops.
  std::weak_ptr<std::function<void()>> again = check;
  *check = [weak, g, again] {
    auto self = weak.lock();
    if (!self || self->generation_ != g || self->rate_ <= 0 || !self->item_) return;
    if (self->item_->status() == PlayerItemStatus::Failed) return;
    double d = self->item_->duration().seconds();
    // An item 7.2 s into 10 s wakes the check in 2.8 s; one still loading is asked again every 0.1
    // s.
    double remaining = self->item_->status() == PlayerItemStatus::ReadyToPlay ? d - self->positionSeconds() : 0.1;
    if (self->item_->status() == PlayerItemStatus::ReadyToPlay && remaining <= 1e-6) {
      // The generation stays as it is here; waiting ticks stop because the rate is 0. Playing
      // again without seeking back starts at the end and posts the notification again.
      self->position_ = d;
      self->setRate(0);
      NotificationCenter::defaultCenter().postNotification(kPlayerItemDidPlayToEndTimeNotification,
                                                           ObjectRef(self->item_));
      return;
    }
    // Wakes at the end (or soon, while the item is still being read).
    if (auto next = again.lock()) dispatch::mainQueue().after(std::max(0.01, remaining), [next] { (*next)(); });
  };
  dispatch::mainQueue().async([check] { (*check)(); });
}

int Player::addPeriodicTimeObserverForInterval(double interval, std::function<void(MediaTime)> block) {
  int token = nextToken_++;
  observers_[token] = {std::max(0.01, interval), std::move(block)};
  // While paused only the entry is kept, and play starts its timer.
  if (rate_ > 0) {
    std::weak_ptr<Player> weak = shared_from_this();
    unsigned g = generation_;
    dispatch::mainQueue().after(observers_[token].interval, [weak, token, g] {
      if (auto self = weak.lock()) self->tick(token, g);
    });
  }
  return token;
}

void Player::removeTimeObserver(int token) { observers_.erase(token); }

void Player::tick(int token, unsigned generation) {
  if (generation != generation_ || rate_ <= 0) return;
  auto it = observers_.find(token);
  if (it == observers_.end()) return;
  // Copied, because the block may remove its own observer and so destroy the stored function while
  // it runs.
  auto block = it->second.block;
  double interval = it->second.interval;
  std::weak_ptr<Player> weak = shared_from_this();
  // Scheduled before the block is called; if the block pauses the player or removes the observer,
  // this tick finds that out and does nothing.
  dispatch::mainQueue().after(interval, [weak, token, generation] {
    if (auto self = weak.lock()) self->tick(token, generation);
  });
  if (block) block(currentTime());
}

// ------------------------------------------------------------------ layer

struct PlayerLayer::Decoding {
  std::shared_ptr<dispatch::Queue> queue = dispatch::serialQueue("Player Decoding Queue");
  std::unique_ptr<FrameReader> reader;
  bool opened = false;
  std::atomic<bool> busy{false};
  std::atomic<bool> alive{true};
};

std::shared_ptr<PlayerLayer> PlayerLayer::playerLayerWithPlayer(std::shared_ptr<Player> player) {
  auto layer = std::make_shared<PlayerLayer>();
  layer->player_ = std::move(player);
  layer->decoding_ = std::make_shared<Decoding>();
  layer->setContentsGravity(ui::ContentMode::ScaleAspectFill);
  layer->setMasksToBounds(true);
  // Needs shared_from_this, so it runs here, once a shared pointer owns the layer, and not in a
  // constructor.
  layer->refresh();
  return layer;
}

PlayerLayer::~PlayerLayer() {
  if (decoding_) decoding_->alive = false;
}

void PlayerLayer::refresh() {
  // About 15 pictures a second; decoding runs on the layer's own queue and
  // the picture is set on main, so main never decodes.
  std::weak_ptr<PlayerLayer> weak = std::static_pointer_cast<PlayerLayer>(shared_from_this());
  auto decoding = decoding_;
  // The exchange comes last, so `busy` is taken only when a job will follow to clear it. While one
  // decode is pending, later refreshes skip theirs instead of queueing up.
  if (player_ && player_->currentItem() && player_->currentItem()->status() == PlayerItemStatus::ReadyToPlay &&
      !decoding->busy.exchange(true)) {
    const std::string path = player_->currentItem()->path();
    const double at = player_->currentTime().seconds();
    decoding->queue->async([weak, decoding, path, at] {
      std::shared_ptr<ui::Image> frame;
      if (decoding->alive) {
        if (!decoding->opened) {
          decoding->reader = FrameReader::open(path);
          // Set even when opening fails, so a bad file is not opened again on every refresh.
          decoding->opened = true;
        }
        if (decoding->reader) frame = decoding->reader->frameAt(at);
      }
      dispatch::mainQueue().async([weak, decoding, frame] {
        // Cleared even without a frame, or decoding would never start again; the layer then keeps
        // its last picture.
        decoding->busy = false;
        if (auto self = weak.lock(); self && frame) self->setContents(frame);
      });
    });
  }
  // Runs on whether or not the player is playing, so a seek while paused shows too; it ends with
  // the layer.
  dispatch::mainQueue().after(1.0 / 15, [weak] {
    if (auto self = weak.lock()) self->refresh();
  });
}

}  // namespace platform::media::av

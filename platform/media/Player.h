#pragma once
// Playing a movie file: the item reads the file off main and becomes ready
// or failed; the player keeps time on the clock, reports periodic times and
// the end; the layer shows the current frame, decoded off main.
// Observable keys: the item's "status", the player's "rate" and
// "currentItem". Everything is called and reports on main.
#include "platform/core/KeyValueObservable.h"
#include "platform/media/Movie.h"
#include "platform/ui/Layer.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace platform::media::av {

inline constexpr const char* kPlayerItemDidPlayToEndTimeNotification = "PlayerItemDidPlayToEndTimeNotification";

enum class PlayerItemStatus { Unknown = 0, ReadyToPlay = 1, Failed = 2 };

class PlayerItem : public KeyValueObservable, public std::enable_shared_from_this<PlayerItem> {
 public:
  static std::shared_ptr<PlayerItem> playerItemWithPath(const std::string& path);

  const std::string& path() const { return path_; }
  PlayerItemStatus status() const { return status_; }
  MediaTime duration() const { return duration_; }
  std::any valueForKey(const std::string& key) const override;

 private:
  void setStatus(PlayerItemStatus s);
  std::string path_;
  PlayerItemStatus status_ = PlayerItemStatus::Unknown;
  MediaTime duration_;
};

class Player : public KeyValueObservable, public std::enable_shared_from_this<Player> {
 public:
  static std::shared_ptr<Player> playerWithPlayerItem(std::shared_ptr<PlayerItem> item);
  ~Player() override;

  const std::shared_ptr<PlayerItem>& currentItem() const { return item_; }
  double rate() const { return rate_; }
  void play();
  void pause();
  void seekToTime(MediaTime time);
  MediaTime currentTime() const;

  // `block` every `interval` seconds of clock time while playing; the
  // token removes it.
  int addPeriodicTimeObserverForInterval(double interval, std::function<void(MediaTime)> block);
  void removeTimeObserver(int token);

  std::any valueForKey(const std::string& key) const override;

 private:
  void setRate(double r);
  void scheduleEnd();
  void tick(int token, unsigned generation);
  double positionSeconds() const;

  std::shared_ptr<PlayerItem> item_;
  double rate_ = 0;
  double position_ = 0;     // seconds into the item when the rate last changed
  double startedAt_ = 0;    // clock time of that change
  unsigned generation_ = 0;  // bumped on every play, pause and seek
  struct TimeObserver {
    double interval;
    std::function<void(MediaTime)> block;
  };
  std::map<int, TimeObserver> observers_;
  int nextToken_ = 1;
};

// The player's current picture, aspect fill.
class PlayerLayer : public ui::Layer {
 public:
  static std::shared_ptr<PlayerLayer> playerLayerWithPlayer(std::shared_ptr<Player> player);
  ~PlayerLayer() override;
  const std::shared_ptr<Player>& player() const { return player_; }

  struct Decoding;

 private:
  void refresh();
  std::shared_ptr<Player> player_;
  std::shared_ptr<Decoding> decoding_;
};

}  // namespace platform::media::av

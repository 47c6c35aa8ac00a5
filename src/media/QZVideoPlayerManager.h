#pragma once
// Plays one local movie at a time inside a view, reporting the seconds
// played each second and the end.
// States: idle --startPlayInView--> playing; playing --item end, failed
// item or stopPlay--> idle.
#include "media/QZVideoPlayerManagerDelegate.h"
#include "platform/core/KeyValueObservable.h"
#include "platform/media/Player.h"
#include "platform/ui/View.h"

#include <memory>
#include <optional>
#include <string>

class QZVideoPlayerManager : public std::enable_shared_from_this<QZVideoPlayerManager> {
 public:
  static std::shared_ptr<QZVideoPlayerManager> sharedInstance();

  std::string contentURL;
  std::weak_ptr<QZVideoPlayerManagerDelegate> delegate;
  const std::shared_ptr<platform::media::av::Player>& player() const { return player_; }
  const std::shared_ptr<platform::media::av::PlayerLayer>& playerLayer() const { return playerLayer_; }
  const std::shared_ptr<platform::media::av::PlayerItem>& playerItem() const { return playerItem_; }
  bool isPlaying() const { return isPlaying_; }

  void startPlayInView(const std::shared_ptr<platform::ui::View>& view);
  void stopPlay();
  void playFinished();
  void removeObservers();
  void removePlayerTimeObserver();
  void resetPlayViewBounds(const platform::ui::Rect& rect);
  platform::ui::Size videoNaturalSize() const;
  static float secondsOfVideoOfPath(const std::string& path);

 private:
  bool isPlaying_ = false;
  std::shared_ptr<platform::media::av::PlayerItem> playerItem_;
  std::shared_ptr<platform::media::av::Player> player_;
  std::shared_ptr<platform::media::av::PlayerLayer> playerLayer_;
  platform::KeyValueObservation statusObservation_, rateObservation_, itemObservation_;
  std::optional<int> timeObserver_;
};

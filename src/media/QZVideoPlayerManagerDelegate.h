#pragma once
// What the shared video player reports: the end (the manager, or nullptr
// when a player page reports on its own) and the seconds played.
class QZVideoPlayerManager;

class QZVideoPlayerManagerDelegate {
 public:
  virtual ~QZVideoPlayerManagerDelegate() = default;
  virtual void videoPlayFinished(QZVideoPlayerManager* manager) = 0;
  virtual void currentTimeOfVideo(float) {}
};

#pragma once
// A direct-message thread, as far as the badges need it: its unread count.
#include <memory>

class QZDMThread {
 public:
  static std::shared_ptr<QZDMThread> init() { return std::make_shared<QZDMThread>(); }
  int unreadCount() const { return unreadCount_; }
  void setUnreadCount(int n) { unreadCount_ = n; }

 private:
  int unreadCount_ = 0;
};

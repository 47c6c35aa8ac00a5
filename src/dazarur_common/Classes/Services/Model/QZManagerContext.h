#pragma once
// The single holder of the process-wide managers of the microblog side,
// made in this order: community, user, unread, push token. Each is owned
// here and never replaced while the context lives.
#include <memory>

class QZAPNSManager;
class QZCommunityManager;
class QZUnreadManager;
class QZUserManager;

class QZManagerContext {
 public:
  // Made on first use and kept for the life of the process.
  static QZManagerContext& globalManagerContext();
  static std::shared_ptr<QZManagerContext> init();

  QZCommunityManager& communityManager() const { return *communityManager_; }
  QZUserManager& userManager() const { return *userManager_; }
  QZUnreadManager& unreadManager() const { return *unreadManager_; }
  QZAPNSManager& APNSManager() const { return *APNSManager_; }

  const std::shared_ptr<QZCommunityManager>& communityManagerPtr() const { return communityManager_; }
  const std::shared_ptr<QZUserManager>& userManagerPtr() const { return userManager_; }
  const std::shared_ptr<QZUnreadManager>& unreadManagerPtr() const { return unreadManager_; }
  const std::shared_ptr<QZAPNSManager>& APNSManagerPtr() const { return APNSManager_; }

 private:
  std::shared_ptr<QZCommunityManager> communityManager_;
  std::shared_ptr<QZUserManager> userManager_;
  std::shared_ptr<QZUnreadManager> unreadManager_;
  std::shared_ptr<QZAPNSManager> APNSManager_;
};

namespace QZManagerContextTesting {
// A new context, as the next start of the process would make it from what
// is stored now.
void recreate();
}  // namespace QZManagerContextTesting

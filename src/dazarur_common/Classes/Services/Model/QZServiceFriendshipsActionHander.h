#pragma once
// The services under "/friendships/": following and unfollowing a user
// (answered with the user, shared_ptr<QZUser>, without the latest status)
// and whether one user follows another (bool).
#include "dazarur_common/Classes/Services/Model/QZServiceActionHander.h"
#include "dazarur_common/Classes/Services/Model/QZServiceRowTable.h"
#include "platform/core/Value.h"

#include <any>
#include <optional>
#include <vector>

class QZUser;

class QZServiceFriendshipsActionHander : public QZServiceActionHander {
 public:
  enum Result : int { kNothing, kUser, kFriends };
  static const char* supportedServiceActionPath() { return "/friendships/"; }
  static std::shared_ptr<QZServiceFriendshipsActionHander> init();
  static const std::vector<QZServiceRow>& actionTable();

  // The readers of a valid response's JSON (nothing when it has none).
  static std::shared_ptr<QZUser> _parseAsUser(const std::optional<platform::Value>& json);
  static bool friendsOfJSON(const std::optional<platform::Value>& json);

 private:
  void perform(const QZServiceRow& row, const InvokerPtr& invoker);
};

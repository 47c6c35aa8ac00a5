#pragma once
// The messaging side's unread counts of every company, as the IM poll
// posts them: user id (the signed user in one company) -> map with at
// least "unreadCount". Outside input: anything else reads as no counts.
#include "dazarur_common/Classes/Model/V2/QZObject.h"
#include "platform/core/Value.h"

#include <memory>
#include <optional>
#include <string>

class QZJXUnread : public QZObject {
 public:
  static constexpr const char* kUnreadCountKey = "unreadCount";
  static std::shared_ptr<QZJXUnread> initWithDictionary(const platform::Value& dict);

  // 0 for an unknown user, a missing entry or one that is not a number.
  unsigned unreadCountForUserId(const std::optional<std::string>& userId) const;
  const platform::Value& unreadDictionary() const { return unreadDictionary_; }
  void setUnreadDictionary(const platform::Value& dict) {
    unreadDictionary_ = dict.is_object() ? dict : platform::Value::object();
  }

 private:
  platform::Value unreadDictionary_ = platform::Value::object();
};

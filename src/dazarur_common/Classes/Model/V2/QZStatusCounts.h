#pragma once
// The counters of one status as the counts answer gives them.
#include <memory>
#include <optional>
#include <string>

class QZStatusCounts {
 public:
  static std::shared_ptr<QZStatusCounts> init() { return std::make_shared<QZStatusCounts>(); }
  std::optional<std::string> statusId;
  int forwardsCount = 0, commentsCount = 0, likedCount = 0;
};

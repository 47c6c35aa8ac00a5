#pragma once
// A microblog topic with its flags and latest status.
#include "dazarur_common/Classes/Model/V2/QZObject.h"

#include <optional>
#include <string>

class QZStatus;

class QZTopic : public QZObject {
 public:
  using Text = std::optional<std::string>;
  static std::shared_ptr<QZTopic> init() { return std::make_shared<QZTopic>(); }
  Text topicId, name, internalAd, truncatedName;
  bool isHot = false, isNew = false;
  std::shared_ptr<QZStatus> latestStatus;
};

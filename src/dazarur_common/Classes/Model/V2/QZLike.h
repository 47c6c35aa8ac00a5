#pragma once
// One like given to a status or another object.
#include "dazarur_common/Classes/Model/V2/QZObject.h"
#include "platform/core/Date.h"

#include <optional>
#include <string>

class QZUser;

class QZLike : public QZObject {
 public:
  using Text = std::optional<std::string>;
  static std::shared_ptr<QZLike> init() { return std::make_shared<QZLike>(); }
  Text likeId, networkId, refId, refType, userId;
  std::optional<platform::Date> time;
  std::shared_ptr<QZUser> user;
};

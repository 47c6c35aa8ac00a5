#pragma once
#include "dazarur_common/Classes/Model/V2/QZBaseParser.h"

#include <optional>

class QZUser;

class QZUserParser : public QZBaseParser {
 public:
  using Users = std::vector<std::shared_ptr<QZUser>>;
  std::shared_ptr<QZUser> parseAsSimple(const platform::Value& dict) const;
  // With `withStatus` the latest status under "status" is read too.
  std::shared_ptr<QZUser> parseWithStatus(const platform::Value& dict, bool withStatus) const;
  std::shared_ptr<Users> parseAsUserListSimple(const platform::Value& list) const;
  std::shared_ptr<Users> parseAsUserListWithStatus(const platform::Value& list, bool withStatus) const;

  // A present text, or nothing for a missing, null or non-text value.
  static std::optional<std::string> optionalTextForKey(const platform::Value& dict, const std::string& key);
  static bool boolForKey(const platform::Value& dict, const std::string& key);
};

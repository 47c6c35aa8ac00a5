#include "dazarur_common/Classes/Model/V2/QZUserParser.h"

#include "dazarur_common/Classes/Model/V2/QZParserReading.h"
#include "dazarur_common/Classes/Model/V2/QZStatus.h"
#include "dazarur_common/Classes/Model/V2/QZStatusParser.h"
#include "dazarur_common/Classes/Model/V2/QZUser.h"

namespace {
constexpr const char* kUserParserAvatarSpec = "&spec=180";

bool userParserEndsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}
}  // namespace

std::optional<std::string> QZUserParser::optionalTextForKey(const platform::Value& dict, const std::string& key) {
  return QZParserReading::text(dict, key);
}

bool QZUserParser::boolForKey(const platform::Value& dict, const std::string& key) {
  return QZParserReading::flag(dict, key);
}

std::shared_ptr<QZUser> QZUserParser::parseAsSimple(const platform::Value& dict) const {
  if (!dict.is_object() || dict.empty()) return nullptr;
  // A numeric id is taken as its decimal text.
  auto id = QZParserReading::text(dict, "id");
  if (!id) {
    const auto& raw = QZParserReading::object(dict, "id");
    if (raw.is_number_integer()) id = platform::textOf(raw);  // unsigned ids above 2^63 too
  }
  if (!id) return nullptr;
  auto u = QZUser::init();
  u->userId = id;
  u->username = QZParserReading::text(dict, "name");
  u->screenName = QZParserReading::text(dict, "screen_name");
  u->department = QZParserReading::text(dict, "department");
  u->jobTitle = QZParserReading::text(dict, "job_title");
  u->companyName = QZParserReading::text(dict, "companyName");
  u->defaultNetworkType = QZParserReading::text(dict, "defaultNetworkType").value_or("");
  auto avatar = QZParserReading::text(dict, "profile_image_url");
  if (avatar && !avatar->empty())
    // Asked for once: a URL that already carries the size keeps it as it is.
    u->profileImageUrl = userParserEndsWith(*avatar, kUserParserAvatarSpec) ? *avatar : *avatar + kUserParserAvatarSpec;
  u->isPublicUser = QZParserReading::flag(dict, "publicUser");
  u->isTeamUser = QZParserReading::flag(dict, "teamUser");
  return u;
}

std::shared_ptr<QZUser> QZUserParser::parseWithStatus(const platform::Value& dict, bool withStatus) const {
  auto u = parseAsSimple(dict);
  if (!u) return nullptr;
  u->email = optionalTextForKey(dict, "email");
  u->summary = optionalTextForKey(dict, "description");
  u->friendsCount = intForKey(dict, "friends_count");
  u->followersCount = intForKey(dict, "followers_count");
  u->statusesCount = intForKey(dict, "statuses_count");
  u->favoritesCount = intForKey(dict, "favourites_count");
  u->location = optionalTextForKey(dict, "location");
  u->jobTitle = optionalTextForKey(dict, "job_title").value_or("");
  u->department = optionalTextForKey(dict, "department").value_or("");
  u->companyName = optionalTextForKey(dict, "companyName").value_or("");
  u->defaultNetworkType = optionalTextForKey(dict, "defaultNetworkType").value_or("");
  u->domain = optionalTextForKey(dict, "domain");
  u->openId = optionalTextForKey(dict, "jxId");
  u->workMobile = optionalTextForKey(dict, "workMobile");
  u->workMail = optionalTextForKey(dict, "workMail");
  if (withStatus) {
    const auto& status = objectForKey(dict, "status");
    if (!status.is_null()) u->latestStatus = parserWithClass<QZStatusParser>()->parseAsStatusType(status, 0);
  }
  return u;
}

std::shared_ptr<QZUserParser::Users> QZUserParser::parseAsUserListSimple(const platform::Value& list) const {
  if (!list.is_array() || list.empty()) return nullptr;
  auto users = std::make_shared<Users>();
  users->reserve(list.size());
  for (const auto& item : list)
    if (auto u = parseAsSimple(item)) users->push_back(u);
  return users;
}

std::shared_ptr<QZUserParser::Users> QZUserParser::parseAsUserListWithStatus(const platform::Value& list,
                                                                            bool withStatus) const {
  if (!list.is_array() || list.empty()) return nullptr;
  auto users = std::make_shared<Users>();
  users->reserve(list.size());
  for (const auto& item : list)
    if (auto u = parseWithStatus(item, withStatus)) users->push_back(u);
  return users;
}

#include "dazarur_common/Classes/Database/QZCache.h"
#include "dazarur_common/Classes/Model/V2/QZUser.h"
#include "dazarur_common/Classes/Model/V2/QZUserParser.h"

#include <gtest/gtest.h>

using platform::Value;

namespace {
std::shared_ptr<QZUserParser> userTestParser() { return QZBaseParser::parserWithClass<QZUserParser>(); }
}  // namespace

TEST(QZUserParser, ShortAndFullForms) {
  auto dict = Value::parse(R"({"id":"u1","name":"li","screen_name":"Li","profile_image_url":"http://h/a?id=1",
     "publicUser":true,"email":"li@x","description":"hi","friends_count":3,"followers_count":"4",
     "statuses_count":5,"favourites_count":6,"location":"sh","domain":"x.com","jxId":"o1",
     "workMobile":"1","workMail":"w@x","status":{"id":"s"}})");
  auto simple = userTestParser()->parseAsSimple(dict);
  ASSERT_TRUE(simple);
  EXPECT_EQ(simple->userId, "u1");
  EXPECT_EQ(simple->profileImageUrl, "http://h/a?id=1&spec=180");
  EXPECT_TRUE(simple->isPublicUser);
  EXPECT_FALSE(simple->jobTitle);
  EXPECT_FALSE(simple->email);
  EXPECT_EQ(simple->defaultNetworkType, "");

  auto full = userTestParser()->parseWithStatus(dict, false);
  ASSERT_TRUE(full);
  EXPECT_EQ(full->jobTitle, "");
  EXPECT_EQ(full->email, "li@x");
  EXPECT_EQ(full->summary, "hi");
  EXPECT_EQ(full->friendsCount, 3);
  EXPECT_EQ(full->followersCount, 4);
  EXPECT_EQ(full->favoritesCount, 6);
  EXPECT_EQ(full->openId, "o1");
  EXPECT_EQ(userTestParser()->parserWithClass<QZUserParser>(), userTestParser());

  EXPECT_FALSE(userTestParser()->parseAsSimple(Value::parse(R"({"id":null,"name":"x"})")));
  EXPECT_FALSE(userTestParser()->parseWithStatus(Value::parse(R"({"id":null,"name":"x"})"), true));
  EXPECT_FALSE(userTestParser()->parseAsSimple(Value::object()));
}

TEST(QZUserParser, AvatarSizeIsAskedForOnce) {
  struct Case {
    const char* json;
    std::optional<std::string> url;
  } cases[] = {{R"({"id":"1","profile_image_url":"http://h/a"})", "http://h/a&spec=180"},
               {R"({"id":"1","profile_image_url":"http://h/a&spec=180"})", "http://h/a&spec=180"},
               {R"({"id":"1","profile_image_url":""})", std::nullopt},
               {R"({"id":"1"})", std::nullopt}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    auto u = userTestParser()->parseAsSimple(Value::parse(c.json));
    ASSERT_TRUE(u);
    EXPECT_EQ(u->profileImageUrl, c.url);
    EXPECT_EQ(u->hasImageSource(), c.url.has_value());
    EXPECT_EQ(u->isDefaultAvatar(), !c.url.has_value());
  }
}

TEST(QZUser, NetworkKinds) {
  struct Case {
    const char* json;
    bool inNetwork, company;
  } cases[] = {{R"({"id":"1"})", false, false},
               {R"({"id":"1","defaultNetworkType":"VIRTUAL"})", false, false},
               {R"({"id":"1","defaultNetworkType":"COMPANY"})", true, true},
               {R"({"id":"1","defaultNetworkType":"COMMUNITY"})", true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    auto u = userTestParser()->parseWithStatus(Value::parse(c.json), false);
    EXPECT_EQ(u->isInNetwork(), c.inNetwork);
    EXPECT_EQ(u->isCompany(), c.company);
  }
}

TEST(QZUser, AvatarCacheKeyIsRememberedUntilRemoved) {
  auto u = QZUser::init();
  EXPECT_FALSE(u->getAvatarCacheKey());
  EXPECT_FALSE(u->userProperties());
  u->profileImageUrl = "http://h/a";
  EXPECT_EQ(u->getAvatarCacheKey(), QZCache::cacheKeyForURL("http://h/a"));
  u->profileImageUrl = "http://h/b";
  EXPECT_EQ(u->getAvatarCacheKey(), QZCache::cacheKeyForURL("http://h/a"));
  EXPECT_EQ(u->cacheKeyForImageSourceURL(std::string("ignored")), QZCache::cacheKeyForURL("http://h/a"));
  u->removeAvatarCacheKey();
  EXPECT_EQ(u->getAvatarCacheKey(), QZCache::cacheKeyForURL("http://h/b"));
  EXPECT_EQ(u->middleImageURLs(), std::vector<std::string>{"http://h/b"});
  EXPECT_EQ(u->getAvatarType(), 1);
}

TEST(QZUserParser, ListsSkipUsersWithoutId) {
  auto users = userTestParser()->parseAsUserListSimple(Value::parse(R"([{"id":"a"},{"name":"x"},{"id":"c"}])"));
  ASSERT_TRUE(users);
  ASSERT_EQ(users->size(), 2u);
  EXPECT_EQ(users->at(0)->userId, "a");
  EXPECT_EQ(users->at(1)->userId, "c");
  EXPECT_FALSE(userTestParser()->parseAsUserListSimple(Value::array()));
  auto none = userTestParser()->parseAsUserListWithStatus(Value::parse(R"([{"name":"x"}])"), true);
  ASSERT_TRUE(none);
  EXPECT_TRUE(none->empty());
}

TEST(QZUserParser, WrongKindsGiveDefaults) {
  for (const char* json : {
           R"({"id":"u","name":5,"screen_name":[],"profile_image_url":{},"publicUser":"abc","teamUser":[],
               "friends_count":"x","followers_count":{},"statuses_count":[1],"email":7,"defaultNetworkType":3,
               "job_title":null,"jxId":false})",
           R"({"id":"u","name":null,"profile_image_url":null,"friends_count":null,"publicUser":null})"}) {
    SCOPED_TRACE(json);
    auto u = userTestParser()->parseWithStatus(Value::parse(json), true);
    ASSERT_TRUE(u);
    EXPECT_FALSE(u->username);
    EXPECT_FALSE(u->screenName);
    EXPECT_FALSE(u->profileImageUrl);
    EXPECT_FALSE(u->email);
    EXPECT_FALSE(u->openId);
    EXPECT_FALSE(u->isTeamUser);
    EXPECT_EQ(u->followersCount, 0);
    EXPECT_EQ(u->statusesCount, 0);
    EXPECT_EQ(u->defaultNetworkType, "");
    EXPECT_EQ(u->jobTitle, "");
  }
  for (const char* json : {"null", "[]", "\"text\"", "7", R"([{"id":"a"}])"}) {
    SCOPED_TRACE(json);
    EXPECT_FALSE(userTestParser()->parseAsSimple(Value::parse(json)));
    EXPECT_FALSE(userTestParser()->parseWithStatus(Value::parse(json), true));
  }
  auto mixed = userTestParser()->parseAsUserListSimple(Value::parse(R"([null, "x", 3, [], {"id":"ok"}])"));
  ASSERT_TRUE(mixed);
  EXPECT_EQ(mixed->size(), 1u);
  EXPECT_FALSE(userTestParser()->parseAsUserListSimple(Value::parse(R"({"id":"a"})")));
}

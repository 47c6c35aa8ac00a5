// The accounts that signed in on this device, kept as one text.
#include "dazarur_common/Classes/Model/V2/QZLoggedInUser.h"
#include "platform/core/UserDefaults.h"
#include "support/PlatformTest.h"

namespace {
using LoggedInUserTestUsers = QZLoggedInUser::Users;

// The phone flag is set afterwards because the initializer takes only the id, time and URL.
std::shared_ptr<QZLoggedInUser> account(const std::string& id, unsigned time, std::optional<std::string> url,
                                        bool phone) {
  auto u = QZLoggedInUser::initWithIdentifierLoggedInTimeAndAvatarURL(id, time, url);
  u->isPhone = phone;
  return u;
}

// Reads the raw stored text, so tests can check the exact form and see when the key is gone.
std::optional<std::string> loggedInUserTestStored() {
  return platform::UserDefaults::standardUserDefaults()->stringForKey("loggedInUsers");
}

// Gives the ids in list order, so one comparison covers both content and sorting. A null list
// counts as empty, and an account without an id shows as "?".
std::vector<std::string> loggedInUserTestIds(const std::shared_ptr<LoggedInUserTestUsers>& users) {
  std::vector<std::string> out;
  if (users)
    for (auto& u : *users) out.push_back(u->identifier.value_or("?"));
  return out;
}
}  // namespace

class QZLoggedInUserTest : public PlatformTest {};

TEST_F(QZLoggedInUserTest, RecordsKeepTheirFormAndReadBack) {
  // The form is {id,time,url,phone}. A missing URL is written as nothing between its commas, so it
  // reads back as empty text and not as null.
  EXPECT_EQ(account("138", 100, std::nullopt, true)->format(), "{138,100,,1}");
  auto blank = QZLoggedInUser::parse(std::string("{138,100,,1}"));
  ASSERT_TRUE(blank);
  EXPECT_EQ(blank->avatarURL, "");
  EXPECT_TRUE(blank->isPhone);

  // Two fields are enough. The missing URL then stays null, and the phone flag defaults to false.
  auto two = QZLoggedInUser::parse(std::string("{j1,5}"));
  ASSERT_TRUE(two);
  EXPECT_EQ(two->loggedInTime, 5u);
  EXPECT_FALSE(two->avatarURL);
  EXPECT_FALSE(two->isPhone);

  // Both braces and at least an id and a time are required, so "{a}" and "{a,1" are refused.
  for (const char* bad : {"", "{}", "{a}", "a,1", "{a,1", "x"}) EXPECT_FALSE(QZLoggedInUser::parse(std::string(bad))) << bad;
  EXPECT_FALSE(QZLoggedInUser::parse(std::nullopt));
}

TEST_F(QZLoggedInUserTest, ServiceCharactersInAUrlReadBackWhole) {
  // Commas, semicolons and braces structure the stored text, so they must not break a record when
  // a URL contains them. Percent signs are tried too: "%7D%2C" must come back as those six
  // characters and not as "},", and a lone "%" must survive.
  for (const char* url : {"http://h/a?x=1,2", "http://h/a;b", "http://h/{id}", "http://h/%7D%2C", "http://h/100%"}) {
    SCOPED_TRACE(url);
    // The second account follows the tricky URL, so a record split in the wrong place would change
    // the count or its id.
    auto users = std::make_shared<LoggedInUserTestUsers>(LoggedInUserTestUsers{account("138", 100, url, true), account("j2", 50, "p", false)});
    QZLoggedInUser::storeLoggedInUsers(users);
    auto back = QZLoggedInUser::retrieveLoggedInUsers();
    ASSERT_TRUE(back);
    ASSERT_EQ(back->size(), 2u);
    EXPECT_EQ(back->at(0)->avatarURL, url);
    EXPECT_TRUE(back->at(0)->isPhone);
    EXPECT_EQ(back->at(1)->identifier, "j2");
  }
  // A clean record is written exactly as before.
  QZLoggedInUser::storeLoggedInUsers(std::make_shared<LoggedInUserTestUsers>(LoggedInUserTestUsers{account("138", 7, "http://h/a?id=1", false)}));
  EXPECT_EQ(loggedInUserTestStored(), "{138,7,http://h/a?id=1,0}");
}

TEST_F(QZLoggedInUserTest, NewestFirstAndBadPiecesSkipped) {
  auto users = std::make_shared<LoggedInUserTestUsers>(LoggedInUserTestUsers{account("a", 100, "", true), account("b", 200, "", true)});
  QZLoggedInUser::storeLoggedInUsers(users);
  EXPECT_EQ(loggedInUserTestStored(), "{b,200,,1};{a,100,,1}");
  // Sorting happens in the caller's own list: after the call b (200) stands before a (100) there
  // as well.
  EXPECT_EQ(loggedInUserTestIds(users), (std::vector<std::string>{"b", "a"}));

  (void)platform::UserDefaults::standardUserDefaults()->setObjectForKey(
      platform::Value("{a,1,,1};garbage;{b,2,,0}"), "loggedInUsers");
  // Reading keeps the stored order, here times 1 then 2, because sorting is done on storing. The
  // piece that does not parse is dropped without losing its neighbours.
  EXPECT_EQ(loggedInUserTestIds(QZLoggedInUser::retrieveLoggedInUsers()), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(loggedInUserTestIds(QZLoggedInUser::getLoggedInUsersIsPhone(false)), (std::vector<std::string>{"b"}));
}

TEST_F(QZLoggedInUserTest, StoringOneKindKeepsTheOther) {
  QZLoggedInUser::storeLoggedInUsers(std::make_shared<LoggedInUserTestUsers>(
      LoggedInUserTestUsers{account("j1", 300, "", false), account("p1", 200, "", true), account("j2", 100, "", false)}));
  // An empty list for one kind removes the accounts of that kind, here p1, and keeps the rest.
  QZLoggedInUser::storeLoggedInUsersIsIphone(std::make_shared<LoggedInUserTestUsers>(), true);
  EXPECT_EQ(loggedInUserTestIds(QZLoggedInUser::retrieveLoggedInUsers()), (std::vector<std::string>{"j1", "j2"}));

  auto phones = std::make_shared<LoggedInUserTestUsers>(LoggedInUserTestUsers{account("p2", 50, "", true), account("p3", 400, "", true)});
  QZLoggedInUser::storeLoggedInUsersIsIphone(phones, true);
  // The given phones are sorted among themselves, 400 before 50, and the kept accounts are
  // appended to the caller's list. The result is therefore not sorted as a whole: j1 with 300
  // comes after p2 with 50.
  EXPECT_EQ(loggedInUserTestIds(phones), (std::vector<std::string>{"p3", "p2", "j1", "j2"}));
  EXPECT_EQ(loggedInUserTestIds(QZLoggedInUser::retrieveLoggedInUsers()), (std::vector<std::string>{"p3", "p2", "j1", "j2"}));

  QZLoggedInUser::updateUserUrl(std::string("j2"), std::string("http://new,url"));
  // Stored again, so re-sorted by time.
  auto back = QZLoggedInUser::retrieveLoggedInUsers();
  // The times are now 400, 300, 100 and 50, so p2 moves to the end.
  EXPECT_EQ(loggedInUserTestIds(back), (std::vector<std::string>{"p3", "j1", "j2", "p2"}));
  EXPECT_EQ(back->at(2)->avatarURL, "http://new,url");

  // A null list acts like an empty one. The first call leaves only the phones, the second leaves
  // nothing, and the key is removed.
  QZLoggedInUser::storeLoggedInUsersIsIphone(nullptr, false);
  QZLoggedInUser::storeLoggedInUsersIsIphone(nullptr, true);
  EXPECT_FALSE(loggedInUserTestStored());
}

TEST_F(QZLoggedInUserTest, EmptyListRemovesTheKey) {
  QZLoggedInUser::storeLoggedInUsers(std::make_shared<LoggedInUserTestUsers>(LoggedInUserTestUsers{account("a", 1, "", true)}));
  ASSERT_TRUE(loggedInUserTestStored());
  QZLoggedInUser::storeLoggedInUsers(std::make_shared<LoggedInUserTestUsers>());
  EXPECT_FALSE(loggedInUserTestStored());
  // With nothing stored this call gives null, while the filtered one below gives an empty list
  // that can be used directly.
  EXPECT_FALSE(QZLoggedInUser::retrieveLoggedInUsers());
  EXPECT_TRUE(QZLoggedInUser::getLoggedInUsersIsPhone(true)->empty());
  // Updating an unknown account must not bring the key back.
  QZLoggedInUser::updateUserUrl(std::string("a"), std::string("x"));
  EXPECT_FALSE(loggedInUserTestStored());
}

TEST_F(QZLoggedInUserTest, ArchiveRoundTrip) {
  auto u = account("138", 42, std::nullopt, true);
  auto back = platform::KeyedArchiver::unarchiveObjectWithData(*platform::KeyedArchiver::archivedDataWithRootObject(*u))
                  .objectOfClass<QZLoggedInUser>();
  ASSERT_TRUE(back);
  EXPECT_EQ(back->identifier, "138");
  EXPECT_EQ(back->loggedInTime, 42u);
  // The archive keeps a missing URL as null, unlike the text form, which turns it into empty text.
  EXPECT_FALSE(back->avatarURL);
  EXPECT_TRUE(back->isPhone);
}

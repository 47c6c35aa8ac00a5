// The readers of the profile answers with wrong types, missing fields and
// cut bodies: a page of users, the friendship check and the banner of a
// record that did not come.
#include "auth/NetworkUserController.h"
#include "auth/ProfileViewController.h"
#include "dazarur_common/Classes/Services/Model/QZServiceFriendshipsActionHander.h"
#include "dazarur_common/Classes/Services/Model/QZServiceStatusesActionHander.h"
#include "platform/core/Json.h"
#include "support/PlatformTest.h"

namespace {

// Turns a test text into what the readers receive: an object or an array, or no value. A bare
// string such as "just text" parses, but is reset here, so it reaches the readers just like a cut
// body.
std::optional<platform::Value> profileAnswersTestBody(const std::string& text) {
  auto parsed = platform::json::parse(text);
  if (parsed && !parsed->is_object() && !parsed->is_array()) parsed.reset();
  return parsed;
}

// Needs no server and no signed-in user, as the readers are static functions called directly.
class ProfileAnswersTest : public PlatformTest {};

TEST_F(ProfileAnswersTest, PagesOfUsersTakeOnlyUsableUsersAndNoPageFromAnUnreadableAnswer) {
  struct Case {
    const char* text;
    bool page;
    // A numeric id is accepted and becomes text, so 7 is expected as "7". Entries without an id,
    // with an array as id, or that are no objects are skipped without losing the page.
    std::vector<std::string> ids;
    // A missing, negative or non-numeric cursor becomes 0: both -4 and "abc" give 0.
    int cursor;
  } cases[] = {
      {R"({"users":[{"id":"p02"},{"id":"p03"}],"next_cursor":10})", true, {"p02", "p03"}, 10},
      {R"({"users":[{"id":"p02"}]})", true, {"p02"}, 0},
      {R"([{"id":"p04"}])", true, {"p04"}, 0},
      {R"({"users":[{"id":7},{"name":"x"},"p05",null,{"id":["p"]}],"next_cursor":2})", true, {"7"}, 2},
      {R"({"users":{"id":"p02"},"next_cursor":-4})", true, {}, 0},
      {R"({"users":[{"id":"p02"}],"next_cursor":"abc"})", true, {"p02"}, 0},
      {R"({"users":[{"id":"p0)", false, {}, 0},
      {R"("just text")", false, {}, 0},
      {"", false, {}, 0},
  };
  for (const auto& c : cases) {
    auto page = NetworkUserController::pageOfResults(QZServiceStatusesActionHander::usersOfJSON(profileAnswersTestBody(c.text)));
    EXPECT_EQ(page.has_value(), c.page) << c.text;
    // Without a page there is nothing to compare; the ids and cursor in those cases are fillers.
    if (!page) continue;
    std::vector<std::string> ids;
    // Dereferencing the id relies on the reader having dropped users without one.
    for (const auto& u : page->users) ids.push_back(*u->userId);
    EXPECT_EQ(ids, c.ids) << c.text;
    EXPECT_EQ(page->nextCursor, c.cursor) << c.text;
  }
  // The results arrive as std::any, so an empty one and one holding an unrelated type must give no
  // page instead of throwing.
  EXPECT_FALSE(NetworkUserController::pageOfResults(std::any()));
  EXPECT_FALSE(NetworkUserController::pageOfResults(std::any(42)));
}

TEST_F(ProfileAnswersTest, TheBannerOfAMissingRecordDependsOnlyOnAStringMessage) {
  struct Case {
    const char* text;
    // A readable body without a message, or with null, counts as an unknown user, and so does a
    // text that contains the known phrase, whatever surrounds it. Another text, a message that is
    // no string and an unreadable body give the general error. The "code" field plays no part.
    const char* banner;
  } cases[] = {
      {R"({"message":"user id or screen_name not found"})", "该用户不存在"},
      {R"({"code":404,"message":"error: user id or screen_name not found."})", "该用户不存在"},
      {R"({})", "该用户不存在"},
      {R"({"message":null})", "该用户不存在"},
      {R"([])", "该用户不存在"},
      {R"({"message":"busy"})", "获取数据错误"},
      {R"({"message":["user id or screen_name not found"]})", "获取数据错误"},
      {R"({"message":404})", "获取数据错误"},
      {R"({"message":"user id)", "获取数据错误"},
      {"<html/>", "获取数据错误"},
  };
  for (const auto& c : cases) EXPECT_EQ(ProfileViewController::failureMessageForJSON(profileAnswersTestBody(c.text)), c.banner) << c.text;
}

TEST_F(ProfileAnswersTest, AFriendshipAnswerWithoutItsFlagOrAUserIsNoAnswer) {
  EXPECT_TRUE(QZServiceFriendshipsActionHander::friendsOfJSON(profileAnswersTestBody(R"({"friends":true})")));
  // The flag must be a boolean; a text in its place is not read as yes.
  EXPECT_FALSE(QZServiceFriendshipsActionHander::friendsOfJSON(profileAnswersTestBody(R"({"friends":"maybe"})")));
  EXPECT_FALSE(QZServiceFriendshipsActionHander::_parseAsUser(profileAnswersTestBody(R"({"name":"无名"})")));
  // An id has to be usable, not merely present: an empty object is refused like the missing id
  // above.
  EXPECT_FALSE(QZServiceFriendshipsActionHander::_parseAsUser(profileAnswersTestBody(R"({"id":{}})")));
  auto user = QZServiceFriendshipsActionHander::_parseAsUser(profileAnswersTestBody(R"({"id":"p09","followers_count":"x"})"));
  ASSERT_TRUE(user);
  // Only the id decides whether there is a user. A count of the wrong type falls back to 0 and
  // does not reject the record.
  EXPECT_EQ(user->followersCount, 0);
}

}  // namespace

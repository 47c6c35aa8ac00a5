/*
 * Checks the favourite and like actions by the request they send and the result they return. The
 * rows of a table run in order against the same server and build on each other: a post is made a
 * favourite, refused a second time, removed, and then found already removed. Reordering them
 * therefore changes the expected answers. The last test lists actions that must not send a
 * request.
 */
#include "SocialFixture.h"

#include "dazarur_common/Classes/Model/V2/QZLike.h"
#include "dazarur_common/Classes/Model/V2/QZStatus.h"
#include "dazarur_common/Classes/Model/V2/QZStatusParser.h"
#include "dazarur_common/Classes/Model/V2/QZUser.h"
#include "dazarur_common/Classes/Services/Model/QZQuery.h"

namespace mbsocial {
namespace {

using FavoritesAndLikesTestStatuses = QZStatusParser::List<QZStatus>;
using Likes = std::shared_ptr<std::vector<std::shared_ptr<QZLike>>>;

// Puts the id among the request parameters. withEntity instead stores it as a property, from which
// the action builds its path: "p03-s1" becomes favorites/destroy/p03-s1.json.
std::function<std::shared_ptr<QZQuery>()> withId(const std::string& id) {
  return [id] { return QZQuery::queryWithNameValue("id", id); };
}
std::function<std::shared_ptr<QZQuery>()> withEntity(const std::string& id) {
  return [id] {
    auto q = QZQuery::query();
    q->setPropertyForKey(id, "entityId");
    return q;
  };
}
void favoritesAndLikesTestExpectFlag(const Completion& c, bool expected) {
  // A wrong result type gives null here. The ASSERT then leaves this helper before the
  // dereference, though not the calling test.
  const bool* flag = std::any_cast<bool>(&c.results);
  ASSERT_NE(flag, nullptr);
  EXPECT_EQ(*flag, expected);
}

class FavoritesAndLikesTest : public SocialTest {};

TEST_F(FavoritesAndLikesTest, EveryFavouritesActionByItsTable) {
  const ActionCase cases[] = {
      {"/favorites/:favorites", nullptr, "GET", 2, "favorites.json",
       [](const Completion& c) {
         const auto* list = std::any_cast<FavoritesAndLikesTestStatuses>(&c.results);
         // Two things can be null: the cast, when the type differs, and the list pointer inside
         // it.
         ASSERT_TRUE(list && *list);
         ASSERT_EQ((*list)->size(), 2u);
         EXPECT_EQ((**list)[0]->statusId, "p02-s0");
         EXPECT_EQ((**list)[0]->type, 2048u);
       }},
      {"/favorites/:create", withId("p03-s1"), "POST", 1, "favorites/create.json",
       [](const Completion& c) {
         // "favorited" tells whether the post was a favourite already: false for this first call,
         // true for the repeat below. The extra parentheses keep the macro from splitting the
         // braces at their commas.
         EXPECT_EQ(std::any_cast<Value>(c.results), (Value{{"success", true}, {"favorited", false}}));
       }},
      // Already a favourite: 400 with {"status":400}.
      {"/favorites/:create", withId("p03-s1"), "POST", 1, "favorites/create.json",
       [](const Completion& c) {
         // A refusal by the server still delivers a result, so the caller can tell "already a
         // favourite" from a call that brought back nothing.
         EXPECT_EQ(c.response->statusCode(), 400);
         EXPECT_EQ(std::any_cast<Value>(c.results), (Value{{"success", false}, {"favorited", true}}));
       }},
      {"/favorites/:destoryById", withEntity("p03-s1"), "POST", 1, "favorites/destroy/p03-s1.json",
       [](const Completion& c) { favoritesAndLikesTestExpectFlag(c, true); }},
      {"/favorites/:destoryById", withEntity("p03-s1"), "POST", 1, "favorites/destroy/p03-s1.json",
       [](const Completion& c) { favoritesAndLikesTestExpectFlag(c, false); }},
      {"/favorites/:destoryBatch", withId("p02-s0"), "POST", 1, "favorites/destroy_batch.json", nullptr},
  };
  for (const auto& c : cases) runCase(c);
}

TEST_F(FavoritesAndLikesTest, EveryLikeActionByItsTable) {
  const ActionCase cases[] = {
      {"/like/:like", withId("p02-s0"), "GET", 2, "like.json", nullptr},
      {"/like/:counts", [] { return QZQuery::queryWithNameValue("ids", "p02-s0"); }, "GET", 2, "like/counts.json",
       nullptr},
      {"/like/:getLikers", withId("p02-s0"), "GET", 2, "like/likers.json",
       [](const Completion& c) {
         const auto* likes = std::any_cast<Likes>(&c.results);
         ASSERT_TRUE(likes && *likes);
         ASSERT_EQ((*likes)->size(), 2u);
         EXPECT_EQ((**likes)[0]->userId, "p03");
         // The user is checked before its name is read, since a like holds it by pointer and may
         // lack it.
         ASSERT_TRUE((**likes)[0]->user);
         EXPECT_EQ((**likes)[0]->user->screenName, "王五");
       }},
      {"/like/:create", withId("p02-s0"), "POST", 1, "like/create.json",
       [](const Completion& c) { favoritesAndLikesTestExpectFlag(c, true); }},
      // A second like is refused.
      {"/like/:create", withId("p02-s0"), "POST", 1, "like/create.json",
       [](const Completion& c) { favoritesAndLikesTestExpectFlag(c, false); }},
      {"/like/:destoryById", withEntity("p02-s0"), "POST", 1, "like/destory/p02-s0.json",
       [](const Completion& c) { favoritesAndLikesTestExpectFlag(c, true); }},
      {"/like/:destroyBatch", withId("p02-s0"), "POST", 1, "like/destroy_batch.json", nullptr},
  };
  for (const auto& c : cases) runCase(c);
}

TEST_F(FavoritesAndLikesTest, ShareHotBlogAndEventSendNothing) {
  // An id is supplied, so the absence of a request cannot be put down to an empty query.
  for (const char* path : {"/share/:add", "/share/:count", "/share/:login", "/hot_blog/:comment", "/hot_blog/:forward",
                           "/event/:event", "/event/:message", "/event/:send"})
    runCase({path, withId("p02-s0"), "", 0, "", nullptr});
}

}  // namespace
}  // namespace mbsocial

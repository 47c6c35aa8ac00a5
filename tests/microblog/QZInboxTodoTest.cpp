// Inbox entries and to-do items, which keep the answer's values as given.
#include "dazarur_common/Classes/Model/V2/Action.h"
#include "dazarur_common/Classes/Model/V2/LatestFeed.h"
#include "dazarur_common/Classes/Model/V2/QZInbox.h"
#include "dazarur_common/Classes/Model/V2/QZImageSize.h"
#include "dazarur_common/Classes/Model/V2/QZInboxParser.h"
#include "dazarur_common/Classes/Model/V2/QZTodo.h"
#include "dazarur_common/Classes/Model/V2/QZTodoParser.h"
#include "dazarur_common/Classes/Model/V2/QZUser.h"
#include "platform/core/PropertyList.h"
#include "support/PlatformTest.h"

using platform::Value;

class QZInboxTodoTest : public PlatformTest {};

TEST_F(QZInboxTodoTest, InboxItemsAsAMapOrAList) {
  // A lone map under "items" is treated as a list of one, and the total "7" is read as a number.
  QZInboxParser one;
  one.parse(Value::parse(R"({"success":true,"items":{"id":1},"total":"7","error":null})"));
  EXPECT_TRUE(one.success);
  ASSERT_TRUE(one.items);
  EXPECT_EQ(one.items->size(), 1u);
  EXPECT_DOUBLE_EQ(one.total, 7);
  EXPECT_TRUE(one.error.is_null());

  QZInboxParser mixed;
  mixed.parse(Value::parse(R"({"items":[{"id":"a"},3,"x",{"id":"b"}],"error":"bad"})"));
  // Entries that are not maps are dropped, which moves "b" from position 3 in the answer to
  // position 1 here.
  ASSERT_EQ(mixed.items->size(), 2u);
  EXPECT_EQ(mixed.items->at(1)->_id, "b");
  EXPECT_EQ(mixed.error, "bad");
  EXPECT_EQ(mixed.dictionaryRepresentation()["items"].size(), 2u);

  QZInboxParser list;
  // When the answer itself is not a map nothing is read and items stays null. A map with null
  // items, as in the last case below, gives an empty list instead.
  list.parse(Value::parse(R"([{"items":[]}])"));
  EXPECT_FALSE(list.success);
  EXPECT_FALSE(list.items);
  EXPECT_EQ(list.total, 0);
  EXPECT_TRUE(list.error.is_null());

  QZInboxParser none;
  none.parse(Value::parse(R"({"items":null})"));
  ASSERT_TRUE(none.items);
  EXPECT_TRUE(none.items->empty());
}

TEST_F(QZInboxTodoTest, InboxEntryFieldsAndRepresentation) {
  // Loose values are converted: the text "5" becomes a number, and "yes" and 1 both become true.
  // The id keeps the kind it came in.
  auto e = QZInbox::initWithDictionary(Value::parse(R"({"id":42,"unReadCount":"5","isNew":"yes","delete":1,
      "updateTime":"Tue Nov 14 10:13:20.500 +0800 2023","createTime":"not a date","participants":["a"],
      "participants_photo":["http://p/1","http://p/2"],"content":"c","latestFeed":{"content":"lf","refId":"r",
      "subtype":"s","type":"t","groupId":"g","repliederName":"n","repliederId":"i","senderUser":{"id":"u1"}}})"));
  EXPECT_EQ(e->_id, 42);
  EXPECT_EQ(e->itemsIdentifier, 42);
  EXPECT_DOUBLE_EQ(e->unReadCount, 5);
  EXPECT_TRUE(e->isNew);
  EXPECT_TRUE(e->isDelete);
  // 10:13:20.5 at +0800 is 02:13:20.5 UTC, which is 1699928000.5 seconds after 1970. Text that is
  // not a date gives 0.
  EXPECT_DOUBLE_EQ(e->updateTime, 1699928000.5);
  EXPECT_DOUBLE_EQ(e->createTime, 0);
  ASSERT_TRUE(e->latestFeed);
  ASSERT_TRUE(e->latestFeed->senderUser);

  auto rep = e->dictionaryRepresentation();
  EXPECT_EQ(rep.count("id"), 1u);
  EXPECT_EQ(rep["id"], 42);
  // Times are written out as seconds, not in the text form they were read from.
  EXPECT_EQ(rep["updateTime"], 1699928000.5);
  EXPECT_EQ(rep["delete"], true);
  // The refId belongs to the nested latest feed and must not appear at the top level.
  EXPECT_FALSE(rep.contains("refId"));

  // The latest feed reads back from its representation, without its sender.
  auto back = LatestFeed::initWithDictionary(e->latestFeed->dictionaryRepresentation());
  EXPECT_EQ(back->dictionaryRepresentation(), e->latestFeed->dictionaryRepresentation());
  EXPECT_EQ(back->repliederId, "i");
  EXPECT_FALSE(back->senderUser);

  // An entry without a latestFeed still gets one whose fields are null. Null fields are left out
  // when it is written, hence the empty map.
  auto bare = QZInbox::initWithDictionary(Value::object());
  ASSERT_TRUE(bare->latestFeed);
  EXPECT_TRUE(bare->latestFeed->content.is_null());
  EXPECT_EQ(bare->dictionaryRepresentation()["latestFeed"], Value::object());
  // A sender without an id is not made into a user.
  EXPECT_FALSE(LatestFeed::initWithDictionary(Value{{"senderUser", {{"name", "x"}}}})->senderUser);
  EXPECT_TRUE(QZInbox::initWithDictionary(Value::array())->_id.is_null());
}

TEST_F(QZInboxTodoTest, InboxAvatars) {
  auto e = QZInbox::initWithDictionary(Value::parse(R"({"participants_photo":["http://p/1",2,"http://p/3"]})"));
  EXPECT_EQ(e->getAvatarType(), 4);
  EXPECT_EQ(e->getAvatarLoadURL(), "http://p/1");
  // Index 1 holds a number, not text, and index 3 is past the end; both give no URL.
  EXPECT_FALSE(e->avatarLoadURLAtIndex(1));
  EXPECT_FALSE(e->avatarLoadURLAtIndex(3));
  auto key = e->avatarCacheKeyAtIndex(2);
  ASSERT_TRUE(key);
  e->removeAvatarCacheKey();
  // The key for the third photo is stored under its URL and is still there after
  // removeAvatarCacheKey().
  EXPECT_EQ(e->propertyForKey("http://p/3"), *key);
  EXPECT_EQ(e->avatarCacheKeyAtIndex(2), key);
  // An entry with participant photos uses the thread size, one without any the plain user size.
  EXPECT_EQ(e->avatarScaleToSize(), QZImageSize::defaultDMThreadAvatarSize());
  EXPECT_EQ(QZInbox::init()->avatarScaleToSize(), QZImageSize::defaultUserAvatarSize());
}

TEST_F(QZInboxTodoTest, TodoItems) {
  auto t = QZTodo::initWithDictionary(Value::parse(R"({"todoId":"t1","toUser":null,"fromUser":{"id":"u2"},
      "createDate":"Tue Nov 14 10:13:20.000 +0800 2023","updateDate":"bad","status":"30","taskCommentCount":7.9,
      "action":{"title":"Done","actDate":"Tue Nov 14 10:13:20.000 +0800 2023"}})"));
  EXPECT_FALSE(t->toUser);
  ASSERT_TRUE(t->fromUser);
  EXPECT_EQ(t->fromUser->userId, "u2");
  ASSERT_TRUE(t->createDate);
  EXPECT_DOUBLE_EQ(t->createDate->timeIntervalSince1970(), 1699928000);
  EXPECT_FALSE(t->updateDate);
  // The count is kept as text and loses its fraction, so 7.9 becomes "7".
  EXPECT_EQ(t->taskCommentCount, "7");
  EXPECT_TRUE(t->isTask());
  // A single action map is wrapped into a list of one. Its actDate stays as the text received,
  // unlike createDate, which becomes a date.
  ASSERT_EQ(t->action->size(), 1u);
  EXPECT_EQ(t->action->front()->actDate, "Tue Nov 14 10:13:20.000 +0800 2023");

  auto rep = t->dictionaryRepresentation();
  // Users are left out of the representation, even fromUser, which was read successfully.
  EXPECT_FALSE(rep.contains("toUser"));
  EXPECT_FALSE(rep.contains("fromUser"));
  EXPECT_EQ(platform::dateFromValue(rep["createDate"])->timeIntervalSince1970(), 1699928000);
  auto action = Action::modelObjectWithDictionary(rep["action"][0]);
  EXPECT_EQ(action->title, "Done");

  // Only the texts "30" and "50" among these make a task; the number 30 does not, so the kind of
  // the value matters.
  struct Case {
    Value status;
    bool task;
  } statuses[] = {{"30", true}, {"50", true}, {"10", false}, {30, false}, {nullptr, false}};
  for (const auto& c : statuses) EXPECT_EQ(QZTodo::initWithDictionary(Value{{"status", c.status}})->isTask(), c.task);

  EXPECT_EQ(QZTodo::initWithDictionary(Value{{"taskCommentCount", 12}})->taskCommentCount, "12");
  EXPECT_EQ(QZTodo::initWithDictionary(Value{{"taskCommentCount", "12"}})->taskCommentCount, "12");
  auto bare = QZTodo::initWithDictionary(Value{{"toUser", {{"name", "no id"}}}});
  EXPECT_TRUE(bare->taskCommentCount.is_null());
  EXPECT_FALSE(bare->toUser);
  ASSERT_TRUE(bare->action);
  EXPECT_TRUE(bare->action->empty());
  // The empty map makes an action and the 2 is skipped, leaving one.
  EXPECT_EQ(QZTodo::initWithDictionary(Value{{"action", Value::array({Value::object(), 2})}})->action->size(), 1u);
}

TEST_F(QZInboxTodoTest, TodoCounts) {
  QZTodoParser p;
  p.parse(Value::parse(R"({"doneCount":3,"undoCount":"2","ignoreCount":1,"itemstotal":6,"success":"true",
      "errormsg":"m","items":[{"todoId":"a"},{"todoId":"b"}]})"));
  EXPECT_DOUBLE_EQ(p.doneCount, 3);
  EXPECT_DOUBLE_EQ(p.undoCount, 2);
  EXPECT_DOUBLE_EQ(p.ignoreCount, 1);
  EXPECT_DOUBLE_EQ(p.itemstotal, 6);
  EXPECT_TRUE(p.success);
  EXPECT_EQ(p.errormsg, "m");
  ASSERT_EQ(p.items->size(), 2u);
  EXPECT_EQ(p.dictionaryRepresentation()["items"][1]["todoId"], "b");

  QZTodoParser missing;
  missing.parse(Value::object());
  EXPECT_DOUBLE_EQ(missing.doneCount, 0);
  ASSERT_TRUE(missing.items);
  // Parsing something that is not a map must not leave items null once an earlier parse has set
  // it.
  missing.parse(Value::array());
  EXPECT_TRUE(missing.items);
}

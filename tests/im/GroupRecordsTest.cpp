/*
 * Checks how chat groups, group lists and announcements are built from JSON, and what a group then
 * allows. Most records come from a parsed literal through initWithDictionary, the others from init
 * and setters, and the tests share no state. Input of the wrong kind is not an error: the field
 * falls back to its default, so the defaults are as much a part of the contract as the parsed
 * values. A group's status is a set of bits, which the toggles flip and the chat rules read
 * together with the group type and the participants.
 */
#include "lorvist_common/net/AnnountDataModel.h"
#include "lorvist_common/net/GroupListDataModel.h"
#include "platform/core/Json.h"

#include <gtest/gtest.h>

using platform::Value;

namespace {

// The text "null" parses to a null Value, which differs from a failed parse; value() expects the
// literal to be valid JSON.
Value parsed(const char* text) { return platform::json::parse(text).value(); }

std::shared_ptr<PersonSimpleDataModel> personWithStatus(int status) {
  auto p = PersonSimpleDataModel::init();
  p->setStatus(status);
  return p;
}

}  // namespace

TEST(GroupDataModel, DefaultsAndWrongKinds) {
  // All six inputs must end in the same defaults: an empty object, three roots that are no object,
  // every listed field with an unusable value, and fields set to null. A number is not turned into
  // text, so notifyUnreadCount 3 reads as "".
  for (const char* json : {
           "{}", "[]", "null", R"("text")",
           R"({"groupId":1,"groupType":"abc","groupName":[],"participant":{"id":"p"},"unreadCount":"x",
               "notifyUnreadCount":3,"status":{},"lastMsgId":false,"lastMsgSendTime":2,"menu":"text",
               "fold":"abc","manager":[],"headerUrl":5,"creator":{},"param":[1]})",
           R"({"groupId":null,"groupType":null,"participant":null,"lastMsg":null,"status":null,"menu":null,
               "fold":null,"param":null})"}) {
    SCOPED_TRACE(json);
    auto g = GroupDataModel::initWithDictionary(parsed(json));
    EXPECT_EQ(g->groupId(), "");
    EXPECT_EQ(g->groupType(), 1);
    EXPECT_EQ(g->groupName(), "");
    EXPECT_TRUE(g->participant().empty());
    EXPECT_EQ(g->unreadCount(), 0);
    EXPECT_EQ(g->notifyUnreadCount(), "");
    // The last message exists even when the input has none, so callers can read through it without
    // a null check.
    ASSERT_NE(g->lastMsg(), nullptr);
    EXPECT_EQ(g->lastMsg()->msgDirection(), 1);
    EXPECT_EQ(g->status(), 3);
    EXPECT_EQ(g->lastMsgId(), "");
    EXPECT_EQ(g->lastMsgSendTime(), "");
    EXPECT_EQ(g->menu(), "");
    EXPECT_TRUE(g->fold());
    EXPECT_EQ(g->manager(), 0);
    EXPECT_FALSE(g->headerUrl().has_value());
    EXPECT_EQ(g->creator(), "");
    EXPECT_EQ(g->iNotifyType(), 0);
    EXPECT_FALSE(g->strNotifyDesc().has_value());
    EXPECT_TRUE(g->chatAvailable());
    EXPECT_TRUE(g->todoAvailable());
  }
}

TEST(GroupDataModel, TogglesFlipOnlyTheirBit) {
  const struct {
    void (GroupDataModel::*toggle)();
    bool (GroupDataModel::*test)() const;
    int bit;
  } toggles[] = {
      {&GroupDataModel::togglePush, &GroupDataModel::pushOpened, 0x02},
      {&GroupDataModel::toggleTop, &GroupDataModel::isTop, 0x04},
      {&GroupDataModel::toggleFavorite, &GroupDataModel::isFavorite, 0x08},
      {&GroupDataModel::toggleAnnount, &GroupDataModel::isAnnount, 0x10},
  };
  for (const auto& t : toggles) {
    SCOPED_TRACE(t.bit);
    // 3 is the default, 0x1F has all the tested bits set and 0 has none. From 3, toggleTop gives 3
    // ^ 4 = 7 and isTop() is true; the second toggle brings back 3.
    for (int start : {3, 0x1F, 0}) {
      auto g = GroupDataModel::init();
      g->setStatus(start);
      ((*g).*t.toggle)();
      EXPECT_EQ(g->status(), start ^ t.bit);
      EXPECT_EQ(((*g).*t.test)(), ((start ^ t.bit) & t.bit) != 0);
      ((*g).*t.toggle)();
      EXPECT_EQ(g->status(), start);
    }
  }
  auto g = GroupDataModel::init();
  g->toggleAnnount();
  EXPECT_EQ(g->status(), 0x13);
}

TEST(GroupDataModel, ChatAvailability) {
  // With two participants the last one's status decides: {0, 1} can chat, {1, 0} cannot. The type
  // 2 row with three participants can chat though all are 0, but needs the group's own bit 0x01.
  // Types 3 and 4 pass even with status 0; 8 and 10 fail even with status 3.
  const struct {
    int groupType;
    int status;
    std::vector<int> participants;  // status of each participant
    bool chat;
  } cases[] = {
      {1, 3, {}, true},
      {1, 2, {}, false},
      {1, 1, {0, 1}, true},
      {1, 1, {1, 0}, false},
      {2, 1, {0, 0, 0}, true},
      {2, 1, {0, 1}, true},
      {2, 1, {1, 0}, false},
      {2, 0, {1, 1, 1}, false},
      {3, 0, {}, true},
      {4, 0, {}, true},
      {8, 3, {}, false},
      {10, 3, {}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "type " << c.groupType << " status " << c.status);
    auto g = GroupDataModel::init();
    g->setGroupType(c.groupType);
    g->setStatus(c.status);
    for (int s : c.participants) g->participant().push_back(personWithStatus(s));
    EXPECT_EQ(g->chatAvailable(), c.chat);
    EXPECT_EQ(g->actionAvailable(), c.chat);
  }
  auto kind8 = GroupDataModel::init();
  kind8->setGroupType(8);
  EXPECT_FALSE(kind8->todoAvailable());
}

TEST(GroupDataModel, ParsesParticipantsLastMessageMenuAndNotice) {
  auto g = GroupDataModel::initWithDictionary(parsed(R"({
    "groupId":"g1","groupType":"2","groupName":"项目组","unreadCount":4,"status":7,"fold":0,
    "participant":[{"id":"p1","status":8},{"id":"p2"}],
    "lastMsg":{"msgId":"m9","msgType":2,"content":"hi"},
    "menu":[{"name":"a","type":"click","key":"k1"},{"name":"b","sub":[]}],
    "param":{"notifyType":1,"notifyDesc":"[有人@你]"}})"));
  EXPECT_EQ(g->groupType(), 2);
  EXPECT_EQ(g->status(), 7);
  EXPECT_FALSE(g->fold());
  ASSERT_EQ(g->participant().size(), 2u);
  EXPECT_EQ(g->participant()[1]->personId(), "p2");
  EXPECT_FALSE(g->isPublicGroup());
  EXPECT_EQ(g->lastMsg()->msgId(), "m9");
  // The group's own "g1" is not copied into a message that came without a groupId.
  EXPECT_EQ(g->lastMsg()->groupId(), "");
  EXPECT_EQ(g->iNotifyType(), 1);
  EXPECT_EQ(g->strNotifyDesc(), "[有人@你]");

  // The menu is kept as text, so it is parsed again to compare its content. The spaces around the
  // colon below are not in the input: the text is written out anew, and its layout is checked too.
  auto menu = platform::json::parse(g->menu());
  ASSERT_TRUE(menu.has_value());
  ASSERT_TRUE(menu->is_array());
  EXPECT_EQ(menu->size(), 2u);
  EXPECT_EQ((*menu)[0]["key"], "k1");
  EXPECT_NE(g->menu().find("\"key\" : \"k1\""), std::string::npos);

  // The type is kept, but for type 2 the description stays unset, unlike type 1 above.
  auto other = GroupDataModel::initWithDictionary(parsed(R"({"param":{"notifyType":2,"notifyDesc":"x"}})"));
  EXPECT_EQ(other->iNotifyType(), 2);
  EXPECT_FALSE(other->strNotifyDesc().has_value());

  // A single participant with status 8 makes the group public; the group of two above is not,
  // though its first member has status 8 as well.
  auto pub = GroupDataModel::initWithParticipant(personWithStatus(8));
  EXPECT_TRUE(pub->isPublicGroup());
}

TEST(GroupListDataModel, ListsKeepTheAnswerOrder) {
  auto answer = GroupListDataModel::initWithDictionary(parsed(R"({"count":2,"unreadTotal":"9","more":true,
    "updateTime":"t1","list":[{"groupId":"a"},{"groupId":"b"}],"publicMember":[{"id":"JX-1","status":8}]})"));
  EXPECT_EQ(answer->unreadTotal(), 9);
  EXPECT_TRUE(answer->more());
  ASSERT_EQ(answer->list().size(), 2u);
  EXPECT_EQ(answer->list()[1]->groupId(), "b");
  ASSERT_EQ(answer->publicMember().size(), 1u);
  EXPECT_TRUE(answer->publicMember()[0]->isPublicAccount());

  // A list that is an object instead of an array counts as empty; its groupId is not taken as a
  // single entry.
  for (const char* json : {"{}", R"({"list":{"groupId":"a"},"more":"abc","updateTime":5})", "[]", "null"}) {
    SCOPED_TRACE(json);
    auto none = GroupListDataModel::initWithDictionary(parsed(json));
    EXPECT_TRUE(none->list().empty());
    EXPECT_TRUE(none->publicMember().empty());
    EXPECT_FALSE(none->more());
    EXPECT_EQ(none->updateTime(), "");
    EXPECT_EQ(none->count(), 0);
  }
}

TEST(AnnountDataModel, ReadsItsSevenTexts) {
  auto a = AnnountDataModel::initWithDictionary(parsed(R"({"annountId":"1","groupId":"g","annountTitle":"t",
    "annountContent":"c","issuer":"i","startData":"s","endData":"e"})"));
  EXPECT_EQ(a->annountTitle(), "t");
  EXPECT_EQ(a->startData(), "s");
  EXPECT_EQ(a->endData(), "e");
  // The number 1 is not converted to "1".
  auto wrong = AnnountDataModel::initWithDictionary(parsed(R"({"annountId":1,"startData":null})"));
  EXPECT_EQ(wrong->annountId(), "");
  EXPECT_EQ(wrong->startData(), "");
}

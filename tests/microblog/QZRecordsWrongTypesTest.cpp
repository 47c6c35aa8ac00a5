// Every reader of this family given wrongly typed answers: strings for
// numbers, numbers for strings, lists for maps and nulls read as the
// defaults, and nothing crashes.
#include "dazarur_common/Classes/Model/V2/QZABPerson.h"
#include "dazarur_common/Classes/Model/V2/QZABPersonParser.h"
#include "dazarur_common/Classes/Model/V2/QZABRecord.h"
#include "dazarur_common/Classes/Model/V2/QZAppVersionUpdates.h"
#include "dazarur_common/Classes/Model/V2/QZApplication.h"
#include "dazarur_common/Classes/Model/V2/QZCommunity.h"
#include "dazarur_common/Classes/Model/V2/QZCompositeParser.h"
#include "dazarur_common/Classes/Model/V2/QZDMMessage.h"
#include "dazarur_common/Classes/Model/V2/QZDMMessageParser.h"
#include "dazarur_common/Classes/Model/V2/QZDMThread.h"
#include "dazarur_common/Classes/Model/V2/QZDMThreadParser.h"
#include "dazarur_common/Classes/Model/V2/QZGroup.h"
#include "dazarur_common/Classes/Model/V2/QZGroupParser.h"
#include "dazarur_common/Classes/Model/V2/QZInbox.h"
#include "dazarur_common/Classes/Model/V2/QZInboxParser.h"
#include "dazarur_common/Classes/Model/V2/QZLoggedInUser.h"
#include "dazarur_common/Classes/Model/V2/QZTodo.h"
#include "dazarur_common/Classes/Model/V2/QZTodoParser.h"
#include "dazarur_common/Classes/Model/V2/QZTopic.h"
#include "dazarur_common/Classes/Model/V2/QZUnread.h"
#include "dazarur_common/Classes/Model/V2/QZVote.h"
#include "dazarur_common/Classes/Model/V2/QZVoteParser.h"
#include "support/PlatformTest.h"

#include <functional>

using platform::Value;

namespace {

// Keeps the table below short, since each entry names its parser class in one place.
template <class T>
std::shared_ptr<T> recordsWrongTypesTestParser() {
  return QZBaseParser::parserWithClass<T>();
}

// One reader and a well-formed answer for it.
struct Reader {
  // Shown in the trace of a failure to tell which reader was being fed.
  const char* name;
  // JSON text, either a map or a list whose first element is a map. Only keys written here get
  // wrong values, so a key the parser reads but the sample lacks goes untested.
  const char* sample;
  // Parses one answer and drops the result. It has to accept any value, including ones of the
  // wrong outer shape.
  std::function<void(const Value&)> read;
};

// One value of each JSON kind, plus a numeric text, a fraction and an empty text. Some fit some
// fields, as "7" fits a name, which does no harm because feedWrongTypes checks no results.
const Value kWrongValues = Value::parse(R"(["7", 7, 7.5, true, [1, "x"], {"a": [1]}, null, ""])");

// The sample with each key (at the top and one map below) set to each wrong
// value, and the whole answer replaced by each wrong value.
void feedWrongTypes(const Reader& r) {
  // Parsed anew for each reader, so the changes made below stay within this call.
  Value sample = Value::parse(r.sample);
  for (const auto& whole : kWrongValues) r.read(Value::array({whole}).at(0));
  // The same values once more as the only element of a list, which gets them past a reader's check
  // for a list and on to its handling of elements.
  for (const auto& whole : kWrongValues) r.read(Value::array({whole}));
  // Declared as a std::function so that the lambda can call itself. The node is a reference into
  // the root, and run always reads the whole root, so a change deep inside is seen in its full
  // surroundings.
  std::function<void(Value&, const std::function<void()>&)> each = [&](Value& node, const std::function<void()>& run) {
    // Only maps have keys to replace, and this also ends the walk for a root that is not one.
    if (!node.is_object()) return;
    for (auto it = node.begin(); it != node.end(); ++it) {
      // A copy, because the value in the tree is about to be overwritten.
      Value original = it.value();
      for (const auto& wrong : kWrongValues) {
        // Replaces the value under an existing key. No key is added or removed, so the iterator
        // stays valid.
        it.value() = wrong;
        run();
      }
      // Put back before going deeper, so that one value at a time is wrong and the walk below
      // meets the well-formed map.
      it.value() = original;
      // Goes down through maps within maps for as long as there are any.
      if (original.is_object()) each(it.value(), run);
      // Of a list of maps only the first is walked. The test is made on the copy, but the walk has
      // to take the element from the tree, or run would not see the changes.
      if (original.is_array() && !original.empty() && original[0].is_object()) {
        Value& first = it.value()[0];
        each(first, run);
      }
    }
  };
  // For a list sample the walk works on a copy of its first element, and each read wraps that in a
  // new list. The invitations sample has three keys and there are eight wrong values: 24 reads
  // here and 16 for whole answers, 40 in all.
  Value root = sample.is_array() ? sample[0] : sample;
  each(root, [&] { r.read(sample.is_array() ? Value::array({root}) : root); });
}

// A new parser is covered by adding an entry with as full a sample as it can read. Where a result
// has methods that compute from the parsed fields, the entry calls them too, since a wrong value
// that was merely stored could fail only there.
const Reader kReaders[] = {
    {"persons", R"([{"id":"p","userId":"u","name":"n","jobTitle":"j","department":"d","networkId":"w",
        "collect":true,"headUrl":"http://h","mobiles":["1"],"phones":["2"],"emails":["e"]}])",
     [](const Value& v) { (void)recordsWrongTypesTestParser<QZABPersonParser>()->parseType(v, 2); }},
    {"groups", R"([{"id":"g","name":"n","profile_image_url":"http://h","description":"s","bulletin":"b",
        "latestMsgContent":"m","type":"PRIVATE","detail":{"memberCount":1,"messageCount":2}}])",
     [](const Value& v) { (void)recordsWrongTypesTestParser<QZGroupParser>()->parseAsGroupList(v); }},
    {"unread", R"({"new_status":1,"dm":2,"inbox":{"total":1},"todo":{"unreadCount":1},"invite":{"undoCount":1},
        "lastMessageUserName":"n","latestInboxMsgDate":1,"lastMessageType":"Comment","group_statuses":{"g":1},
        "communityUnreads":{"c":1},"communityNotices":{"c":1},"latestStatusMsgHeadUrl":"u"})",
     [](const Value& v) {
       // A wrong outer shape may give no result at all, which is accepted.
       if (auto u = recordsWrongTypesTestParser<QZCompositeParser>()->parseAsUnread(v)) {
         (void)u->groupsAllUnreadCount();
         (void)u->communitiesAllNoticeCount();
       }
     }},
    {"communities", R"([{"id":"n","name":"n","sub_domain_name":"s","url":"u","logo_url":"l","inviter":"i","code":"c",
        "isAdmin":true,"isALLowInto":false,"isApply":true,"subType":"team"}])",
     [](const Value& v) { (void)recordsWrongTypesTestParser<QZCompositeParser>()->parseAsCommunities(v); }},
    {"topics", R"([{"id":"t","name":"n","internalAd":"a","truncatedName":"t","new":true,"hot":true,
        "status":{"id":"s","text":"x"}}])",
     [](const Value& v) { (void)recordsWrongTypesTestParser<QZCompositeParser>()->parseAsTopics(v); }},
    {"version", R"({"buildNo":"1","version":"2","fileUrl":"f","commentUrl":"c","updatePolicy":1,"changes":["a"],
        "desc":"d","forceUpdateNo":"4"})",
     [](const Value& v) { (void)recordsWrongTypesTestParser<QZCompositeParser>()->parseAsAppVersionUpdates(v); }},
    {"applications", R"([{"id":"a","name":"n","desc":"d","needAuth":true,"tenantid":"t"}])",
     [](const Value& v) { (void)recordsWrongTypesTestParser<QZCompositeParser>()->parseAsClientApplications(v); }},
    {"invitations", R"([{"name":"n","mobile":"m","status":"ACTIVED"}])",
     [](const Value& v) { (void)recordsWrongTypesTestParser<QZCompositeParser>()->parseAsABRecord(v); }},
    {"threads", R"([{"id":"t","create_at":"Tue Nov 14 10:13:20 +0800 2023","unread":1,"multi":true,
        "participantCount":2,"participants_photo":["http://p"],"subject":"s",
        "last":{"id":"m","text":"x","sender_id":"u","composite_avatar":"c","pictures":[{"fileId":"f"}],
        "attachment":[{"fileName":"a.amr"}],"sender":{"id":"u","screen_name":"n"},"recipient":{"id":"r"}}}])",
     [](const Value& v) {
       (void)recordsWrongTypesTestParser<QZDMThreadParser>()->parse(v);
       (void)recordsWrongTypesTestParser<QZDMThreadParser>()->parseSingle(v.is_array() && !v.empty() ? v[0] : v);
     }},
    {"messages", R"([{"id":"m","text":"t","system":true,"sender_screen_name":"s","thread_id":"t","unread":true,
        "latitude":1.5,"longitude":2,"address":"a","created_at":"Tue Nov 14 10:13:20 +0800 2023",
        "sender":{"id":"u"},"recipient":{"id":"r"},"pictures":[{"fileId":"f","thumbnail_pic":"http://t"}],
        "attachment":[{"fileId":"a","fileName":"x.amr"}]}])",
     [](const Value& v) {
       // The list may be missing. Its messages are asked for audio because that answer depends on
       // the attachments just parsed.
       if (auto list = recordsWrongTypesTestParser<QZDMMessageParser>()->parseAsDMMessageList(v))
         for (auto& m : *list) (void)m->hasAudio();
     }},
    {"votes", R"({"id":"v","name":"n","creater":{"id":"u"},"maxVoteItemCount":2,"participantCount":1,
        "createTime":1,"deadline":2,"end":false,"initStatusId":"s","items":[{"id":"o","name":"n","count":1}],
        "myVote":[{"id":"o"}]})",
     [](const Value& v) { (void)recordsWrongTypesTestParser<QZVoteParser>()->parse(v); }},
    {"inbox", R"({"success":true,"total":1,"error":"e","items":[{"id":"i","unReadCount":1,"isNew":true,
        "updateTime":"Tue Nov 14 10:13:20.000 +0800 2023","participants_photo":["http://p"],
        "latestFeed":{"content":"c","senderUser":{"id":"u"}}}]})",
     [](const Value& v) {
       // This parser keeps its results in its own members, so each answer gets a new one and
       // nothing remains from the one before.
       QZInboxParser p;
       p.parse(v);
       // The items are absent when the answer held no usable list. Index 0 is asked for even when
       // an entry has no photos.
       if (p.items)
         for (auto& e : *p.items) {
           (void)e->avatarCacheKeyAtIndex(0);
           (void)e->dictionaryRepresentation();
         }
     }},
    {"todos", R"({"doneCount":1,"undoCount":1,"ignoreCount":1,"itemstotal":3,"success":true,"errormsg":"m",
        "items":[{"todoId":"t","toUser":{"id":"u"},"fromUser":{"id":"f"},"createDate":"x","status":"30",
        "taskCommentCount":2,"action":[{"title":"t","actDate":"d"}]}]})",
     [](const Value& v) {
       // Keeps its results like the inbox parser. Writing them back as a dictionary goes through
       // the fields once more.
       QZTodoParser p;
       p.parse(v);
       (void)p.dictionaryRepresentation();
     }},
};

}  // namespace

class QZRecordsWrongTypesTest : public PlatformTest {};

// Nothing is compared here. The test passes if no reader crashes or throws; what the values turn
// into is the next test's matter.
TEST_F(QZRecordsWrongTypesTest, NoReaderFailsOnWrongTypes) {
  for (const auto& r : kReaders) {
    SCOPED_TRACE(r.name);
    feedWrongTypes(r);
  }
  // The stored signed-in list too, whatever text is under its key.
  for (const char* stored : {"", ";", "{", "}", "{,}", "{a,b,c,d,e}", "{{,,}}", "{a,1;{b,2}", "%", "{%2,1,%ZZ,1}"})
    (void)QZLoggedInUser::parse(std::string(stored));
}

// The rules shown here: a text holding a number is read as that number, but a number is not turned
// into text, and a list or map is not searched for a usable value inside.
TEST_F(QZRecordsWrongTypesTest, WrongTypesReadAsDefaults) {
  auto persons = recordsWrongTypesTestParser<QZABPersonParser>()->parseType(
      Value::parse(R"([{"id":7,"name":["x"],"collect":[1],"headUrl":5,"mobiles":"138","emails":{"a":1}}])"), 1);
  // A record whose fields are all unusable still takes its place in the list.
  ASSERT_TRUE(persons);
  const auto& p = *persons->at(0);
  // The number 7 leaves the id absent; it doesn't become "7".
  EXPECT_FALSE(p.pId);
  EXPECT_FALSE(p.name);
  EXPECT_FALSE(p.favorited);
  EXPECT_FALSE(p.profileImageURL);
  // A single text is not taken as a list of one.
  EXPECT_FALSE(p.mobiles);
  EXPECT_FALSE(p.emails);

  auto g = recordsWrongTypesTestParser<QZGroupParser>()->parse(Value::parse(R"({"id":1,"type":["PRIVATE"],"detail":[1,2]})"));
  ASSERT_TRUE(g);
  EXPECT_FALSE(g->groupId);
  // The list around "PRIVATE" is not unwrapped, and 2 is the value a group has when its type can't
  // be read.
  EXPECT_EQ(g->type, 2u);
  EXPECT_EQ(g->memberCount, 0);

  auto u = recordsWrongTypesTestParser<QZCompositeParser>()->parseAsUnread(Value::parse(
      R"({"dm":"4","mentions":[1],"inbox":[{"total":3}],"todo":"x","latestInboxMsgDate":"2000","group_statuses":[1],
          "lastMessageType":2})"));
  ASSERT_TRUE(u);
  // The text "4" counts as 4, while the list [1] for mentions gives 0.
  EXPECT_EQ(u->directMessages, 4);
  EXPECT_EQ(u->mentions, 0);
  // The total of 3 sits in a map inside a list, where a map was expected, so it is not reached.
  EXPECT_EQ(u->inboxTotal, 0);
  EXPECT_EQ(u->undoTotal, 0);
  // Milliseconds become seconds: the text "2000" is read as 2000 and divided by 1000.
  EXPECT_DOUBLE_EQ(u->latestInboxMsgDate(), 2.0);
  EXPECT_FALSE(u->groupStatuses());
  EXPECT_EQ(u->lastVisitType, 0);

  auto c = recordsWrongTypesTestParser<QZCompositeParser>()->parseAsCommunities(Value::parse(R"([{"isALLowInto":null,"subType":3,"code":1}])"));
  // Null gives true here, unlike the other flags in this test. The key's odd capitals have to
  // stay, since JSON keys are matched exactly.
  EXPECT_TRUE(c->at(0)->isAllowInto);
  EXPECT_EQ(c->at(0)->communityType, 0u);
  // Unreadable code gives an empty text, where other fields such as the person's id are absent.
  EXPECT_EQ(c->at(0)->code, "");
  auto v = recordsWrongTypesTestParser<QZCompositeParser>()->parseAsAppVersionUpdates(
      Value::parse(R"({"updatePolicy":"2","changes":"a","forceUpdateNo":[4]})"));
  EXPECT_EQ(v->updatePolicy, 2);
  EXPECT_FALSE(v->changes);
  EXPECT_FALSE(v->forceUpdateNo);

  auto t = recordsWrongTypesTestParser<QZDMThreadParser>()->parseSingle(Value::parse(
      R"({"id":5,"unread":"3","multi":"yes","create_at":7,"participants_photo":"http://p","last":[1]})"));
  EXPECT_FALSE(t->threadId);
  // Counts in texts are converted here as well.
  EXPECT_EQ(t->unreadCount(), 3u);
  // The text "yes" is true, as "1" is for the inbox's success below, while "0" for a vote's end is
  // false.
  EXPECT_TRUE(t->isPublic);
  EXPECT_EQ(t->createdAt, 0);
  EXPECT_FALSE(t->participantAvatarURLs);
  EXPECT_FALSE(t->latestDMText);

  auto m = recordsWrongTypesTestParser<QZDMMessageParser>()->parseAsDMMessage(
      Value::parse(R"({"id":1,"latitude":"x","sender":"u","pictures":{"a":1},"attachment":"f"})"));
  // The message survives though not one of its fields is usable.
  ASSERT_TRUE(m);
  EXPECT_FALSE(m->messageId);
  EXPECT_FLOAT_EQ(m->latitude, 0);
  EXPECT_FALSE(m->sender);
  // A map in place of the picture list must not mark the message as having pictures.
  EXPECT_EQ(m->extraSourceMask & 1u, 0u);

  auto vote = recordsWrongTypesTestParser<QZVoteParser>()->parse(
      Value::parse(R"({"id":["v"],"creater":"u","end":"0","items":{"id":"o"},"myVote":"o","createTime":"1500"})"));
  ASSERT_TRUE(vote);
  EXPECT_FALSE(vote->voteId);
  EXPECT_FALSE(vote->author);
  EXPECT_FALSE(vote->isEnded);
  EXPECT_FALSE(vote->voteOptions);
  // The two lists of a vote differ: the options are absent when unreadable, the user's own choices
  // are present and empty. Code using them has to handle both.
  ASSERT_TRUE(vote->selectedOptionIDs);
  EXPECT_TRUE(vote->selectedOptionIDs->empty());
  // Also milliseconds: "1500" gives 1.5 seconds.
  EXPECT_DOUBLE_EQ(vote->createdTime, 1.5);

  QZInboxParser inbox;
  inbox.parse(Value::parse(R"({"success":"1","total":[1],"items":[{"unReadCount":[5],"isNew":{},"latestFeed":7}]})"));
  EXPECT_TRUE(inbox.success);
  EXPECT_EQ(inbox.total, 0);
  EXPECT_EQ(inbox.items->at(0)->unReadCount, 0);
  EXPECT_FALSE(inbox.items->at(0)->isNew);
  // The number 7 still yields a feed object, so its presence doesn't prove that the server sent
  // one.
  EXPECT_TRUE(inbox.items->at(0)->latestFeed);

  QZTodoParser todos;
  todos.parse(Value::parse(R"({"doneCount":"x","items":[{"toUser":[{"id":"u"}],"createDate":5,"action":"a"}]})"));
  EXPECT_EQ(todos.doneCount, 0);
  // The user is inside a list and is not taken out of it.
  EXPECT_FALSE(todos.items->at(0)->toUser);
  EXPECT_FALSE(todos.items->at(0)->createDate);
  // Present but empty, so it can be walked without a check for null.
  EXPECT_TRUE(todos.items->at(0)->action->empty());
}

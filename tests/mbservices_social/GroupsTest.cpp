/*
 * Checks the group actions, the group status actions and the way a draft is turned into request
 * parameters. Most cases are table rows given to runCase, whose query comes either from a
 * parameter text or from a draft attached as an object. The avatar case is different: its result
 * is seen in the avatar cache on disk and not in a completion. The final test needs no server; it
 * calls bindDraftToQuery directly and compares the complete parameter map for each draft type.
 */
#include "SocialFixture.h"

#include "dazarur_common/Classes/Database/QZCache.h"
#include "dazarur_common/Classes/Model/V2/QZDraft.h"
#include "dazarur_common/Classes/Model/V2/QZImageSize.h"
#include "dazarur_common/Classes/Model/V2/QZGroup.h"
#include "dazarur_common/Classes/Model/V2/QZStatus.h"
#include "dazarur_common/Classes/Model/V2/QZStatusParser.h"
#include "dazarur_common/Classes/Model/V2/QZUser.h"
#include "dazarur_common/Classes/Services/Model/QZQuery.h"
#include "dazarur_common/Classes/Services/Model/QZServiceGroupStatusesActionHander.h"
#include "dazarur_common/Classes/Services/Model/QZServiceTableActionHander.h"
#include "platform/ui/Image.h"

namespace mbsocial {
namespace {

using GroupsTestGroups = std::shared_ptr<std::vector<std::shared_ptr<QZGroup>>>;
using GroupsTestUsers = std::shared_ptr<std::vector<std::shared_ptr<QZUser>>>;
using GroupsTestQueryMaker = std::function<std::shared_ptr<QZQuery>()>;

GroupsTestQueryMaker params(const std::string& text) {
  return [text] { return QZQuery::queryWithParametersText(text); };
}

GroupsTestQueryMaker withDraft(const std::function<std::shared_ptr<QZDraft>()>& make) {
  // make is called inside the returned function, so each query gets a new draft and one row cannot
  // alter the draft of another.
  return [make] {
    auto q = QZQuery::query();
    q->setObjectForExtensionClass(make());
    return q;
  };
}

// Reads the result as exactly type T. On a mismatch it records the type held and returns a static
// default, so the caller still has a valid reference.
template <class T>
const T& groupsTestAs(const Completion& c) {
  static const T none{};
  const T* v = std::any_cast<T>(&c.results);
  EXPECT_NE(v, nullptr) << c.results.type().name();
  return v ? *v : none;
}

std::shared_ptr<QZDraft> newStatusDraft() {
  auto d = QZDraft::initWithType(QZDraft::kNewStatus);
  d->groupId = "mg01";
  d->content = "周五分享：缓存设计";
  // Set but empty, unlike a draft whose address was never filled in; the check on "lat" further
  // down relies on this.
  d->address = "";
  return d;
}

class GroupsTest : public SocialTest {};

TEST_F(GroupsTest, EveryGroupActionByItsTable) {
  const ActionCase cases[] = {
      {"/group/:details", params("group_id=mg01"), "GET", 2, "group/detail.json",
       [](const Completion& c) {
         const auto& g = groupsTestAs<std::shared_ptr<QZGroup>>(c);
         ASSERT_TRUE(g);
         EXPECT_EQ(g->groupId, "mg01");
         EXPECT_EQ(g->name, "研发交流");
       }},
      {"/group/:joined", nullptr, "GET", 2, "group/joined.json",
       [](const Completion& c) {
         const auto& groups = groupsTestAs<GroupsTestGroups>(c);
         ASSERT_TRUE(groups);
         ASSERT_EQ(groups->size(), 1u);
         EXPECT_EQ((*groups)[0]->groupId, "mg01");
       }},
      {"/group/:list", nullptr, "GET", 2, "group/list.json", nullptr},
      {"/group/:members", params("group_id=mg01&count=4"), "GET", 2, "group/members.json",
       [](const Completion& c) {
         const auto& d = groupsTestAs<QZServiceTableActionHander::ResultDictionary>(c);
         EXPECT_EQ(std::any_cast<GroupsTestUsers>(d.at("users"))->size(), 4u);
         // The first page holds four members and gives 4 as the next cursor. The row below passes
         // cursor=4, gets the remaining two and must find no nextCursor key, which is how a caller
         // knows to stop.
         EXPECT_EQ(std::any_cast<int>(d.at("nextCursor")), 4);
       }},
      // The last page: "next_cursor" -1 gives no cursor.
      {"/group/:members", params("group_id=mg01&count=4&cursor=4"), "GET", 2, "group/members.json",
       [](const Completion& c) {
         const auto& d = groupsTestAs<QZServiceTableActionHander::ResultDictionary>(c);
         EXPECT_EQ(std::any_cast<GroupsTestUsers>(d.at("users"))->size(), 2u);
         EXPECT_EQ(d.count("nextCursor"), 0u);
       }},
  };
  for (const auto& c : cases) runCase(c);
}

TEST_F(GroupsTest, AGroupAvatarIsADownloadIntoTheAvatarStoreThatTellsNobody) {
  auto image = platform::ui::Image::imageWithColorSize(platform::ui::Color::colorWithRedGreenBlueAlpha(0.2, 0.4, 0.6, 1), {24.0, 24.0}, 1);
  // Served from the plain file server, not from the microblog one: the avatar is fetched by its
  // full URL, passed as a property.
  plain_.serveFile("/avatar/mg01.png", platform::ui::PNGRepresentation(image)->toString());
  const std::string url = plain_.baseURL() + "/avatar/mg01.png";
  auto q = QZQuery::query();
  q->setPropertyForKey(url, "url");
  q->setObjectForExtensionClass(QZImageSize::initWithWidthHeight(40, 40));
  auto done = invoke("/group/:groupAvatar", q);
  // Checked right after the call, before the loop runs, because the request leaves its queue once
  // it has been handled.
  EXPECT_EQ(queueHolding("/avatar/mg01.png"), 3u);
  // Success is read from the disk cache, since this action does not call its completion.
  ASSERT_TRUE(mbnet::runUntil([&] { return QZCache::sharedCache()->hasAvatarOnDiskForURL(url); }));
  EXPECT_EQ(plain_.lastRequest("/avatar/mg01.png")->method, "GET");
  // Gives a late completion the chance to arrive; without the pause the check below could pass too
  // early.
  mbnet::runFor(0.1);
  EXPECT_FALSE(done->called);
}

TEST_F(GroupsTest, EveryGroupStatusesActionByItsTable) {
  // The rows share the server's data, and the checks after the loop look at what they left behind.
  const ActionCase cases[] = {
      {"/group/statuses/:periodTimeline", params("group_id=mg01"), "GET", 2, "group/statuses/period_timeline.json",
       [](const Completion& c) {
         const auto& list = groupsTestAs<QZStatusParser::List<QZGroupStatus>>(c);
         ASSERT_TRUE(list);
         EXPECT_EQ(list->size(), 2u);
       }},
      {"/group/statuses/:update", withDraft(newStatusDraft), "POST", 1, "group/statuses/update.json",
       [](const Completion& c) {
         const auto& list = groupsTestAs<QZStatusParser::List<QZStatus>>(c);
         ASSERT_TRUE(list);
         ASSERT_EQ(list->size(), 1u);
         EXPECT_EQ((*list)[0]->type, 1u);
         // The text comes back from the server's answer, which shows that the draft's content was
         // sent as the status.
         EXPECT_EQ((*list)[0]->text, "周五分享：缓存设计");
       }},
      {"/group/statuses/:repost",
       withDraft([] {
         auto d = QZDraft::initWithType(QZDraft::kForward);
         d->content = "转发";
         d->forwardedStatusId = "p03-s100";
         return d;
       }),
       "POST", 1, "group/statuses/repost.json",
       [](const Completion& c) {
         const auto& list = groupsTestAs<QZStatusParser::List<QZStatus>>(c);
         // The size is tested together with the pointer, so the element access below cannot run on
         // an empty list.
         ASSERT_TRUE(list && list->size() == 1u);
         EXPECT_EQ((*list)[0]->type, 1024u);
       }},
      // A single comment object comes back as a one-element list.
      {"/group/statuses/:comment",
       withDraft([] {
         auto d = QZDraft::initWithType(QZDraft::kComment);
         d->content = "赞同";
         d->commentForStatusId = "p03-s100";
         return d;
       }),
       "POST", 1, "group/statuses/comment.json",
       [](const Completion& c) {
         const auto& list = groupsTestAs<QZStatusParser::List<QZCommentStatus>>(c);
         ASSERT_TRUE(list && list->size() == 1u);
         EXPECT_EQ((*list)[0]->text, "赞同");
       }},
      // A draft without files posts at once.
      {"/group/statuses/:upload", withDraft(newStatusDraft), "POST", 1, "group/statuses/update.json",
       [](const Completion& c) { ASSERT_TRUE(groupsTestAs<QZStatusParser::List<QZStatus>>(c)); }},
  };
  for (const auto& c : cases) runCase(c);
  // The last request to this path comes from the :upload row, which runs after :update with an
  // equal draft. So this also shows what the upload action binds when there are no files.
  auto posted = microblog_->server().lastRequest("/snsapi/10109/group/statuses/update.json");
  ASSERT_TRUE(posted);
  EXPECT_EQ(posted->formValue("group_id"), "mg01");
  EXPECT_FALSE(posted->formValue("lat"));  // an empty address sends no location
  // Four fits the two statuses read by the first row plus one each from :update and :upload.
  EXPECT_EQ(microblog_->dataSet()["mbGroups"][0]["statuses"].size(), 4u);
  // Expected to send no request, even though a group id is given.
  for (const char* path : {"/group/statuses/:counts", "/group/statuses/:destroyById",
                           "/group/statuses/:periodTimelineByCursor", "/group/statuses/:showById",
                           "/group/statuses/:timeline", "/group/statuses/:timelineByCursor"})
    runCase({path, params("group_id=mg01"), "", 0, "", nullptr});
}

TEST_F(GroupsTest, ACallerWithoutADraftSendsItsOwnParameters) {
  // Without a draft nothing is bound, so the parameters go out as the caller wrote them. The
  // missing "fileids" shows this, as a new status draft would add that parameter even when it has
  // no files.
  runCase({"/group/statuses/:update", params("group_id=mg01&status=直接发"), "POST", 1, "group/statuses/update.json",
           [](const Completion& c) { ASSERT_TRUE(groupsTestAs<QZStatusParser::List<QZStatus>>(c)); }});
  auto sent = microblog_->server().lastRequest("/snsapi/10109/group/statuses/update.json");
  ASSERT_TRUE(sent);
  EXPECT_EQ(sent->formValue("status"), "直接发");
  EXPECT_FALSE(sent->formValue("fileids"));
}

// The exact parameters a draft binds, by its type.
TEST(GroupDraftBinding, ParametersByDraftType) {
  struct Case {
    unsigned type;
    std::function<void(QZDraft&)> fill;
    std::map<std::string, std::string> expected;
  };
  // The whole map is compared, so an extra parameter fails just like a missing one. The second row
  // has no address, group or files: it yields no location and no group_id, but still an empty
  // "fileids".
  const Case cases[] = {
      {QZDraft::kNewStatus,
       [](QZDraft& d) {
         d.groupId = "mg01";
         d.content = "新动态";
         d.address = "三楼会议室";
         // Coordinates are sent as text with six decimals: 31.5 becomes "31.500000" and 121.25
         // becomes "121.250000".
         d.coordinate = {31.5, 121.25};
         d.uploadedImages()->assign({"f1", "f2"});
       },
       {{"group_id", "mg01"},
        {"status", "新动态"},
        {"lat", "31.500000"},
        {"long", "121.250000"},
        {"address", "三楼会议室"},
        {"fileids", "f1,f2"}}},
      {QZDraft::kNewStatusElsewhere, [](QZDraft& d) { d.content = "无群组"; },
       {{"status", "无群组"}, {"fileids", ""}}},
      {QZDraft::kForward,
       [](QZDraft& d) {
         d.content = "转发";
         // A forward binds the id of the forwarded post and "is_comment", and no "fileids" at all,
         // not even an empty one.
         d.forwardedStatusId = "s9";
       },
       {{"status", "转发"}, {"id", "s9"}, {"is_comment", "0"}}},
      {QZDraft::kComment,
       [](QZDraft& d) {
         d.content = "评论";
         d.commentForStatusId = "s9";
       },
       {{"comment", "评论"}, {"id", "s9"}, {"comment_ori", "0"}, {"fileids", ""}}},
      {QZDraft::kReply,
       [](QZDraft& d) {
         d.content = "回复";
         d.commentForStatusId = "s9";
         // A reply names both the post and the comment it answers; "cid" is the one parameter it
         // has beyond those of a comment.
         d.commentForCommentId = "c3";
         d.uploadedImages()->assign({"f7"});
       },
       {{"comment", "回复"}, {"id", "s9"}, {"cid", "c3"}, {"comment_ori", "0"}, {"fileids", "f7"}}},
      {0, [](QZDraft&) {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    auto draft = QZDraft::initWithType(c.type);
    c.fill(*draft);
    auto q = QZQuery::query();
    // Stands for the file left in the query by the last upload step, so the loop can see whether
    // binding removes it.
    q->setParameterFilePath("pic", "/tmp/last-step.jpg");
    QZServiceGroupStatusesActionHander::bindDraftToQuery(draft, q);
    EXPECT_EQ(q->genericParameters(), c.expected);
    // The types that send "fileids" must drop the file, because its id is in that list already and
    // the picture would otherwise go up twice. A forward and the unknown type 0 bind no "fileids"
    // and leave the file where it is.
    const bool keepsFile = c.type == QZDraft::kForward || c.type == 0;
    // A query without a file map counts as not keeping the file, so null is tested before the
    // lookup.
    EXPECT_EQ(q->fileDataParameters() && q->fileDataParameters()->count("pic"), keepsFile);
  }
}

}  // namespace
}  // namespace mbsocial

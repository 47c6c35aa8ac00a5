/*
 * Runs the direct message actions against the fake server and checks both the request sent and the
 * typed result handed back. A row of ActionCase joins an action path and a query maker with the
 * expected request and a check on the Completion; runCase carries it out. Query makers keep
 * request parameters and memo properties apart, because some actions take the thread id from one
 * and some from the other. The rows run in order on one server, with the reading rows placed
 * before those that post, quit or delete. The second test covers messages that carry a file and
 * therefore take the upload route.
 */
#include "SocialFixture.h"

#include "dazarur_common/Classes/Model/V2/QZDMMessage.h"
#include "dazarur_common/Classes/Model/V2/QZDMThread.h"
#include "dazarur_common/Classes/Model/V2/QZUser.h"
#include "dazarur_common/Classes/Services/Model/QZQuery.h"
#include "dazarur_common/Classes/Services/Model/QZServiceTableActionHander.h"

namespace mbsocial {
namespace {

using Threads = std::shared_ptr<std::vector<std::shared_ptr<QZDMThread>>>;
using Messages = std::shared_ptr<std::vector<std::shared_ptr<QZDMMessage>>>;
using Users = std::shared_ptr<std::vector<std::shared_ptr<QZUser>>>;
using DirectMessagesTestQueryMaker = std::function<std::shared_ptr<QZQuery>()>;

// Parameters "k=v&…", then memo properties.
DirectMessagesTestQueryMaker query(const std::string& parameters, const Value& properties = Value::object()) {
  // Captures copies, so the maker can run long after the arguments are gone, and builds a fresh
  // query on each call.
  return [parameters, properties] {
    auto q = QZQuery::queryWithParametersText(parameters);
    // Rows such as query("", {{"threadId", "t02"}}) have no parameters but still need a query to
    // carry the property, so a null result from the parser is replaced by an empty query.
    if (!q) q = QZQuery::query();
    // Properties are set beside the parameters, not merged into them. In the :deleteParticipant
    // row the parameter is userId=p08, while the t02 in the expected path comes from the threadId
    // property.
    for (auto it = properties.begin(); it != properties.end(); ++it) q->setPropertyForKey(*it, it.key());
    return q;
  };
}

// Reads the result as exactly type T; std::any does no conversions. The reference points into
// c.results, so it must not be used after the Completion is gone.
template <class T>
const T& as(const Completion& c) {
  static const T none{};
  // The pointer form of any_cast gives null on a wrong type instead of throwing, so the failure is
  // recorded with the name of the type actually held and a default value is returned.
  const T* v = std::any_cast<T>(&c.results);
  EXPECT_NE(v, nullptr) << c.results.type().name();
  return v ? *v : none;
}

// The result has to hold a real bool: an integer 1 or a JSON true would fail in as<bool>.
void expectFlag(const Completion& c, bool expected) { EXPECT_EQ(as<bool>(c), expected); }

size_t directMessagesTestCount(const QZServiceTableActionHander::ResultDictionary& d, const char* key) { return d.count(key); }

class DirectMessagesTest : public SocialTest {};

TEST_F(DirectMessagesTest, EveryActionByItsTable) {
  const ActionCase cases[] = {
      {"/dm/:threads", nullptr, "GET", 2, "direct_messages/threads.json",
       [](const Completion& c) {
         const auto& d = as<QZServiceTableActionHander::ResultDictionary>(c);
         ASSERT_EQ(directMessagesTestCount(d, "threads"), 1u);
         EXPECT_EQ(std::any_cast<Threads>(d.at("threads"))->size(), 2u);
         EXPECT_EQ(std::any_cast<int>(d.at("unreads")), 1);
         // The key must be missing altogether, not present with an empty list.
         EXPECT_EQ(directMessagesTestCount(d, "topThreads"), 0u);
       }},
      {"/dm/:topThreads", nullptr, "GET", 2, "direct_messages/threads_top.json",
       [](const Completion& c) {
         const auto& d = as<QZServiceTableActionHander::ResultDictionary>(c);
         ASSERT_EQ(directMessagesTestCount(d, "topThreads"), 1u);
         auto top = std::any_cast<Threads>(d.at("topThreads"));
         ASSERT_EQ(top->size(), 1u);
         EXPECT_EQ((*top)[0]->threadId, "t02");
         EXPECT_TRUE((*top)[0]->isTop);
         // The two threads of the plain list are split here: t02 under "topThreads" and the one
         // remaining under "threads". The unread count stays 1 in both answers.
         EXPECT_EQ(std::any_cast<Threads>(d.at("threads"))->size(), 1u);
         EXPECT_EQ(std::any_cast<int>(d.at("unreads")), 1);
       }},
      {"/dm/:threadById", query("threadId=t01"), "GET", 2, "direct_messages/thread/t01.json",
       [](const Completion& c) { EXPECT_EQ(as<std::shared_ptr<QZDMThread>>(c)->threadId, "t01"); }},
      {"/dm/:threadParticipants", query("", {{"threadId", "t02"}}), "GET", 2, "direct_messages/thread/t02.json",
       [](const Completion& c) {
         const auto& d = as<QZServiceTableActionHander::ResultDictionary>(c);
         EXPECT_TRUE(std::any_cast<bool>(d.at("isMyThread")));
         EXPECT_EQ(std::any_cast<std::shared_ptr<QZDMThread>>(d.at("thread"))->threadId, "t02");
         EXPECT_EQ(std::any_cast<Users>(d.at("user"))->size(), 3u);
       }},
      {"/dm/:threadMessages", query("threadId=t01&count=20&since_id=dm01", {{"threadId", "t01"}}), "GET", 2,
       "direct_messages/thread/t01/messages.json",
       [](const Completion& c) {
         const auto& list = as<Messages>(c);
         ASSERT_TRUE(list);
         // since_id=dm01 excludes that message itself, which leaves dm02 and dm03 although count
         // allows 20.
         ASSERT_EQ(list->size(), 2u);
         // Newest first, as the server pages them.
         EXPECT_EQ((*list)[0]->messageId, "dm03");
         EXPECT_EQ((*list)[1]->messageId, "dm02");
       }},
      {"/dm/:threadByIdNewMessage", query("text=晚上聚餐&send_email=false&thread=t01", {{"threadId", "t01"}}), "POST",
       1, "direct_messages/thread/t01/new_msg.json",
       [](const Completion& c) { EXPECT_EQ(as<std::shared_ptr<QZDMMessage>>(c)->message, "晚上聚餐"); }},
      {"/dm/:newMulti", query("text=你好&send_email=false&participants=p04"), "POST", 1,
       "direct_messages/new_multi.json",
       [](const Completion& c) { EXPECT_EQ(as<std::shared_ptr<QZDMMessage>>(c)->message, "你好"); }},
      {"/dm/:addParticipant", query("id=t02&participants=p08", {{"threadId", "t02"}}), "POST", 1,
       "direct_messages/thread/t02/add_participant.json",
       [](const Completion& c) { EXPECT_EQ(as<std::shared_ptr<QZDMThread>>(c)->threadId, "t02"); }},
      {"/dm/:deleteParticipant", query("userId=p08", {{"threadId", "t02"}}), "POST", 1,
       "direct_messages/kick_participant/t02.json", [](const Completion& c) { expectFlag(c, true); }},
      {"/dm/:updateSubject", query("threadId=t02&subject=发布群"), "POST", 1, "direct_messages/update_subject.json",
       [](const Completion& c) { expectFlag(c, true); }},
      {"/dm/:topThreadById", query("threadId=t01"), "POST", 1, "direct_messages/top_thread/t01.json",
       [](const Completion& c) { EXPECT_EQ(as<Value>(c)["result"], true); }},
      {"/dm/:cancelTopThreadById", query("threadId=t01"), "POST", 1, "direct_messages/cancel_top_thread/t01.json",
       [](const Completion& c) { EXPECT_EQ(as<Value>(c)["id"], "t01"); }},
      {"/dm/:quitThread", query("", {{"threadId", "t02"}}), "POST", 1, "direct_messages/quit_thread/t02.json",
       [](const Completion& c) { expectFlag(c, true); }},
      {"/dm/:deleteThreadById", query("threadId=t01"), "POST", 1, "direct_messages/delete_thread/t01.json",
       [](const Completion& c) { EXPECT_EQ(as<Value>(c)["id"], "t01"); }},
  };
  // Keep the order of the rows: t01 is read and written to before its deletion in the last row,
  // and t02 is left only after its participants and subject have been changed.
  for (const auto& c : cases) runCase(c);
  // These paths are expected to send nothing, which the empty method, the 0 and the empty server
  // path express. They still get a thread id, so a missing parameter is not the reason for the
  // silence.
  for (const char* path : {"/dm/:dm", "/dm/:newMessage", "/dm/:more", "/dm/:reply", "/dm/:sent",
                           "/dm/:threadByIdAddParticipant", "/dm/:threadsMore", "/dm/:threadsNew"})
    runCase({path, query("threadId=t01"), "", 0, "", nullptr});
}

TEST_F(DirectMessagesTest, AMessageWithAFileGoesAsOneUploadOnTheTransferQueue) {
  const std::string picture = appHome() + "/photo.jpg";
  // The file has to exist before the action runs, since the query carries just its path.
  ASSERT_TRUE(platform::Data::fromString("\xFF\xD8 not much of a picture").writeToFileAtomically(picture));
  auto withFile = [&](const std::string& parameters, const Value& properties) {
    // Copies by value, because the maker is called after withFile has returned and its reference
    // parameters have ended.
    return [=] {
      auto q = query(parameters, properties)();
      // The file is registered under "pic", the same name the server must find in the multipart
      // body.
      q->setParameterFilePath("pic", picture);
      return q;
    };
  };
  const ActionCase cases[] = {
      {"/dm/:newMulti", withFile("text=看图&send_email=false&participants=p03", {{"hasAttachments", true}}), "POST", 3,
       "direct_messages/upload.json",
       [](const Completion& c) { EXPECT_TRUE(as<std::shared_ptr<QZDMMessage>>(c)->hasPicture()); }},
      // The thread travels only as the parameter; the memo property is not used.
      {"/dm/:threadByIdNewMessage",
       withFile("text=再看&send_email=false&thread=t01", {{"hasAttachments", true}, {"threadId", "elsewhere"}}), "POST",
       3, "direct_messages/upload.json",
       [](const Completion& c) { EXPECT_EQ(as<std::shared_ptr<QZDMMessage>>(c)->message, "再看"); }},
  };
  for (const auto& c : cases) runCase(c);
  // The last upload belongs to the second row, so "thread" must be t01 from the parameter and not
  // "elsewhere" from the property.
  auto sent = microblog_->server().lastRequest("/snsapi/10109/direct_messages/upload.json");
  ASSERT_TRUE(sent);
  EXPECT_EQ(sent->files.count("pic"), 1u);
  EXPECT_EQ(sent->formValue("thread"), "t01");
  // No request may reach the plain message endpoints: text and picture travel together in one
  // upload, so the message is not posted a second time.
  EXPECT_EQ(microblog_->server().requestCount("/snsapi/10109/direct_messages/new_multi.json"), 0u);
  EXPECT_EQ(microblog_->server().requestCount("/snsapi/10109/direct_messages/thread/elsewhere/new_msg.json"), 0u);
}

}  // namespace
}  // namespace mbsocial

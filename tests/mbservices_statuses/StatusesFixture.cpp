/*
 * Connects a signed-in client to a fake microblog server whose next answers a test can script for
 * each action. A mutex guards the queues, shared by the test that fills them and the handler that
 * empties them. Requests with nothing queued go on to the statuses routes.
 */
#include "StatusesFixture.h"

#include "dazarur_common/Classes/Services/Model/QZDudizServicesContext.h"
#include "dazarur_common/Classes/Services/Model/QZDudizServicesImpl.h"
#include "dazarur_common/Classes/Services/Model/QZServiceActionDispatcher.h"
#include "foundation/QZConfigurationContext.h"
#include "support/FakeMicroblogStatusRoutes.h"

namespace mbstatuses {

void StatusesTest::SetUp() {
  MbNetTest::SetUp();
  // The shipped handlers only.
  QZServiceActionDispatcherTesting::clearServiceActionHandlerClasses();
  microblog_->addActionHandler([this](const FakeMicroblogServer::Action& a) -> std::optional<FakeServer::Response> {
    std::lock_guard guard(lock_);
    auto it = answers_.find(a.path);
    // A queued nullopt is removed and then returned, so it uses up one turn and has the same
    // result as an empty queue.
    if (it == answers_.end() || it->second.empty()) return std::nullopt;
    auto answer = it->second.front();
    it->second.pop_front();
    return answer;
  });
  platform::testing::FakeMicroblogStatusRoutes::install(*microblog_);
  signInAs("p01");
  // The same domain is built into communityPath, so requestsTo finds nothing if the two differ.
  QZDudizServicesContext::defaultContext()->getQZDudizServices()->setCurrentCommunityDomain(std::string("10109"));
}

void StatusesTest::answerNext(const std::string& action, std::optional<FakeServer::Response> answer) {
  std::lock_guard guard(lock_);
  answers_[action].push_back(std::move(answer));
}

std::shared_ptr<Completion> StatusesTest::invokeAndWait(const std::string& path, const std::shared_ptr<QZQuery>& query) {
  auto c = invoke(path, query);
  // A timeout after ten seconds is recorded as a failure, yet the completion is still returned.
  EXPECT_TRUE(runUntil([&] { return c->called; }, 10)) << path;
  return c;
}

std::vector<FakeServer::Request> StatusesTest::requestsTo(const std::string& action) const {
  return microblog_->server().requestsTo(communityPath(action));
}

void StatusesTest::writeMicroblogConfForFake() {
  writeConfiguration("<key>dazarur.pref.baseDatabaseUserVersion</key><integer>3</integer>");
  QZConfigurationContext::getCurrentConfigurationContext()->clearAllCachedConfigurations();
}

}  // namespace mbstatuses

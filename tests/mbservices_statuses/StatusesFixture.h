#pragma once
// The shipped handlers against the fake microblog server with its statuses
// routes, signed in as the first person of the data set, in the demo
// company's community; a test may answer the next requests of one action
// itself (failures, answers of the wrong shape).
#include "MbNetFixture.h"

#include <deque>
#include <map>
#include <mutex>

namespace mbstatuses {

using namespace mbnet;

class StatusesTest : public MbNetTest {
 protected:
  void SetUp() override;

  // The next request to the action (path after the company's domain) gets
  // this answer; nothing passes one on to the routes.
  void answerNext(const std::string& action, std::optional<FakeServer::Response> answer);
  // Invokes and waits for the completion (false when it never came).
  std::shared_ptr<Completion> invokeAndWait(const std::string& path, const std::shared_ptr<QZQuery>& query = nullptr);
  // The requests the fake received for an action under the community.
  std::vector<FakeServer::Request> requestsTo(const std::string& action) const;
  static std::string communityPath(const std::string& action) { return "/snsapi/10109/" + action; }
  // The shipped client configuration pointing at the fake, with the
  // database version the store needs, read afresh.
  void writeMicroblogConfForFake();

 private:
  std::mutex lock_;
  std::map<std::string, std::deque<std::optional<FakeServer::Response>>> answers_;
};

}  // namespace mbstatuses

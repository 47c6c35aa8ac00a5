/*
 * Lets a test put its own bytes in front of the fake server's normal answers and run one service
 * action at a time. answerWith fills overrides_, which the handler installed by SetUp consults
 * under the same mutex; a path not found there falls through to the directory routes. A test
 * counts the requests, runs call(), then passes the count to lastSent() to see what went out.
 */
#include "DirectoryFixture.h"

#include "dazarur_common/Classes/Services/Model/QZDudizServices.h"
#include "dazarur_common/Classes/Services/Model/QZDudizServicesContext.h"
#include "support/FakeMicroblogDirectoryRoutes.h"

namespace mbdirectory {

void DirectoryTest::SetUp() {
  mbnet::MbNetTest::SetUp();
  // Asked before the directory routes, so a test's bytes win.
  microblog_->addActionHandler(
      [this](const platform::testing::FakeMicroblogServer::Action& a) -> std::optional<FakeServer::Response> {
        std::lock_guard lock(mutex_);
        auto it = overrides_.find(a.path);
        if (it == overrides_.end()) return std::nullopt;
        return FakeServer::text(it->second.second, it->second.first, "application/json");
      });
  platform::testing::FakeMicroblogDirectoryRoutes::install(*microblog_);
  signInAs(kMe);
  QZDudizServicesContext::defaultContext()->getQZDudizServices()->setCurrentCommunityDomain(std::string(kCompany));
}

void DirectoryTest::answerWith(const std::string& path, int status, const std::string& body) {
  std::lock_guard lock(mutex_);
  overrides_[path] = {status, body};
}

void DirectoryTest::answerPublicWith(const std::string& method, const std::string& path, int status,
                                     const std::string& body) {
  microblog_->server().on(method, path, [status, body](const FakeServer::Request&) {
    return FakeServer::text(body, status, "application/json");
  });
}

std::shared_ptr<Completion> DirectoryTest::call(const std::string& action, const std::shared_ptr<QZQuery>& query) {
  auto c = invoke(action, query);
  if (!runUntil([&] { return c->called; })) return nullptr;
  return c;
}

std::optional<Sent> DirectoryTest::lastSent(size_t before) {
  auto all = microblog_->server().requests();
  // EXPECT records a wrong count but goes on: with two new requests the last one is still
  // returned, with none the method returns nothing.
  EXPECT_EQ(all.size(), before + 1) << "one request";
  if (all.size() <= before) return std::nullopt;
  const auto& r = all.back();
  Sent s{r.method, r.path, r.hasHeader("Authorization"), r.query.count("source") > 0, r.query, r.form};
  return s;
}

std::string DirectoryTest::communityPath(const std::string& suffix) {
  return std::string(platform::testing::FakeMicroblogServer::kBasePath) + "/" + kCompany + "/" + suffix;
}

std::string DirectoryTest::basePath(const std::string& suffix) {
  return std::string(platform::testing::FakeMicroblogServer::kBasePath) + "/" + suffix;
}

}  // namespace mbdirectory

/*
 * Runs whole service calls through the default context against local servers, from invocation to
 * the callback with parsed results. The cases cover signing, silent sign-in with cached
 * credentials, cancelling by sender, upload progress and the choice of servers that receive an
 * authorization. The fixture's invoke returns a record that the callback fills in, so a test pumps
 * until it is marked as called before reading the response. An emptied invoker list on the shared
 * executor shows that a call has been forgotten.
 */
#include "MbNetFixture.h"

#include "dazarur_common/Classes/Internal/Http/QZRequestDispatcher.h"
#include "dazarur_common/Classes/Internal/Http/QZRequestProgressMonitor.h"
#include "dazarur_common/Classes/Model/V2/QZStatus.h"
#include "dazarur_common/Classes/Model/V2/QZStatusParser.h"
#include "dazarur_common/Classes/Services/Model/QZDudizServicesContext.h"
#include "dazarur_common/Classes/Services/Model/QZDudizServicesImpl.h"
#include "dazarur_common/Classes/Services/Model/QZServiceActionExecutor.h"
#include "dazarur_common/Classes/Services/Model/QZServiceActionInvoker.h"
#include "dazarur_common/Classes/Services/Model/QZUserManager.h"
#include "dazarur_common/Classes/Internal/Http/QZXAuthAuthorization.h"
#include "dazarur_common/Classes/Internal/Http/QZAuthToken.h"
#include "dazarur_common/Classes/Internal/Http/QZResponseDiagnosis.h"
#include "platform/net/HttpRequest.h"

namespace mbnet {
namespace {

using Statuses = QZStatusParser::List<QZStatus>;

class ServicesTest : public MbNetTest {
 protected:
  std::shared_ptr<QZServiceActionExecutor> executor() {
    return QZDudizServicesContext::defaultContext()->serviceActionExecutor();
  }
  // The cast is unchecked and relies on the context holding a QZDudizServicesImpl.
  std::shared_ptr<QZDudizServicesImpl> services() {
    return std::static_pointer_cast<QZDudizServicesImpl>(QZDudizServicesContext::defaultContext()->getQZDudizServices());
  }
};

TEST_F(ServicesTest, ATimelinePageComesBackParsedOnMainThenTheInvokerIsForgotten) {
  signInAs("p02");
  // The domain becomes a path segment: the request below goes to "/snsapi/10109/statuses/..."
  // instead of "/snsapi/statuses/...".
  services()->setCurrentCommunityDomain(std::string("10109"));
  auto c = invoke("/statuses/:userTimelineByCursor", QZQuery::query()->setParameterIntValue("count", 20));
  EXPECT_EQ(executor()->invokers().size(), 1u);
  ASSERT_TRUE(runUntil([&] { return c->called; }));
  ASSERT_TRUE(c->response->isValidResponse());
  // The pointer form of any_cast gives null on a type mismatch instead of throwing. The list can
  // itself be empty of a value, hence the second check before it is dereferenced.
  const auto* statuses = std::any_cast<Statuses>(&c->results);
  ASSERT_NE(statuses, nullptr);
  ASSERT_TRUE(*statuses);
  ASSERT_EQ((*statuses)->size(), 20u);
  EXPECT_EQ((**statuses)[0]->statusId, "p02-s0");
  EXPECT_TRUE(executor()->invokers().empty());
  // The community URL: REST base, the domain, the suffix and the key.
  auto sent = microblog_->server().lastRequest("/snsapi/10109/statuses/user_timeline/cursor.json");
  ASSERT_TRUE(sent);
  EXPECT_EQ(sent->query.find("source")->second, kConsumerKey);
  EXPECT_EQ(sent->query.find("count")->second, "20");
  EXPECT_EQ(microblog_->refusedCount(), 0u);
}

// The two calls differ only in their count, which is enough to give them different fingerprints,
// so neither replaces the other while both are open.
TEST_F(ServicesTest, TwoConcurrentGetsOfOneActionBothComplete) {
  signInAs("p01");
  auto a = invoke("/statuses/:userTimeline", QZQuery::queryWithNameValue("count", "3"));
  auto b = invoke("/statuses/:userTimeline", QZQuery::queryWithNameValue("count", "5"));
  ASSERT_TRUE(runUntil([&] { return a->called && b->called; }));
  EXPECT_TRUE(a->response->isValidResponse());
  EXPECT_TRUE(b->response->isValidResponse());
  EXPECT_NE(a->request->fingerprint(), b->request->fingerprint());
}

// An action that starts no request is forgotten before invoke returns, and its callback does not
// run.
TEST_F(ServicesTest, NoOpAndCancelledInvocationsAreForgotten) {
  auto idle = invoke("/statuses/:doNothing");
  EXPECT_TRUE(executor()->invokers().empty());
  EXPECT_FALSE(idle->called);

  // The delay of 3 seconds keeps the GET open long enough to be cancelled, while the POST answers
  // after 0.3 seconds and can finish normally.
  plain_.on("GET", "/slow", [](const FakeServer::Request&) {
    FakeServer::Response r = FakeServer::text("late");
    r.delay = 3;
    return r;
  });
  plain_.on("POST", "/post", [](const FakeServer::Request&) {
    FakeServer::Response r = FakeServer::text("posted");
    r.delay = 0.3;
    return r;
  });
  auto sender = std::make_shared<RecordingSender>();
  auto other = std::make_shared<RecordingSender>();
  auto get = invoke("/statuses:get", nullptr, sender, plain_.baseURL() + "/slow");  // no such path: ignored
  EXPECT_FALSE(get->called);
  get = invoke("/statuses/:get", nullptr, sender, plain_.baseURL() + "/slow");
  auto post = invoke("/statuses/:post", nullptr, sender, plain_.baseURL() + "/post");
  // The query makes this URL differ from the first GET, while the same "/slow" route still answers
  // it.
  auto untouched = invoke("/statuses/:get", nullptr, other, plain_.baseURL() + "/slow?other");
  // All three requests must have reached the server first, so that the cancel meets requests
  // already under way.
  ASSERT_TRUE(plain_.waitForRequests(3));
  // Cancelling by sender stops the GET but lets the POST run to its answer. The invoker of the
  // other sender is not touched.
  QZServiceActionInvoker::cancelInvokersWithSender(sender);
  ASSERT_TRUE(runUntil([&] { return get->called && post->called; }));
  EXPECT_TRUE(get->response->isCancelled());
  EXPECT_FALSE(post->response->isCancelled());
  EXPECT_EQ(post->response->responseAsString(), "posted");
  EXPECT_FALSE(untouched->called);
  EXPECT_EQ(executor()->invokers().size(), 1u);
  // A null sender matches nothing, so the remaining invoker stays.
  QZServiceActionInvoker::cancelInvokersWithSender(nullptr);
  EXPECT_EQ(executor()->invokers().size(), 1u);
}

// The server holds its answer for 1.6 seconds, which leaves room for at least one progress report
// at about one a second.
TEST_F(ServicesTest, TransferProgressReachesTheSender) {
  plain_.on("POST", "/upload", [](const FakeServer::Request&) {
    FakeServer::Response r = FakeServer::text("stored");
    r.delay = 1.6;
    return r;
  });
  const std::string file = appHome() + "/big.bin";
  ASSERT_TRUE(platform::Data::fromString(std::string(256 * 1024, 'x')).writeToFileAtomically(file));
  auto sender = std::make_shared<RecordingSender>();
  auto c = invoke("/statuses/:transfer", QZQuery::query()->setParameterFilePath("file", file), sender,
                  plain_.baseURL() + "/upload");
  // The longer limit of 10 allows for the upload as well as the delayed answer.
  ASSERT_TRUE(runUntil([&] { return c->called; }, 10));
  EXPECT_TRUE(c->response->isValidResponse());
  ASSERT_FALSE(sender->reports.empty());
  EXPECT_LE(sender->reports.size(), 3u);  // about once a second
  EXPECT_GT(sender->reports.back()->maxBytes(), 0);
  EXPECT_TRUE(plain_.lastRequest("/upload")->files.count("file"));
}

// There is no token at the start, only cached credentials. The community request waits while a
// sign-in fetches a token, and then runs with it, so the caller sees a single successful
// completion.
TEST_F(ServicesTest, ASilentSignInRunsTheHeldCommunityRequest) {
  QZManagerContext::globalManagerContext().userManager().setVerifyCache(
      {{"eid", "10109"}, {"userName", "ZhangSan"}, {"password", "123456"}});
  services()->setCurrentCommunityDomain(std::string("10109"));
  auto c = invoke("/statuses/:userTimelineByCursor");
  ASSERT_TRUE(runUntil([&] { return c->called; }));
  EXPECT_TRUE(c->response->isValidResponse());
  EXPECT_EQ(microblog_->issuedTokenCount(), 1u);
  auto signIn = microblog_->server().lastRequest("/snsapi/oauth/access_token");
  ASSERT_TRUE(signIn);
  // The cached name "ZhangSan" is sent in lower case.
  EXPECT_EQ(signIn->formValue("x_auth_username"), "zhangsan");
  // The sign-in request is what obtains the token, so its own header cannot carry one yet.
  EXPECT_EQ(signIn->header("Authorization").find("oauth_token="), std::string::npos);
  auto token = QZManagerContext::globalManagerContext().userManager().accessToken();
  ASSERT_TRUE(token && token->isValid());
  // The sign-in's own push registration may still be on its way.
  EXPECT_TRUE(runUntil([&] { return executor()->invokers().empty(); }));
}

// Covers an empty cache, a wrong password and a null user name. In each case the waiting request
// completes with a failure and without results.
TEST_F(ServicesTest, AFailedSilentSignInCompletesOnceWithFailure) {
  struct Case {
    Value cache;
  };
  const Case cases[] = {{Value::object()},
                        {{{"userName", "zhangsan"}, {"password", "wrong"}}},
                        {{{"userName", nullptr}, {"password", "123456"}}}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.cache.dump());
    QZManagerContext::globalManagerContext().userManager().setVerifyCache(k.cache);
    auto c = invoke("/statuses/:userTimelineByCursor");
    ASSERT_TRUE(runUntil([&] { return c->called; }));
    // Pumps a little longer so that a second completion, if there were one, would show up in the
    // call count.
    runFor(0.05);
    EXPECT_EQ(c->calls, 1);
    EXPECT_FALSE(c->response->isValidResponse());
    EXPECT_FALSE(c->results.has_value());
    EXPECT_TRUE(executor()->invokers().empty());
  }
  // The held request must not go out after a failed sign-in, not even unsigned.
  EXPECT_EQ(microblog_->server().requestCount("/snsapi/statuses/user_timeline/cursor.json"), 0u);
}

// With "accessToken" removed from the list, the sign-in invocation is refused by routing. The
// failure is therefore reported before invoke returns, and the checks below need no pumping.
TEST_F(ServicesTest, ASignInThatCannotBeRoutedFailsAtOnce) {
  std::string paths = shippedActionPaths();
  const std::string auth = "<string>accessToken</string>";
  // If the entry were not in the list, find would give npos and erase would throw, so a changed
  // list cannot go unnoticed here.
  paths.erase(paths.find(auth), auth.size());
  shipResources(paths);
  QZManagerContext::globalManagerContext().userManager().setVerifyCache(
      {{"userName", "zhangsan"}, {"password", "123456"}});
  auto c = invoke("/statuses/:userTimelineByCursor");
  EXPECT_TRUE(c->called);
  EXPECT_FALSE(c->response->isValidResponse());
  EXPECT_TRUE(executor()->invokers().empty());
}

// Both requests are made while signed in, and only the one to the microblog server carries the
// header.
TEST_F(ServicesTest, TheAuthorizationGoesOnlyToTheConfiguredServer) {
  signInAs("p01");
  plain_.on("GET", "/elsewhere", [](const FakeServer::Request&) { return FakeServer::text("x"); });
  auto away = invoke("/statuses/:get", nullptr, nullptr, plain_.baseURL() + "/elsewhere");
  auto home = invoke("/statuses/:userTimeline");
  ASSERT_TRUE(runUntil([&] { return away->called && home->called; }));
  EXPECT_FALSE(plain_.lastRequest("/elsewhere")->hasHeader("Authorization"));
  EXPECT_TRUE(microblog_->server().lastRequest("/snsapi/statuses/user_timeline.json")->hasHeader("Authorization"));
  EXPECT_TRUE(home->response->isValidResponse());
  EXPECT_TRUE(services()->isServerURL(microblog_->baseURL() + "/x"));
  // The same host and port under https is not the configured server, and neither is a URL that
  // merely contains the base URL further along.
  EXPECT_FALSE(services()->isServerURL(std::string("https://127.0.0.1:") + std::to_string(microblog_->server().port())));
  EXPECT_FALSE(services()->isServerURL(std::string("http://evil.example/") + microblog_->baseURL()));
}

TEST_F(ServicesTest, ABadSignatureIsRefusedWith401) {
  auto [key, secret] = microblog_->issueTokenFor("p03");
  // The key is a real one but the secret has an extra character, so the server knows the token and
  // finds that the signature does not match.
  QZDudizServicesContext::defaultContext()->updateAuthorization(
      QZXAuthAuthorization::initWithAccessTokenSecret(key, secret + "x"));
  auto c = invoke("/statuses/:userTimeline");
  ASSERT_TRUE(runUntil([&] { return c->called; }));
  EXPECT_EQ(c->response->statusCode(), 401);
  // A refusal has to arrive as an ordinary answer with its status, not as a cancelled request.
  EXPECT_FALSE(c->response->isCancelled());
  EXPECT_EQ(c->response->responseDiagnosis()->getCauseDescription(),
            "401:Authentication credentials were missing or incorrect.");
}

}  // namespace
}  // namespace mbnet

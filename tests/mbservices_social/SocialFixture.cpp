/*
 * Invokes one service action at a time against a fake microblog server and judges it from three
 * sides: the dispatcher queue that took the request, the request the server recorded, and the
 * completion the caller got. SetUp runs the base fixture before it adds routes to microblog_,
 * signs in and sets the community domain; runCase builds its expected URL from that same domain.
 * The verb and check of a case choose between three courses: nothing sent, sent and answered, or
 * sent without telling the caller.
 */
#include "SocialFixture.h"

#include "dazarur_common/Classes/Internal/Http/QZRequestDispatcher.h"
#include "dazarur_common/Classes/Internal/Http/QZRequestQueue.h"
#include "dazarur_common/Classes/Internal/Http/QZRequestReceiveQueue.h"
#include "dazarur_common/Classes/Internal/Http/QZRequestSendQueue.h"
#include "dazarur_common/Classes/Internal/Http/QZRequestTransferQueue.h"
#include "dazarur_common/Classes/Services/Model/QZDudizServices.h"
#include "dazarur_common/Classes/Services/Model/QZDudizServicesContext.h"
#include "support/FakeMicroblogSocialRoutes.h"

namespace mbsocial {

void SocialTest::SetUp() {
  MbNetTest::SetUp();
  platform::testing::addMicroblogSocialRoutes(*microblog_);
  signInAs("p01");
  QZDudizServicesContext::defaultContext()->getQZDudizServices()->setCurrentCommunityDomain(std::string(kDomain));
}

unsigned SocialTest::queueHolding(const std::string& path) {
  auto dispatcher = QZRequestDispatcher::globalRequestDispatcher();
  const std::pair<unsigned, const QZRequestQueue*> queues[] = {
      {QZRequestDispatcher::kSendType, dispatcher->sendQueue().get()},
      {QZRequestDispatcher::kReceiveType, dispatcher->receiveQueue().get()},
      {QZRequestDispatcher::kTransferType, dispatcher->transferQueue().get()}};
  // Pending requests are searched as well as running ones, so a wrapper is found whether or not
  // its transfer has started.
  for (const auto& [type, queue] : queues)
    for (const auto* list : {&queue->runningRequests(), &queue->pendingRequests()})
      for (const auto& w : *list)
        if (w->url() && w->url()->find(path) != std::string::npos) return type;
  return 0;
}

void SocialTest::runCase(const ActionCase& c) {
  SCOPED_TRACE(c.actionPath);
  const std::string path = "/snsapi/" + std::string(kDomain) + "/" + c.suffix;
  // Counted before the action so that requests already recorded, for instance by earlier cases,
  // don't count against a service that sends nothing.
  const size_t before = microblog_->server().requestCount();
  auto done = invoke(c.actionPath, c.query ? c.query() : nullptr);
  if (c.verb.empty()) {
    mbnet::runFor(0.2);
    EXPECT_EQ(microblog_->server().requestCount(), before);
    EXPECT_FALSE(done->called);
    return;
  }
  // Asked straight after invoke, before the waits below give the request time to leave its queue.
  // The "?" ties the match to the end of the path, so a longer path that merely begins the same
  // way isn't taken for this one.
  EXPECT_EQ(queueHolding(path + "?"), c.queue);
  if (c.check) {
    ASSERT_TRUE(mbnet::runUntil([&] { return done->called; }));
  } else {
    // With no completion to wait for, the end of the request is seen from outside: the server has
    // it and no queue holds it any more. The short run afterwards gives a stray completion time to
    // show up.
    ASSERT_TRUE(mbnet::runUntil([&] { return microblog_->server().requestCount(path) > 0 && queueHolding(path) == 0; }));
    mbnet::runFor(0.1);
    EXPECT_FALSE(done->called);
  }
  auto sent = microblog_->server().lastRequest(path);
  ASSERT_TRUE(sent) << path;
  EXPECT_EQ(sent->method, c.verb);
  EXPECT_NE(sent->header("Authorization").find("oauth_token="), std::string::npos);
  EXPECT_EQ(microblog_->refusedCount(), 0u);
  if (c.check) {
    EXPECT_EQ(done->calls, 1);
    c.check(*done);
  }
}

}  // namespace mbsocial

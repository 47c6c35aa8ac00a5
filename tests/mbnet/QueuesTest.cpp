/*
 * Drives the dispatcher's three queues against a loopback server and checks their limits,
 * duplicates, cancelling, callbacks and progress. Tests build wrappers, mostly with `make`, and
 * dispatch them by type: 1 is the send queue, 2 the receive queue, 3 the transfer queue. They then
 * turn the run loop until the expected events are in. Delegate calls and the completion blocks set
 * by `make` write into one recorder, so their relative order can be compared. A delayed answer
 * keeps requests running while a test adds duplicates or cancels.
 */
#include "MbNetFixture.h"

#include "dazarur_common/Classes/Internal/Http/QZRequestDispatcher.h"
#include "dazarur_common/Classes/Internal/Http/QZRequestMethod.h"
#include "dazarur_common/Classes/Internal/Http/QZRequestProgressMonitor.h"
#include "dazarur_common/Classes/Internal/Http/QZRequestReceiveQueue.h"
#include "dazarur_common/Classes/Internal/Http/QZRequestSendQueue.h"
#include "dazarur_common/Classes/Internal/Http/QZRequestTransferQueue.h"
#include "foundation/NSString+QZ_Additions.h"
#include "platform/net/NetworkQueue.h"
#include "platform/net/Reachability.h"

#include <atomic>
#include <thread>

namespace mbnet {
namespace {

// Keeps every report in order, as text.
class QueuesTestRecorder : public QZRequestWrapperDelegate {
 public:
  // The reason is looked up in the error's user info. Without an error or a reason the event still
  // ends in a space.
  void didDropRequestWrapperError(const Wrapper& w, const std::optional<platform::Error>& e) override {
    std::string reason;
    if (e)
      if (const Value* r = platform::find(e->userInfo, "reason")) reason = r->get<std::string>();
    events.push_back("drop " + name(w) + " " + reason);
  }
  void requestWrapperRequestDidStart(const Wrapper& w, const Request&) override { events.push_back("start " + name(w)); }
  void requestWrapperRequestDidRecieveResponseHeaders(const Wrapper& w, const Request&,
                                                      const std::map<std::string, std::string>&) override {
    events.push_back("headers " + name(w));
  }
  void requestWrapperRequestProgressMonitor(const Wrapper& w, const Request&,
                                            const std::shared_ptr<QZRequestProgressMonitor>&) override {
    events.push_back("progress " + name(w));
  }
  void requestWrapperResponseWrapperRequestDidFinish(const Wrapper& w, const std::shared_ptr<QZResponseWrapper>&,
                                                     const Request&) override {
    events.push_back("finish " + name(w));
  }
  // Takes what follows the last slash, so a URL ending in "/t2" gives "t2". Without a slash
  // `rfind` gives npos, and adding 1 wraps to 0, which keeps the whole text. A null URL gives an
  // empty name.
  static std::string name(const Wrapper& w) {
    std::string url = w->url().value_or("");
    return url.substr(url.rfind('/') + 1);
  }
  // Matches the start of an event only. "finish tag" therefore also counts "finish tagdrop", and
  // tests with such names have to check the longer one as well.
  size_t count(const std::string& prefix) const {
    return std::count_if(events.begin(), events.end(), [&](const std::string& e) { return e.rfind(prefix, 0) == 0; });
  }
  std::vector<std::string> events;
};

class QueuesTest : public MbNetTest {
 protected:
  void SetUp() override {
    MbNetTest::SetUp();
    recorder_ = std::make_shared<QueuesTestRecorder>();
    // `delay_` is read when a request arrives, not here, so a test can set it after `SetUp` has
    // run.
    plain_.setFallback([this](const FakeServer::Request& r) {
      FakeServer::Response answer = FakeServer::text(r.path);
      answer.delay = delay_;
      return answer;
    });
  }
  // `completions` is kept as a plain pointer inside the block, so the vector must outlive the
  // request. The block also uses the fixture's recorder.
  std::shared_ptr<QZRequestWrapper> make(const std::string& path, const std::shared_ptr<QZRequestMethod>& method,
                                         std::vector<std::string>* completions = nullptr) {
    auto w = QZRequestWrapper::initWithDelegateUrlMethodParametersRequestHeadersIdentifier(
        recorder_, plain_.baseURL() + path, method, {}, {}, 0);
    w->setDidCompleteBlock([this, completions](const std::shared_ptr<QZRequestWrapper>& w,
                                               const std::shared_ptr<QZResponseWrapper>& r, bool failed) {
      recorder_->events.push_back(std::string(failed ? "failed " : "complete ") + QueuesTestRecorder::name(w));
      if (completions) completions->push_back(QueuesTestRecorder::name(w));
    });
    return w;
  }
  std::shared_ptr<QZRequestDispatcher> dispatcher() { return QZRequestDispatcher::globalRequestDispatcher(); }

  std::shared_ptr<QueuesTestRecorder> recorder_;
  double delay_ = 0;
};

TEST_F(QueuesTest, Limits) {
  EXPECT_EQ(dispatcher()->sendQueue()->maxConcurrencyCount(), 3);
  EXPECT_EQ(dispatcher()->receiveQueue()->maxConcurrencyCount(), 5);
  EXPECT_EQ(dispatcher()->transferQueue()->maxConcurrencyCount(), 2);
  EXPECT_EQ(dispatcher()->receiveQueue()->requestQueue()->maxConcurrentOperationCount(), 5);
  // On a mobile network the transfer queue's own limit falls from 2 to 1 at once. The network
  // queue beneath it keeps 2 until `shouldChangeMaxConcurrentCount` passes the new limit on.
  platform::net::testing::setNetworkStatus(platform::net::ReachableViaWWAN);
  EXPECT_EQ(dispatcher()->transferQueue()->maxConcurrencyCount(), 1);
  EXPECT_EQ(dispatcher()->transferQueue()->requestQueue()->maxConcurrentOperationCount(), 2);
  dispatcher()->transferQueue()->shouldChangeMaxConcurrentCount();
  EXPECT_EQ(dispatcher()->transferQueue()->requestQueue()->maxConcurrentOperationCount(), 1);
  // The status is set through a free function and not on a fixture member, so the test puts it
  // back itself.
  platform::net::testing::setNetworkStatus(platform::net::ReachableViaWiFi);
}

TEST_F(QueuesTest, CallbacksComeInOrderAndOtherTypesAreIgnored) {
  dispatcher()->dispatchType(make("/one", QZRequestMethod::GET()), 2);
  ASSERT_TRUE(runUntil([&] { return recorder_->count("finish") == 1; }));
  // The completion block runs before the delegate hears the finish. Tests that wait for "finish"
  // can rely on the completion having run.
  EXPECT_EQ(recorder_->events, (std::vector<std::string>{"start one", "headers one", "complete one", "finish one"}));
  // Only types 1 to 3 name a queue. Types 0 and 4 send nothing to the server.
  for (unsigned type : {0u, 4u}) dispatcher()->dispatchType(make("/ignored", QZRequestMethod::GET()), type);
  auto nil = QZRequestWrapper::initWithDelegateUrlMethodParametersRequestHeadersIdentifier(
      recorder_, std::nullopt, QZRequestMethod::GET(), {}, {}, 0);
  for (unsigned type : {1u, 2u, 3u}) dispatcher()->dispatchType(nil, type);
  runFor(0.1);
  // The two spaces are right: the wrapper has no URL, so the name between them is empty. One drop
  // is expected from each of the three queues.
  EXPECT_EQ(recorder_->count("drop  The request url can not be nil."), 3u);
  EXPECT_EQ(plain_.requestCount("/ignored"), 0u);
}

TEST_F(QueuesTest, AFinishedRequestLetsGoOfItsCallbacksEvenWhenItsCompletionKeepsIt) {
  // A caller that keeps the wrapper it is handed would otherwise hold its
  // own completion, and what the completion holds, for ever.
  struct Caller {
    std::shared_ptr<QZRequestWrapper> kept;
  };
  for (unsigned type : {1u, 2u, 3u}) {
    auto caller = std::make_shared<Caller>();
    std::weak_ptr<Caller> gone = caller;
    auto w = make("/kept" + std::to_string(type), type == 1 ? QZRequestMethod::POST() : QZRequestMethod::GET());
    // Both blocks hold the caller, and the completion makes the caller hold the wrapper. That
    // closes a ring of shared pointers which opens only when the wrapper lets go of both blocks.
    w->setConfigBlock([caller](const std::shared_ptr<QZRequestWrapper>&, const std::shared_ptr<platform::net::HttpRequest>&) {});
    w->setDidCompleteBlock([caller](const std::shared_ptr<QZRequestWrapper>& w, const std::shared_ptr<QZResponseWrapper>&,
                                    bool) { caller->kept = w; });
    dispatcher()->dispatchType(w, type);
    // The test gives up its own references, so from here on only the request and its blocks can
    // keep the caller alive.
    w.reset();
    caller.reset();
    ASSERT_TRUE(runUntil([&] { return recorder_->count("finish kept" + std::to_string(type)) == 1; })) << type;
    EXPECT_TRUE(gone.expired()) << type;
  }
}

TEST_F(QueuesTest, DuplicatesPerQueue) {
  // The delay keeps the first request running while its duplicate is dispatched.
  delay_ = 0.3;
  // Receive: a running duplicate is dropped.
  dispatcher()->dispatchType(make("/r", QZRequestMethod::GET()), 2);
  dispatcher()->dispatchType(make("/r", QZRequestMethod::GET()), 2);
  // The run loop has not turned since the dispatch, so the drop is reported from within
  // `dispatchType` itself.
  EXPECT_EQ(recorder_->count("drop r There is exists same fingerpint in the runing requests list."), 1u);
  // Send: the duplicate waits and, the only one waiting, starts at the next finish.
  dispatcher()->dispatchType(make("/s", QZRequestMethod::POST()), 1);
  dispatcher()->dispatchType(make("/s", QZRequestMethod::POST()), 1);
  // The send queue has room for three, so it is the equal fingerprint and not the limit that makes
  // the second request wait.
  EXPECT_EQ(dispatcher()->sendQueue()->pendingRequests().size(), 1u);
  ASSERT_TRUE(runUntil([&] { return recorder_->count("complete s") == 2; }));
  EXPECT_EQ(recorder_->count("drop s"), 0u);
  // Transfer (one at a time): a waiting duplicate is raised and goes first.
  platform::net::testing::setNetworkStatus(platform::net::ReachableViaWWAN);
  // Applies the mobile limit of 1 to the network queue, so that "/t0" runs and the other transfers
  // have to wait.
  dispatcher()->transferQueue()->shouldChangeMaxConcurrentCount();
  std::vector<std::string> order;
  for (const char* p : {"/t0", "/t1", "/t2"}) dispatcher()->dispatchType(make(p, QZRequestMethod::GET(), &order), 3);
  // This second "/t2" is dropped, but it raises the waiting one to priority 5. The order changes
  // from t0, t1, t2 to t0, t2, t1.
  dispatcher()->dispatchType(make("/t2", QZRequestMethod::GET(), &order), 3);
  EXPECT_EQ(recorder_->count("drop t2 There is exists same fingerpint in the pending or runing requests."), 1u);
  EXPECT_EQ(dispatcher()->transferQueue()->pendingRequests().back()->priority(), 5);
  // Four transfers were dispatched but three complete, since a dropped duplicate does not run its
  // completion block. One at a time with 0.3 seconds each takes about a second, well within the
  // limit of 10.
  ASSERT_TRUE(runUntil([&] { return order.size() == 3; }, 10));
  EXPECT_EQ(order, (std::vector<std::string>{"t0", "t2", "t1"}));
  platform::net::testing::setNetworkStatus(platform::net::ReachableViaWiFi);
}

TEST_F(QueuesTest, TheSendQueueHoldsBackEveryRunningFingerprint) {
  delay_ = 0.3;
  auto queue = dispatcher()->sendQueue();
  dispatcher()->dispatchType(make("/a", QZRequestMethod::POST()), 1);
  dispatcher()->dispatchType(make("/b", QZRequestMethod::POST()), 1);
  // "/a" and "/b" take two of the three slots. The third stays free, yet all three newcomers wait,
  // because each has the fingerprint of a running request.
  for (const char* p : {"/a", "/a", "/b"}) dispatcher()->dispatchType(make(p, QZRequestMethod::POST()), 1);
  EXPECT_EQ(queue->pendingRequests().size(), 3u);
  // Two running and three waiting requests make five completions, so none of those held back is
  // lost.
  ASSERT_TRUE(runUntil([&] { return recorder_->count("complete") == 5; }, 10));
  EXPECT_TRUE(queue->pendingRequests().empty());
}

TEST_F(QueuesTest, CancelTables) {
  // Two seconds are long enough for all four requests to be still running when they are cancelled.
  delay_ = 2;
  auto d = dispatcher();
  struct Case {
    std::string name;
    std::function<void(const std::shared_ptr<QZRequestWrapper>&)> prepare;
    std::function<void()> cancel;
    bool finishHeard;
  };
  auto w1 = make("/tag", QZRequestMethod::GET());
  w1->setTag(901);
  auto w2 = make("/tagdrop", QZRequestMethod::GET());
  w2->setTag(902);
  auto w3 = make("/ident", QZRequestMethod::POST());
  w3->setAPIIdentifier(4242);
  auto w4 = make("/bykey", QZRequestMethod::GET());
  d->dispatchType(w1, 2);
  d->dispatchType(w2, 2);
  d->dispatchType(w3, 1);
  d->dispatchType(w4, 3);
  // Waits until the server has seen all four, so the cancels meet running requests and not ones
  // that have yet to start.
  ASSERT_TRUE(plain_.waitForRequests(4));
  d->cancelTransferingRequestWithURLPrefix("");  // nothing
  // The last argument decides about the delegate: with false it still hears the finish, with true
  // it is let go and hears nothing more.
  d->cancelReceiveRequestWithTagMaskDropDelegate(901, 2, false);
  d->cancelReceiveRequestWithTagMaskDropDelegate(902, 2, true);
  d->cancelRequestsWithAPIIdentifier(4242);
  // Transfers are found by the MD5 digest of their URL, not by the URL itself. The full digest is
  // the longest prefix that can match.
  d->cancelTransferingRequestWithURLPrefix(NSString_QZ_Additions::MD5DigestKey(*w4->url()));
  // All four completion blocks run as failed, even where the delegate was dropped, because the
  // block does not depend on the delegate.
  ASSERT_TRUE(runUntil([&] { return recorder_->count("failed") == 4; }));
  EXPECT_EQ(recorder_->count("finish tag"), 1u);  // its delegate stayed
  EXPECT_EQ(recorder_->count("finish tagdrop"), 0u);
  EXPECT_EQ(recorder_->count("finish ident"), 0u);
  EXPECT_EQ(recorder_->count("finish bykey"), 0u);
  EXPECT_TRUE(d->receiveQueue()->runningRequests().empty());
}

TEST_F(QueuesTest, PendingTransfersVanishSilentlyAndForceDecidesForDelegates) {
  delay_ = 1;
  platform::net::testing::setNetworkStatus(platform::net::ReachableViaWWAN);
  auto d = dispatcher();
  auto running = make("/running", QZRequestMethod::GET());
  auto waiting = make("/waiting", QZRequestMethod::GET());
  d->dispatchType(running, 3);
  d->dispatchType(waiting, 3);
  ASSERT_EQ(d->transferQueue()->pendingRequests().size(), 1u);
  // Without force nothing changes: the waiting transfer stays in line and the running one keeps
  // its delegate.
  d->cancelRequestsWithDelegateForce(recorder_, false);
  EXPECT_EQ(d->transferQueue()->pendingRequests().size(), 1u);
  EXPECT_EQ(running->delegate(), recorder_);
  // With force the waiting transfer is taken out of the line, and the running one is cancelled and
  // completes as failed.
  d->cancelRequestsWithDelegateForce(recorder_, true);
  EXPECT_TRUE(d->transferQueue()->pendingRequests().empty());
  ASSERT_TRUE(runUntil([&] { return recorder_->count("failed running") == 1; }));
  runFor(0.1);
  EXPECT_EQ(recorder_->count("waiting"), 0u);
  // The waiting transfer was removed before it got a slot, so the server never saw it.
  EXPECT_EQ(plain_.requestCount("/waiting"), 0u);
  d->removeAllRequests();  // idle: nothing happens
  platform::net::testing::setNetworkStatus(platform::net::ReachableViaWiFi);
}

TEST_F(QueuesTest, RemovingAllRequestsStartsNoneOfThoseThatWait) {
  delay_ = 1;
  auto d = dispatcher();
  std::vector<std::shared_ptr<QZRequestWrapper>> wrappers;
  for (int i = 0; i < 8; ++i) {
    wrappers.push_back(make("/w" + std::to_string(i), QZRequestMethod::GET()));
    d->dispatchType(wrappers.back(), 2);
  }
  // With eight requests and a limit of five, five reach the server and three wait.
  ASSERT_TRUE(plain_.waitForRequests(5));
  std::vector<std::shared_ptr<platform::net::HttpRequest>> waiting;
  // Waiting receive requests already sit in the network queue as operations, so they are told
  // apart by not executing yet.
  for (const auto& r : d->receiveQueue()->requestQueue()->operations())
    if (!r->isExecuting()) waiting.push_back(r);
  ASSERT_EQ(waiting.size(), 3u);
  int completions = 0;
  bool waitingOneStarted = false;
  // Replaces the blocks set by `make`. Each completion looks whether a waiting request has
  // started, because cancelling a running one frees a slot that the next could take.
  for (const auto& w : wrappers)
    w->setDidCompleteBlock([&](const auto&, const auto&, bool) {
      ++completions;
      for (const auto& r : waiting) waitingOneStarted |= r->isExecuting();
    });
  d->removeAllRequestsInReceiveQueue();
  // The three that never started complete too. The blocks refer to local variables, so the test
  // must not end before all eight have run.
  ASSERT_TRUE(runUntil([&] { return completions == 8; }));
  // Gives a late start time to show up before the counts are checked.
  runFor(0.2);
  EXPECT_FALSE(waitingOneStarted);
  EXPECT_EQ(plain_.requestCount(), 5u);
}

TEST_F(QueuesTest, FiftyReceiveRequestsRunAtMostFiveAtATime) {
  std::atomic<int> now{0}, peak{0};
  // Takes the place of the fallback from `SetUp`. Handlers can overlap, so the counters are
  // atomic.
  plain_.setFallback([&](const FakeServer::Request& r) {
    const int n = ++now;
    int seen = peak.load();
    // Raises the peak only if `n` is higher. When the exchange fails, `seen` is reloaded: with n
    // at 4 and a peak that another handler has just set to 5, the loop ends and 5 stays.
    while (n > seen && !peak.compare_exchange_weak(seen, n)) {
    }
    // Holds each request for 40 milliseconds so that they overlap. Fifty requests, five at a time,
    // make ten rounds or about 0.4 seconds.
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
    --now;
    return FakeServer::text(r.path);
  });
  for (int i = 0; i < 50; ++i) dispatcher()->dispatchType(make("/n" + std::to_string(i), QZRequestMethod::GET()), 2);
  ASSERT_TRUE(runUntil([&] { return recorder_->count("complete") == 50; }, 20));
  EXPECT_LE(peak.load(), 5);
  // At least two must overlap, or a queue that runs one at a time would pass as well. A full five
  // is not demanded, since that depends on timing.
  EXPECT_GE(peak.load(), 2);
}

TEST_F(QueuesTest, TransferProgressIsReportedAboutOnceASecond) {
  // An answer after 2.2 seconds leaves room for about two reports at one a second. The bounds of 1
  // and 3 below allow for timer drift.
  delay_ = 2.2;
  // Built by hand because `make` takes no parameters. There is no completion block, so the test
  // waits for the delegate's finish.
  auto w = QZRequestWrapper::initWithDelegateUrlMethodParametersRequestHeadersIdentifier(
      recorder_, plain_.baseURL() + "/up", QZRequestMethod::POST(),
      {QZRequestParameter::initWithNameFileData("f", platform::Data::fromString(std::string(64 * 1024, 'b')))}, {}, 0);
  dispatcher()->dispatchType(w, 3);
  ASSERT_TRUE(runUntil([&] { return recorder_->count("finish") == 1; }, 10));
  EXPECT_GE(recorder_->count("progress up"), 1u);
  EXPECT_LE(recorder_->count("progress up"), 3u);
  EXPECT_EQ(w->progressMonitor()->maxBytes(), 64 * 1024);
  // The estimate leaves the multipart framing out: the count never passes it.
  EXPECT_LE(w->progressMonitor()->currentBytes(), w->progressMonitor()->maxBytes());
}

}  // namespace
}  // namespace mbnet

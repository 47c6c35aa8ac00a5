/*
 * Builds the surroundings of the network tests: a fake microblog server that knows the test's
 * consumer key, a plain server for other addresses, and resource files that point the module at
 * the first of them. A test handler is registered in place of the real service handlers; its
 * services send requests through the invoker they are given and report back to it. A test starts a
 * service with invoke and reads the outcome from the Completion it gets back. SetUp has to start
 * the servers before the configuration is written, because their address goes into it.
 */
#include "MbNetFixture.h"

#include "dazarur_common/Classes/Internal/Http/QZAuthToken.h"
#include "dazarur_common/Classes/Internal/Http/QZXAuthAuthorization.h"
#include "dazarur_common/Classes/Model/V2/QZStatusParser.h"
#include "dazarur_common/Classes/Services/Model/QZDudizServicesContext.h"
#include "dazarur_common/Classes/Services/Model/QZQuery.h"
#include "dazarur_common/Classes/Services/Model/QZServiceActionDispatcher.h"
#include "dazarur_common/Classes/Services/Model/QZServiceActionInvoker.h"
#include "dazarur_common/Classes/Services/Model/QZUserManager.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Testing.h"
#include "platform/ui/Image.h"

#include <fstream>
#include <sstream>

namespace mbnet {

// Makes 4000 x 3000 = 12 million pixels of noise, which compresses poorly, so the file stays as
// large as a camera's. The fixed seed gives the same picture on every run. The unsigned product
// wraps around by design, and the shift by 8 moves its upper 24 bits into the colour while the top
// byte stays FF. The result is empty if encoding fails.
std::string cameraSizedJpeg() {
  std::vector<uint32_t> pixels(4000 * 3000);
  uint32_t seed = 7;
  for (auto& p : pixels) p = 0xFF000000u | ((seed = seed * 1664525u + 1013904223u) >> 8);
  auto jpeg = platform::ui::JPEGRepresentation(platform::ui::Image::imageWithPixels(4000, 3000, std::move(pixels)), 0.9);
  return jpeg ? jpeg->toString() : std::string();
}

// Goes up with each init. SetUp does not set it back, so it carries over from one test to the
// next.
int TestStatusesHandler::instances = 0;

std::shared_ptr<TestStatusesHandler> TestStatusesHandler::init() {
  ++instances;
  auto h = std::make_shared<TestStatusesHandler>();
  // The handler keeps the blocks registered below, so they hold it weakly; a strong pointer in
  // them would keep it alive for ever.
  std::weak_ptr<TestStatusesHandler> weak = h;
  // Makes the completion for one invoker: the status code as the result, or an empty result when
  // the request failed. The invoker is held until the answer comes. If the handler has gone by
  // then, nothing is reported.
  auto finish = [weak](const InvokerPtr& invoker) {
    return [weak, invoker](const std::shared_ptr<QZRequestWrapper>& request,
                           const std::shared_ptr<QZResponseWrapper>& response, bool failed) {
      if (auto self = weak.lock())
        self->didFinishInvokerResultsRequestResponse(invoker, failed ? std::any() : std::any(response->statusCode()),
                                                     request, response);
    };
  };
  h->registerService("userTimelineByCursor", [weak](const InvokerPtr& invoker) {
    auto self = weak.lock();
    if (!self) return;
    invoker->configWithMaskServiceURL(3, "statuses/user_timeline/cursor.json");
    self->doGetConfigBlockDidCompleteBlock(invoker, nullptr, [weak, invoker](const std::shared_ptr<QZRequestWrapper>& request,
                                                                            const std::shared_ptr<QZResponseWrapper>& response,
                                                                            bool) {
      // An invalid response is answered at once with empty results and is never parsed.
      if (!response->isValidResponse()) {
        if (auto self = weak.lock()) self->didFinishInvokerResultsRequestResponse(invoker, {}, request, response);
        return;
      }
      // Long lists are parsed off the main thread and handed back to it.
      platform::dispatch::globalQueue().async([weak, invoker, request, response] {
        // Stays empty when the body is not a JSON object or has no "statuses". The invoker is told
        // all the same, so the caller is not left waiting.
        std::any results;
        if (auto json = response->responseAsJSONObject(); json && json->is_object())
          if (const Value* list = platform::find(*json, "statuses"))
            results = parserWithClass<QZStatusParser>()->parseAsStatusesType(*list, 0);
        // The block uses this function's locals by reference, so the worker must wait here until
        // it has run. Sent without waiting, it could read them after they are gone.
        platform::dispatch::mainQueue().sync([&] {
          if (auto self = weak.lock()) self->didFinishInvokerResultsRequestResponse(invoker, results, request, response);
        });
      });
    });
  });
  h->registerService("userTimeline", [weak, finish](const InvokerPtr& invoker) {
    auto self = weak.lock();
    invoker->configWithMaskServiceURL(1, "statuses/user_timeline.json");
    self->doGetConfigBlockDidCompleteBlock(invoker, nullptr, finish(invoker));
  });
  // Never reports a result, which leaves its invocation open.
  h->registerService("doNothing", [](const InvokerPtr&) {});
  // Sets no service URL of its own; a test can supply the address through the url argument of
  // invoke. The same goes for the two services below.
  h->registerService("get", [weak, finish](const InvokerPtr& invoker) {
    invoker->configWithMaskServiceURL(1, std::nullopt);
    weak.lock()->doGetConfigBlockDidCompleteBlock(invoker, nullptr, finish(invoker));
  });
  h->registerService("post", [weak, finish](const InvokerPtr& invoker) {
    invoker->configWithMaskServiceURL(1, std::nullopt);
    weak.lock()->doPostConfigBlockDidCompleteBlock(invoker, nullptr, finish(invoker));
  });
  h->registerService("transfer", [weak, finish](const InvokerPtr& invoker) {
    invoker->configWithMaskServiceURL(1, std::nullopt);
    weak.lock()->doTransferIsGetConfigBlockDidCompleteBlock(invoker, false, nullptr, finish(invoker));
  });
  return h;
}

// The blocks keep this object's bare address, so the handler must stay where it was made. The
// names are literals, so their pointers stay valid. A handler made with "/x/" notes "/x/list" when
// its "list" is run.
TestPathHandler::TestPathHandler(std::string p) : path(std::move(p)) {
  for (const char* name : {"comment", "list"})
    registerService(name, [this, name](const InvokerPtr&) { handled.push_back(path + name); });
}

// Needs PROJECT_SOURCE_DIR in the environment. A file that cannot be opened gives an empty string.
std::string MbNetTest::shippedActionPaths() {
  std::ifstream in(std::string(getenv("PROJECT_SOURCE_DIR")) + "/app/resources/Common.bundle/Conf/action_paths.plist");
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void MbNetTest::SetUp() {
  PlatformTest::SetUp();
  // Clears the registered handlers first, so that the test handler is the only one to answer.
  QZServiceActionDispatcherTesting::clearServiceActionHandlerClasses();
  QZServiceActionDispatcherTesting::addServiceActionHandlerClass(
      {[] { return std::string(TestStatusesHandler::supportedServiceActionPath()); },
       []() -> std::shared_ptr<QZServiceActionHander> { return TestStatusesHandler::init(); }});
  auto& users = QZManagerContext::globalManagerContext().userManager();
  // Each test starts signed out, with an empty verify cache; signInAs therefore has to come after
  // SetUp.
  users.setAccessToken(nullptr);
  users.setVerifyCache(Value::object());
  if (auto data = microblogDataSet())
    microblog_ = std::make_unique<FakeMicroblogServer>(kConsumerKey, kConsumerSecret, *data);
  else
    microblog_ = std::make_unique<FakeMicroblogServer>(kConsumerKey, kConsumerSecret);
  ASSERT_TRUE(microblog_->start());
  ASSERT_TRUE(plain_.start());
  shipResources();
}

void MbNetTest::TearDown() {
  // The singletons go first, while the servers they talk to are still running.
  platform::testing::resetSingletons();
  QZServiceActionDispatcherTesting::clearServiceActionHandlerClasses();
  plain_.stop();
  microblog_->stop();
  PlatformTest::TearDown();
}

// Needs the microblog server to be running, for its address. The extra entries are pasted in as
// they are, so they must be complete key and value pairs in valid XML.
void MbNetTest::writeConfiguration(const std::string& moreEntries) {
  writeResource("dazarur_conf.plist",
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
                "<key>dazarur.pref.serverBaseURL</key><string>" + microblog_->baseURL() + "</string>"
                "<key>dazarur.deploy.oAuthConsumerKey</key><string>" + std::string(kConsumerKey) + "</string>"
                "<key>dazarur.deploy.oAuthConsumerSecret</key><string>" + std::string(kConsumerSecret) + "</string>" +
                moreEntries + "</dict></plist>");
}

// A list passed in is written unchanged. Only an empty argument means the shipped list with the
// test handler's additions.
void MbNetTest::shipResources(const std::string& actionPathsPlist) {
  writeConfiguration();
  std::string paths = actionPathsPlist;
  if (paths.empty()) {
    // The shipped list, with the test handler's own services allowed too.
    paths = shippedActionPaths();
    // The text must match exactly, down to the line break and the tab. If it is not found, the
    // list is written without the four extra services.
    const std::string key = "<key>/statuses/</key>\n\t<array>";
    auto at = paths.find(key);
    if (at != std::string::npos)
      paths.insert(at + key.size(), "<string>doNothing</string><string>get</string><string>post</string>"
                                    "<string>transfer</string>");
  }
  writeResource("Common.bundle/Conf/action_paths.plist", paths);
}

// The same token goes to the user manager and, as an authorization, to the services context, so
// that both speak for the same person.
void MbNetTest::signInAs(const std::string& personId) {
  auto [key, secret] = microblog_->issueTokenFor(personId);
  auto token = QZAuthToken::initWithKeySecret(key, secret);
  QZManagerContext::globalManagerContext().userManager().setAccessToken(token);
  QZDudizServicesContext::defaultContext()->updateAuthorization(QZXAuthAuthorization::xAuthorizationWithAccessToken(token));
}

// Returns without waiting; the test turns the run loop until called is set. The block shares
// ownership of the Completion, so a late answer still has somewhere to go after the test has let
// go of it. An answer given twice shows up in calls. With an empty url the invoker keeps the
// address it has.
std::shared_ptr<Completion> MbNetTest::invoke(const std::string& path, const std::shared_ptr<QZQuery>& query,
                                              const std::shared_ptr<QZServiceActionSender>& sender,
                                              const std::string& url) {
  auto c = std::make_shared<Completion>();
  QZServiceActionInvoker::invokeWithSenderActionPathQueryConfigBlockCompletionBlock(
      sender, path, query,
      [url](const QZServiceActionInvoker::Ptr& invoker) {
        if (!url.empty()) invoker->resetRequestURL(url);
      },
      [c](const std::any& results, const std::shared_ptr<QZRequestWrapper>& request,
          const std::shared_ptr<QZResponseWrapper>& response) {
        EXPECT_TRUE(platform::isMainThread());
        c->called = true;
        ++c->calls;
        c->results = results;
        c->request = request;
        c->response = response;
      });
  return c;
}

}  // namespace mbnet

/*
 * Follows a service path such as "/statuses/:get" from its text to the handler that serves it. The
 * text is split into an action path and a service name, an invoker carries both to the executor,
 * and the dispatcher passes it on only if the shipped property list allows the pair. Refused
 * invocations leave no invoker behind and do not call the callback. The context reads the list
 * from the resources, so a test with its own list has to ship it before using the default context.
 */
#include "MbNetFixture.h"

#include "dazarur_common/Classes/Services/Model/QZActionPathsConfigurator.h"
#include "dazarur_common/Classes/Services/Model/QZDudizServicesContext.h"
#include "dazarur_common/Classes/Services/Model/QZServiceActionDispatcher.h"
#include "dazarur_common/Classes/Services/Model/QZServiceActionExecutor.h"
#include "dazarur_common/Classes/Services/Model/QZServiceActionInvoker.h"
#include "dazarur_common/Classes/Services/Model/QZServiceActionPath.h"
#include "platform/core/Testing.h"

namespace mbnet {
namespace {

// A text needs more than four characters, a colon and something after it. "/a:bc" has five and
// splits into "/a" and "bc", while "/a:b" has four and gives null.
TEST(ServiceActionPathTest, SplitsAtTheFirstColon) {
  struct Case {
    const char* text;
    bool splits;
    const char* path;
    const char* name;
  };
  const Case cases[] = {
      {"/statuses/:userTimelineByCursor", true, "/statuses/", "userTimelineByCursor"},
      {"/group/statuses/:comment", true, "/group/statuses/", "comment"},
      {"/a:b", false, "", ""},           // 4 characters
      {"/a:bc", true, "/a", "bc"},        // split; the invoker refuses the path later
      {"/ab:", false, "", ""},
      {"/statuses/:", false, "", ""},    // nothing after the colon
      {"/statuses/list", false, "", ""},  // no colon
      {"/x:y:z", true, "/x", "y:z"},     // a second colon stays in the name
      {"/dm/:threadMessages", true, "/dm/", "threadMessages"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto p = QZServiceActionPath::serviceActionPath(std::string(c.text));
    ASSERT_EQ(p != nullptr, c.splits);
    if (!p) continue;
    EXPECT_EQ(p->actionPath(), c.path);
    EXPECT_EQ(p->serviceName(), c.name);
    // The original text, colon included, must still be recognised after the split.
    EXPECT_TRUE(p->isEqualsToFullyActionPath(std::string(c.text)));
  }
  EXPECT_FALSE(QZServiceActionPath::serviceActionPath(std::nullopt));
}

// Splitting and validity are separate steps: "/x:y:z" splits, but its action path "/x" is too
// short for a valid invoker.
TEST(ServiceActionInvokerTest, ValidityAndTags) {
  auto a = QZServiceActionInvoker::initWithSenderServiceFullyPathQuery(nullptr, std::string("/x:y:z"), nullptr);
  EXPECT_FALSE(a->isValid());  // an action path of two characters
  auto b = QZServiceActionInvoker::initWithSenderServiceFullyPathQuery(nullptr, std::string("/dm/:threads"), nullptr);
  EXPECT_TRUE(b->isValid());
  // Tags come from a running count, so only the difference is checked. An invoker created between
  // these two would break the expectation.
  EXPECT_EQ(b->tag(), a->tag() + 1);
  // The identifier is nonzero, differs between these two paths and stays the same when read again.
  EXPECT_NE(a->serviceIdentifier(), 0u);
  EXPECT_NE(a->serviceIdentifier(), b->serviceIdentifier());
  EXPECT_EQ(a->serviceIdentifier(), a->serviceIdentifier());
}

class RoutingTest : public MbNetTest {};

TEST_F(RoutingTest, OnlyAllowedPathsGetAHandler) {
  auto context = QZDudizServicesContext::defaultContext();
  const auto& d = context->serviceActionExecutor()->dispatcher();
  // Asking for the mapping creates the handlers of the allowed paths, which is why the instance
  // count below is already above zero.
  EXPECT_EQ(d.serviceHandlersMapping().count("/statuses/"), 1u);
  EXPECT_EQ(d.serviceHandlersMapping().count("/auth/"), 1u);
  EXPECT_EQ(TestStatusesHandler::instances > 0, true);
  // The shipped list enables the 24 handler paths.
  EXPECT_EQ(d.actionPathsConfigurator().allAllowedActionPaths()->size(), 24u);
  EXPECT_TRUE(d.actionPathsConfigurator().isValidServiceNameForActionPath(std::string("userTimelineByCursor"),
                                                                          std::string("/statuses/")));
}

TEST_F(RoutingTest, AHandlerOutsideTheListIsNeverMade) {
  // This list names only "/auth/", so the statuses handler is registered as a class but has no
  // allowed path.
  shipResources(R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict>
    <key>/auth/</key><array><string>accessToken</string></array></dict></plist>)");
  // The counter is static and keeps its value from earlier tests, so it is reset before the
  // context is obtained.
  TestStatusesHandler::instances = 0;
  auto context = QZDudizServicesContext::defaultContext();
  EXPECT_EQ(TestStatusesHandler::instances, 0);
  auto c = invoke("/statuses/:userTimelineByCursor");
  EXPECT_TRUE(context->serviceActionExecutor()->invokers().empty());
  EXPECT_FALSE(c->called);
}

// Obtaining the context creates no handler. The first "/statuses/" invocation creates one and the
// second reuses it.
TEST_F(RoutingTest, AHandlerIsMadeOnceTheFirstTimeItsPathIsUsed) {
  TestStatusesHandler::instances = 0;
  auto context = QZDudizServicesContext::defaultContext();
  EXPECT_EQ(TestStatusesHandler::instances, 0);
  auto first = invoke("/statuses/:doNothing");
  auto second = invoke("/statuses/:doNothing");
  EXPECT_EQ(TestStatusesHandler::instances, 1);
  // The whole registry, asked for, holds every allowed path's handler.
  const auto& handlers = context->serviceActionExecutor()->dispatcher().serviceHandlersMapping();
  EXPECT_EQ(handlers.count("/auth/"), 1u);
  EXPECT_EQ(handlers.count("/statuses/"), 1u);
  // Filling the rest of the registry keeps the handler that already exists instead of making a
  // second one.
  EXPECT_EQ(TestStatusesHandler::instances, 1);
}

TEST_F(RoutingTest, AnEmptyOrUnreadableListRegistersNothing) {
  for (const char* plist : {R"(<?xml version="1.0"?><plist version="1.0"><dict/></plist>)", "not a property list"}) {
    SCOPED_TRACE(plist);
    // The context is a singleton. Without the reset, the second round would still see the list
    // loaded in the first.
    platform::testing::resetSingletons();
    shipResources(plist);
    auto context = QZDudizServicesContext::defaultContext();
    EXPECT_TRUE(context->serviceActionExecutor()->dispatcher().serviceHandlersMapping().empty());
  }
}

// A list of the wrong shape allows nothing it does not name as text.
TEST_F(RoutingTest, WrongTypesInTheListAllowNothing) {
  // Each entry is wrong in its own way: a plain string where an array belongs, an array mixing
  // types, and a dictionary. Only the text element "accessToken" inside the array remains usable.
  shipResources(R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict>
    <key>/statuses/</key><string>userTimelineByCursor</string>
    <key>/auth/</key><array><integer>5</integer><dict/><string>accessToken</string></array>
    <key>/dm/</key><dict><key>threads</key><true/></dict></dict></plist>)");
  const auto& c = QZDudizServicesContext::defaultContext()->serviceActionExecutor()->dispatcher().actionPathsConfigurator();
  struct Case {
    const char* path;
    const char* name;
    bool allowed;
  };
  const Case cases[] = {{"/statuses/", "userTimelineByCursor", false},
                        {"/auth/", "accessToken", true},
                        {"/auth/", "5", false},
                        {"/dm/", "threads", false},
                        {"/nowhere/", "x", false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.path) + k.name);
    EXPECT_EQ(c.isValidServiceNameForActionPath(std::string(k.name), std::string(k.path)), k.allowed);
  }
  // Path and service are checked separately: a path can be known while none of its services is
  // allowed.
  EXPECT_TRUE(c.isValidActionPath(std::string("/statuses/")));  // present, with an empty list
  EXPECT_FALSE(c.isValidServiceNameForActionPath(std::nullopt, std::string("/auth/")));
  auto ignored = invoke("/statuses/:userTimelineByCursor");
  EXPECT_FALSE(ignored->called);
}

// The longer path also starts with "/group/", so matching by prefix could send its services to the
// wrong handler. Each handler must receive its own invocation and nothing else.
TEST_F(RoutingTest, GroupStatusesAndGroupAreSeparateKeys) {
  auto group = std::make_shared<TestPathHandler>("/group/");
  auto groupStatuses = std::make_shared<TestPathHandler>("/group/statuses/");
  // An entry pairs a function giving the path with a factory for the handler. The factory returns
  // the shared object held by the test, so what it handled can be read afterwards.
  QZServiceActionDispatcherTesting::addServiceActionHandlerClass(
      {[] { return std::string("/group/"); }, [group] { return group; }});
  QZServiceActionDispatcherTesting::addServiceActionHandlerClass(
      {[] { return std::string("/group/statuses/"); }, [groupStatuses] { return groupStatuses; }});
  invoke("/group/statuses/:comment");
  invoke("/group/:list");
  invoke("/group/:comment");  // not an allowed service of "/group/"
  // The recorded text joins path and service name without the colon.
  EXPECT_EQ(groupStatuses->handled, std::vector<std::string>{"/group/statuses/comment"});
  EXPECT_EQ(group->handled, std::vector<std::string>{"/group/list"});
}

TEST_F(RoutingTest, InvalidInvocationsAreIgnoredSilently) {
  auto executor = QZDudizServicesContext::defaultContext()->serviceActionExecutor();
  // The inputs fail at different stages: "/statuses/:" does not split at all, "noSuchService" is
  // an unknown service of a known path, and "/nowhere/" is an unknown path.
  for (const char* path : {"/st:x", "/statuses/:", "/statuses/:noSuchService", "/nowhere/:list", "/statuses/:publicTimeline"}) {
    SCOPED_TRACE(path);
    auto c = invoke(path);
    EXPECT_TRUE(executor->invokers().empty());
    EXPECT_FALSE(c->called);
  }
  // Both servers are checked, since a request could have gone to either the plain one or the
  // microblog one.
  EXPECT_TRUE(plain_.requests().empty());
  EXPECT_TRUE(microblog_->server().requests().empty());
}

// The executor refuses an invoker it is still holding, so the second call only writes a log entry
// and starts no request.
TEST_F(RoutingTest, TheSameLiveInvokerExecutedTwiceIsLoggedAndRunsOnce) {
  signInAs("p01");
  auto executor = QZDudizServicesContext::defaultContext()->serviceActionExecutor();
  auto invoker = QZServiceActionInvoker::invokerWithSenderServiceFullyPathQuery(
      nullptr, std::string("/statuses/:get"), nullptr);
  // Sends the generic get to the plain server, where the number of requests for this path can be
  // counted.
  invoker->resetRequestURL(plain_.baseURL() + "/once");
  plain_.on("GET", "/once", [](const FakeServer::Request&) { return FakeServer::text("ok"); });
  executor->execute(invoker);
  executor->execute(invoker);
  EXPECT_EQ(executor->invokers().size(), 1u);
  // The expected text stops before the tag number, which depends on how many invokers were created
  // earlier.
  EXPECT_TRUE(logs().contains("Can not put same invoker more than one. invoker=QZServiceActionInvoker{tag="));
  EXPECT_TRUE(logs().contains("-[QZServiceActionExecutor execute:]"));
  // The invoker is dropped once its request has finished, and the request count is read only after
  // that.
  ASSERT_TRUE(runUntil([&] { return executor->invokers().empty(); }));
  EXPECT_EQ(plain_.requestCount("/once"), 1u);
}

}  // namespace
}  // namespace mbnet

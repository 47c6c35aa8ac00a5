/*
 * Prepares a signed-in user with an open database and a window, then drives timeline screens
 * against the fake server. SetUp puts the user, community and domain into shared managers, which
 * outlive a test, so TearDown has to clear the user and close the database. openTimeline only
 * starts the first load; a test then runs the main loop with one of the runUntil helpers before it
 * reads the list. The requests the server received can be read back by action.
 */
#include "TimelineFixture.h"

#include "module/DIVadovOduZedorida.h"

#include "dazarur_common/Classes/Database/QZDBManager.h"
#include "dazarur_common/Classes/Model/V2/QZUser.h"
#include "dazarur_common/Classes/Services/Model/QZManagerContext.h"
#include "dazarur_common/Classes/Services/Model/QZUserManager.h"
#include "feed/layout/QZStatusDataset.h"
#include "dazarur_common/Classes/Services/Model/QZDudizServicesContext.h"
#include "dazarur_common/Classes/Services/Model/QZDudizServicesImpl.h"
#include "platform/core/Data.h"
#include "platform/core/Json.h"
#include "support/FakeMicroblogSocialRoutes.h"

namespace feed_rows {

// A file that cannot be read gives no value, so the caller has to allow for an absent data set.
std::optional<mbnet::Value> TimelineTest::microblogDataSet() const {
  auto bytes = platform::Data::dataWithContentsOfFile(DEMO_DATA_SET_PATH);
  if (!bytes) return std::nullopt;
  return platform::json::parse(bytes->view());
}

void TimelineTest::SetUp() {
  StatusesTest::SetUp();
  platform::testing::addMicroblogSocialRoutes(*microblog_);
  writeMicroblogConfForFake();
  QZManagerContext::globalManagerContext().userManager().setCurrentUserId(std::string("p01"));
  ASSERT_TRUE(QZDBManager::sharedDBManager().tryConnectToCommunity(std::string("10109")));
  // The demo company's own domain.
  QZDudizServicesContext::defaultContext()->getQZDudizServices()->setCurrentCommunityDomain(std::string("102"));
  window = platform::ui::Window::initWithFrame({0, 0, 320, 568});
  navigation = platform::ui::NavigationController::initWithRootViewController(platform::ui::ViewController::init());
  window->setRootViewController(navigation);
  window->makeKeyAndVisible();
}

void TimelineTest::TearDown() {
  // The screens are released before the database closes and the user is cleared, so they do not
  // outlive what they were opened on. The base class is torn down last, the reverse of SetUp.
  window.reset();
  navigation.reset();
  QZDBManager::sharedDBManager().close();
  QZManagerContext::globalManagerContext().userManager().setCurrentUserId(std::nullopt);
  StatusesTest::TearDown();
}

std::shared_ptr<BlogViewController> TimelineTest::openTimeline(const std::string& personId) {
  auto screen = BlogViewController::init();
  auto user = QZUser::init();
  // The user carries nothing but the id, and it must be set before loadUserData, whose request
  // names that person.
  user->userId = personId;
  screen->setUser(user);
  DIVadovOduZedorida::setExtendedLayout(screen);  // as the person screen pushes it
  navigation->pushViewControllerAnimated(screen, false);
  screen->loadUserData();
  return screen;
}

std::vector<mbnet::FakeServer::Request> TimelineTest::demoRequestsTo(const std::string& action) const {
  // The 102 in the path is the domain chosen in SetUp. The two must change together, or the lookup
  // finds no requests.
  return microblog_->server().requestsTo("/snsapi/102/" + action);
}

bool TimelineTest::runUntilSettled(const std::shared_ptr<BlogViewController>& screen) {
  // The dataset check covers the first page, before which tests have no list to read; the loading
  // check covers later pages, when a list already exists.
  return runUntil([&] { return screen->dataset() && !screen->tableView()->isLoading(); });
}

bool TimelineTest::runUntilCount(const std::shared_ptr<BlogViewController>& screen, unsigned count) {
  return runUntil([&] {
    // The count must match exactly. If the list already has that many statuses and is idle, this
    // holds at once, so it cannot tell that a further request has finished.
    return screen->dataset() && screen->dataset()->count() == count && !screen->tableView()->isLoading();
  });
}

}  // namespace feed_rows

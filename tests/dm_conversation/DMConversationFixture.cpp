/*
 * Prepares the surroundings a conversation test runs in and gives it helpers to fill and read
 * them. SetUp copies the app's strings and pictures into the test resources, opens the store as
 * user p01 and puts a navigation controller in a window; TearDown undoes this with the views going
 * first. The store helpers write and read through the DAOs inside QZDatabaseHelper blocks, so they
 * need the community SetUp connected. The remaining helpers build model objects, push screens and
 * look at the fake server or the view tree.
 */
#include "DMConversationFixture.h"

#include "dazarur_common/Classes/Database/DAO/QZDMMessageDAO.h"
#include "dazarur_common/Classes/Database/DAO/QZDMThreadDAO.h"
#include "dazarur_common/Classes/Database/DAO/QZUserDAO.h"
#include "dazarur_common/Classes/Database/QZDBManager.h"
#include "dazarur_common/Classes/Database/QZDatabaseHelper.h"
#include "dazarur_common/Classes/Database/QZDudizDAOManager.h"
#include "dazarur_common/Classes/Model/V2/QZDMMessage.h"
#include "dazarur_common/Classes/Model/V2/QZDMThread.h"
#include "dazarur_common/Classes/Model/V2/QZUser.h"
#include "dazarur_common/Classes/Services/Model/QZDudizServicesContext.h"
#include "dazarur_common/Classes/Services/Model/QZDudizServicesImpl.h"
#include "dazarur_common/Classes/Services/Model/QZManagerContext.h"
#include "dazarur_common/Classes/Services/Model/QZUserManager.h"
#include "dazarur_common/Classes/Views/QZErrorDisplayView.h"
#include "platform/core/Bundle.h"
#include "platform/core/Data.h"
#include "platform/core/Json.h"
#include "platform/ui/Label.h"
#include "support/FakeMicroblogSocialRoutes.h"

#include <cstdlib>
#include <filesystem>

namespace dmconv {

std::optional<Value> DMConversationTest::microblogDataSet() const {
  // An unreadable file gives nullopt rather than an empty data set, and overriding fixtures have
  // to pass that on.
  auto bytes = platform::Data::dataWithContentsOfFile(DEMO_DATA_SET_PATH);
  if (!bytes) return std::nullopt;
  return platform::json::parse(bytes->view());
}

void DMConversationTest::SetUp() {
  StatusesTest::SetUp();
  // A fixed start time keeps results that depend on the time the same from run to run.
  useManualClock(platform::Date(1797400000.0));
  // The strings and the pictures the screen shows.
  namespace fs = std::filesystem;
  // The files come from the source tree, so the test environment has to set PROJECT_SOURCE_DIR.
  const fs::path app = fs::path(std::getenv("PROJECT_SOURCE_DIR")) / "app/resources";
  // copy_file does not create directories, so the language folder has to exist first.
  fs::create_directories(fs::path(resourcesPath()) / "zh-Hans.lproj");
  // Without overwrite_existing, copy_file reports an error when the target is already there, for
  // instance from an earlier test.
  fs::copy_file(app / "zh-Hans.lproj/Localizable.strings", fs::path(resourcesPath()) / "zh-Hans.lproj/Localizable.strings",
                fs::copy_options::overwrite_existing);
  // The iterator does not descend into subfolders, so just the pictures lying directly in the
  // resources folder are copied.
  for (const auto& entry : fs::directory_iterator(app)) {
    const std::string name = entry.path().filename().string();
    const std::string ext = entry.path().extension().string();
    if (entry.is_regular_file() && (ext == ".png" || ext == ".gif"))
      fs::copy_file(entry.path(), fs::path(resourcesPath()) / name, fs::copy_options::overwrite_existing);
  }
  // Comes after the copying, so that the bundle starts again with the files already in place.
  platform::Bundle::resetForTesting();
  platform::testing::addMicroblogSocialRoutes(*microblog_);
  writeMicroblogConfForFake();
  QZManagerContext::globalManagerContext().userManager().setCurrentUserId(std::string("p01"));
  // A failure here leaves this function at once, and TearDown still runs, so it has to cope with a
  // null window and navigation.
  ASSERT_TRUE(QZDBManager::sharedDBManager().tryConnectToCommunity(std::string("10109")));
  // demoRequestsTo builds its paths with the same 102; change both together.
  QZDudizServicesContext::defaultContext()->getQZDudizServices()->setCurrentCommunityDomain(std::string("102"));
  // The signed-in user's own record, as the sign-in stores it.
  auto record = me();
  // Needs the connection made above. The record carries p01, the same id as the current user set
  // before it.
  QZDatabaseHelper::inDatabaseCompletionBlock(
      [record](platform::db::Database& db) -> std::any {
        if (auto dao = QZDudizDAOManager::globalDudizDAOManager().userDAO()) dao->saveUserDatabase(record, db);
        return {};
      },
      nullptr);
  window = platform::ui::Window::initWithFrame({0, 0, 320, 568});
  navigation = platform::ui::NavigationController::initWithRootViewController(platform::ui::ViewController::init());
  window->setRootViewController(navigation);
  window->makeKeyAndVisible();
}

void DMConversationTest::TearDown() {
  // The views are released first and the loop then runs briefly, so that work they left pending
  // can end while the store is still open.
  window.reset();
  navigation.reset();
  runFor(0.05);
  QZDBManager::sharedDBManager().close();
  QZManagerContext::globalManagerContext().userManager().setCurrentUserId(std::nullopt);
  StatusesTest::TearDown();
}

std::shared_ptr<QZUser> DMConversationTest::user(const std::string& id, const std::string& name) const {
  auto u = QZUser::init();
  u->userId = id;
  u->screenName = name;
  u->username = name;
  return u;
}

std::shared_ptr<Screen> DMConversationTest::push(const std::shared_ptr<Screen>& screen) {
  navigation->pushViewControllerAnimated(screen, false);
  runFor(0.1);
  return screen;
}

bool DMConversationTest::runUntilCount(const std::shared_ptr<Screen>& screen, size_t count) {
  // The count must match exactly. The caller has to check the result, which is false if the limit
  // runs out first.
  return runUntil([&] { return screen->messages().size() == count; }, 10);
}

std::vector<mbnet::FakeServer::Request> DMConversationTest::demoRequestsTo(const std::string& action) const {
  // The match is on the full path: "direct_messages/thread/t101/messages.json" becomes
  // "/snsapi/102/direct_messages/thread/t101/messages.json".
  return microblog_->server().requestsTo("/snsapi/102/" + action);
}

void DMConversationTest::storeThread(const std::string& id, const std::string& subject, const std::string& ids,
                                     bool pinned, unsigned count, double updatedAt) {
  auto t = QZDMThread::init();
  t->threadId = id;
  t->subject = subject;
  t->participantIDs = ids;
  // The count is not derived from the ids string, so a caller passing more than two participants
  // has to give it too.
  t->participantsCount = count;
  t->isTop = pinned;
  t->updatedAt = updatedAt;
  QZDatabaseHelper::inDatabaseCompletionBlock(
      [t](platform::db::Database& db) -> std::any {
        QZDudizDAOManager::globalDudizDAOManager().dmThreadDAO()->saveDMThreadsDatabaseRollback({t}, db, nullptr);
        return {};
      },
      nullptr);
}

void DMConversationTest::storeMessages(const std::string& threadId,
                                       const std::vector<std::shared_ptr<QZDMMessage>>& messages) {
  QZDatabaseHelper::inDatabaseCompletionBlock(
      [&](platform::db::Database& db) -> std::any {
        QZDudizDAOManager::globalDudizDAOManager().dmMessageDAO()->saveDMMessagesThreadIdDatabaseRollback(
            messages, threadId, db, nullptr);
        return {};
      },
      nullptr);
}

void DMConversationTest::storeUnsent(const std::shared_ptr<QZDMMessage>& m) {
  QZDatabaseHelper::inDatabaseCompletionBlock(
      [&](platform::db::Database& db) -> std::any {
        QZDudizDAOManager::globalDudizDAOManager().dmMessageDAO()->saveUnsendDMMessageDatabaseRollback(m, db, nullptr);
        return {};
      },
      nullptr);
}

std::vector<std::shared_ptr<QZDMMessage>> DMConversationTest::unsentIn(const std::string& threadId) {
  std::vector<std::shared_ptr<QZDMMessage>> out;
  QZDatabaseHelper::inDatabaseCompletionBlock(
      [&](platform::db::Database& db) -> std::any {
        // The block fills a local by reference, which relies on the helper finishing the block
        // before it returns. A query without a result reads as an empty list.
        out = QZDudizDAOManager::globalDudizDAOManager()
                  .dmMessageDAO()
                  ->queryUnsendDMMessagesWithThreadIdDatabase(threadId, db)
                  .value_or(std::vector<std::shared_ptr<QZDMMessage>>{});
        return {};
      },
      nullptr);
  return out;
}

std::shared_ptr<QZDMMessage> DMConversationTest::message(const std::string& id, double createdAt,
                                                         const std::string& senderId, const std::string& text) {
  auto m = QZDMMessage::init();
  m->messageId = id;
  m->createdAt = createdAt;
  m->message = text;
  // Starts out as delivered; tests that need an unsent or unread message change the fields
  // afterwards.
  m->messageState = QZDMMessage::kStateDelivered;
  auto s = QZUser::init();
  s->userId = senderId;
  s->screenName = senderId;
  m->sender = s;
  return m;
}

std::vector<std::string> DMConversationTest::ids(const std::shared_ptr<Screen>& screen) {
  std::vector<std::string> out;
  // A message without an id keeps its place as "?", so positions still match the screen's.
  for (const auto& m : screen->messages()) out.push_back(m->messageId.value_or("?"));
  return out;
}

Value DMConversationTest::fakeThread(const std::string& id) const {
  // Held in a local because the search below yields a pointer into it; the thread found is
  // returned as a copy.
  const Value data = microblog_->dataSet();
  if (const Value* threads = platform::find(data, "dmThreads"); threads && threads->is_array())
    for (const Value& t : *threads)
      if (t.value("id", "") == id) return t;
  // Becomes a JSON null, which callers can tell from a thread.
  return nullptr;
}

namespace {
// Walks the tree depth first until it meets an error view, then searches that view with a stack
// for a label that has text. The stack takes the last subview first, so of two filled labels side
// by side the later one is returned. An error view without any text does not end the search.
std::string dmFixtureErrorText(const std::shared_ptr<platform::ui::View>& v) {
  if (!v) return {};
  if (std::dynamic_pointer_cast<QZErrorDisplayView>(v)) {
    std::vector<std::shared_ptr<platform::ui::View>> todo = {v};
    while (!todo.empty()) {
      auto x = todo.back();
      todo.pop_back();
      if (auto l = std::dynamic_pointer_cast<platform::ui::Label>(x); l && !l->text().empty()) return l->text();
      for (const auto& c : x->subviews()) todo.push_back(c);
    }
  }
  for (const auto& c : v->subviews())
    if (auto t = dmFixtureErrorText(c); !t.empty()) return t;
  return {};
}
}  // namespace

std::string DMConversationTest::errorBoxText() const { return dmFixtureErrorText(window); }

}  // namespace dmconv

/*
 * Sets up the demo-company environment that the search, topic and vote tests run in, and drives
 * their screens. SetUp runs the timeline fixture first, then adds the topic routes, strings and
 * pictures on top of it; TearDown closes open alerts before handing back to that fixture. Tests
 * show a screen through push, read what it asked for with queryOf, and reach its alerts through
 * AlertView's list of visible ones.
 */
#include "SearchVotesFixture.h"

#include "platform/ui/NavigationController.h"
#include "lorvist/Utils/JXDataBaseDao.h"
#include "platform/core/Bundle.h"
#include "platform/core/Json.h"
#include "platform/core/Path.h"
#include "support/FakeMicroblogDirectoryRoutes.h"
#include "support/FakeMicroblogServer.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace search_votes {

void SearchVotesTest::SetUp() {
  feed_rows::TimelineTest::SetUp();
  // The topic routes, and the application's strings table.
  platform::testing::FakeMicroblogDirectoryRoutes::install(*microblog_);
  // PROJECT_SOURCE_DIR must be set, since a std::string cannot be built from the null that getenv
  // gives otherwise.
  std::ifstream in(std::string(std::getenv("PROJECT_SOURCE_DIR")) + "/app/resources/zh-Hans.lproj/Localizable.strings");
  writeResource("zh-Hans.lproj/Localizable.strings", std::string(std::istreambuf_iterator<char>(in), {}));
  platform::Bundle::resetForTesting();
  // The application's pictures, so the snapshots show the screens as drawn.
  namespace fs = std::filesystem;
  const fs::path from = fs::path(std::getenv("PROJECT_SOURCE_DIR")) / "app/resources";
  // Takes only the top level of the folder; overwriting matters because copy_file reports an error
  // when the target already exists.
  for (const auto& entry : fs::directory_iterator(from))
    if (entry.path().extension() == ".png")
      fs::copy_file(entry.path(), fs::path(resourcesPath()) / entry.path().filename(), fs::copy_options::overwrite_existing);
}

void SearchVotesTest::TearDown() {
  dismissAlerts();
  feed_rows::TimelineTest::TearDown();
}

void SearchVotesTest::push(const std::shared_ptr<platform::ui::ViewController>& screen) {
  navigation->pushViewControllerAnimated(screen, false);
  platform::ui::View::runLayoutPass();
  runFor(0.05);
}

std::string SearchVotesTest::queryOf(const FakeServer::Request& r, const std::string& key) {
  auto it = r.query.find(key);
  if (it != r.query.end()) return it->second;
  for (const auto& [name, value] : r.form)
    if (name == key) return value;
  return "<none>";
}

Value SearchVotesTest::statusesPage(int n, const std::string& word) {
  Value page = Value::array();
  const Value person = {{"id", "p01"}, {"name", "林晓明"}};
  for (int i = 0; i < n; ++i) {
    // Ids count from 0 and texts from 1: for n = 2 and word "a" the ids are sv-a-0 and sv-a-1, the
    // texts "a 第1条" and "a 第2条".
    Value s = platform::testing::FakeMicroblogServer::statusOf(person, 100 + i, "蓝河科技");
    s["id"] = "sv-" + word + "-" + std::to_string(i);
    s["text"] = word + " 第" + std::to_string(i + 1) + "条";
    page.push_back(s);
  }
  return page;
}

void SearchVotesTest::loadDemoPersons() {
  auto data = microblogDataSet();
  ASSERT_TRUE(data);
  auto dao = JXDataBaseDao::sharedDatabaseDaoInstance();
  dao->setOpenIdEId("u1", "e1");
  const std::string path = platform::path::append(appHome(), "demo-persons.dat");
  {
    // One JSON object per line, then a closing line with the count. The inner scope closes the
    // stream, so the whole file is on disk before the DAO reads it.
    std::ofstream out(path, std::ios::binary);
    for (Value p : (*data)["persons"]) {
      p["wbUserId"] = p["id"];  // the demo colleagues' microblog ids are their own
      out << platform::json::write(p).value_or("{}") << "\n";
    }
    out << platform::json::write(Value{{"count", (*data)["persons"].size()}}).value_or("{}") << "\n";
  }
  std::string time;
  ASSERT_GT(dao->initializeWithDataFilePathUpdateTime(path, &time), -1);
}

std::shared_ptr<platform::ui::AlertView> SearchVotesTest::topAlert() {
  auto alerts = platform::ui::AlertView::visibleAlerts();
  return alerts.empty() ? nullptr : alerts.back();
}

void SearchVotesTest::dismissAlerts() {
  for (const auto& a : platform::ui::AlertView::visibleAlerts()) a->dismissWithClickedButtonIndexAnimated(0, false);
}

}  // namespace search_votes

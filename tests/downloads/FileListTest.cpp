/*
 * Runs the file list screens in a real window against a fake document server and checks what they
 * ask for and what they show. Two route handlers cut pages out of invented folders and documents,
 * and tests steer them through the fixture's counts, refusals and delay. Screens load through the
 * run loop, so a test acts, waits for the number of requests it expects, then reads the rows. The
 * second fixture puts a chat and the my-files screen on the same stack, so picks can be followed
 * from a list to the chat.
 */
#include "dazarur_common/Classes/Services/Model/QZCommunityManager.h"
#include "dazarur_common/Classes/Services/Model/QZDudizServicesContext.h"
#include "dazarur_common/Classes/Services/Model/QZManagerContext.h"
#include "lorvist_common/net/CompanyDataModel.h"
#include "lorvist_common/net/UserDataModel.h"
#include "lorvist_common/tool/PUXConfig.h"
#include "media/DocumentFileModel.h"
#include "media/JXFileCell.h"
#include "media/JXFileDetailViewController.h"
#include "media/JXFileListViewController.h"
#include "media/JXMyFileListViewController.h"
#include "media/JXMyFilesViewController.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Snapshot.h"
#include "platform/ui/Window.h"
#include "support/FakeServer.h"
#include "support/PlatformTest.h"
#include "support/RunLoopDriving.h"
#include "support/Snapshot.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <mutex>
#include <sstream>
#include <set>

namespace downloads {
namespace {

using platform::Value;
using platform::testing::FakeServer;
using platform::testing::runFor;
using platform::testing::runUntil;

constexpr const char* kListPath = "/docrest/doc/user/myDocs";
constexpr const char* kRecentPath = "/docrest/doc/user/showmydoc";

// A folder tree the list route answers from: folder "0" holds folder "d1"
// and `topDocuments` documents; "d1" holds one document.
class FileListTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    // The handlers capture this and read the members below, so the server has to be stopped before
    // the fixture goes. Routes are in place before the server starts.
    server_.on("POST", kListPath, [this](const FakeServer::Request& r) { return answer(r); });
    server_.on("POST", kRecentPath, [this](const FakeServer::Request& r) { return recent(r); });
    ASSERT_TRUE(server_.start());
    auto context = QZDudizServicesContext::defaultContext();
    // The services context is shared by all tests, so the address is remembered here and put back
    // in TearDown.
    savedBase_ = context->serverBaseURL();
    context->setServerBaseURL(server_.baseURL());
    auto company = CompanyDataModel::init();
    company->setEid("10109");
    // This id returns as "networkId" in the list requests, where a test checks it.
    company->setWbNetworkId("net-1");
    QZManagerContext::globalManagerContext().communityManager().setCurrentCompany(company);
    auto user = UserDataModel::init();
    user->setUserId("p01");
    user->setToken("token-p01");
    PUXConfig::sharedConfig()->setUser(user);
    nav_ = platform::ui::NavigationController::initWithRootViewController(platform::ui::ViewController::init());
    nav_->navigationBar()->setTranslucent(false);
    window_ = platform::ui::Window::initWithFrame(platform::ui::Screen::mainScreen().bounds());
    window_->setRootViewController(nav_);
    window_->makeKeyAndVisible();
    platform::UserDefaults::standardUserDefaults()->setBoolForKey(true, JXFileDetailViewController::kGuideKey);
    // The screens load these pictures by name from the resources, so the project's own files are
    // copied there. A missing file would be written as an empty one.
    for (const char* picture : {"file_img_pdf", "file_img_folder", "file_img_choose_down", "file_img_choose_normal", "cloud",
                                "file_img_upload", "file_img_download", "file_img_collection", "common_img_vector",
                                "InputBoard_Backgroud"}) {
      std::ifstream in(std::string(std::getenv("PROJECT_SOURCE_DIR")) + "/app/resources/" + picture + "@2x.png");
      std::stringstream bytes;
      bytes << in.rdbuf();
      writeResource(std::string(picture) + "@2x.png", bytes.str());
    }
  }
  void TearDown() override {
    // The screens go before the address, the company and the server they depend on.
    window_.reset();
    nav_.reset();
    QZDudizServicesContext::defaultContext()->setServerBaseURL(savedBase_);
    QZManagerContext::globalManagerContext().communityManager().setCurrentCompany(nullptr);
    server_.stop();
    PlatformTest::TearDown();
  }

  // Answers one page of a folder. A body that isn't JSON counts as an empty object, which means
  // page 1 of 20 in a folder with no name, and an unknown folder gives an empty page.
  FakeServer::Response answer(const FakeServer::Request& r) {
    std::lock_guard lock(mutex_);
    if (refuse_) return FakeServer::json({{"success", false}, {"error", "busy"}, {"errorCode", 1}, {"data", nullptr}});
    Value p = r.json().value_or(Value::object());
    const std::string box = p.value("docBoxId", std::string());
    const int index = p.value("pageIndex", 1), size = p.value("pageSize", 20);
    Value all = Value::array();
    Value boxes = Value::array();
    if (box == "0") {
      boxes.push_back({{"id", "d1"}, {"boxName", "资料"}, {"fatherId", "0"}});
      for (int i = 0; i < topDocuments_; ++i)
        all.push_back({{"fileId", "t" + std::to_string(i)}, {"fileName", "doc" + std::to_string(i) + ".pdf"},
                       {"fileExt", "pdf"}, {"length", 2048}, {"time", 1451556000000LL}});
    } else if (box == "d1") {
      all.push_back({{"fileId", "inner"}, {"fileName", "inner.txt"}, {"fileExt", "txt"}, {"length", 12},
                     {"time", 1451556000000LL}, {"ownerName", "王五"}});
    }
    // The folders come with the first page only, counted in its size.
    Value page = Value::array();
    // With 65 documents and one folder in pages of 20, page 1 has room for 19 documents (0 to 18),
    // page 2 skips 20 - 1 = 19 and gives 19 to 38, and page 3 skips 39 and gives 39 to 58. Without
    // the correction for the folder, one document would be lost between the first two pages.
    const int skip = (index - 1) * size - (index > 1 ? static_cast<int>(boxes.size()) : 0);
    const int room = size - (index == 1 ? static_cast<int>(boxes.size()) : 0);
    // The lower bound of 0 covers a page number below 1, for which skip would be negative.
    for (int i = std::max(0, skip); i < static_cast<int>(all.size()) && static_cast<int>(page.size()) < room; ++i)
      page.push_back(all[static_cast<size_t>(i)]);
    return FakeServer::json({{"success", true},
                             {"error", ""},
                             {"errorCode", 0},
                             {"data", {{"docBoxs", index == 1 ? boxes : Value::array()}, {"docInfos", page}}}});
  }
  // The recent documents: `recentCount` of them, 20 a page.
  FakeServer::Response recent(const FakeServer::Request& r) {
    std::lock_guard lock(mutex_);
    FakeServer::Response out;
    if (refuseRecent_) {
      out = FakeServer::json({{"success", false}, {"error", "busy"}, {"errorCode", 1}, {"data", nullptr}});
    } else {
      Value p = r.json().value_or(Value::object());
      const int index = p.value("pageIndex", 1), size = p.value("pageSize", 20);
      Value page = Value::array();
      // Here no folders take up room, so page 2 of 20 simply begins at document 20, and a page
      // past the end is empty.
      for (int i = (index - 1) * size; i < recentCount_ && static_cast<int>(page.size()) < size; ++i)
        page.push_back({{"fileId", "r" + std::to_string(i)}, {"fileName", "recent" + std::to_string(i) + ".pdf"},
                        {"fileExt", "pdf"}, {"length", 1000}, {"time", 1451556000000LL}});
      out = FakeServer::json({{"success", true}, {"error", ""}, {"errorCode", 0}, {"data", page}});
    }
    // The delay holds back refusals as well as good answers.
    out.delay = recentDelay_;
    return out;
  }
  // Gives a null value when nothing has been asked yet, so a field comparison then fails instead
  // of crashing on an absent request.
  Value lastAsk() const {
    auto r = server_.lastRequest(kListPath);
    return r ? r->json().value_or(Value()) : Value();
  }
  // Pushes the top folder as its callers do, with one entry on each of the two back stacks. The
  // delegate is set before the push, because the screen's mode has to be settled when its view
  // loads.
  std::shared_ptr<JXFileListViewController> open(std::shared_ptr<JXMyFilesViewControllerDelegate> delegate = nullptr) {
    auto list = JXFileListViewController::initWithFolderId("0");
    list->backTitleArr.push_back("我的文件");
    list->backFolderIDArr.push_back(JXFileListViewController::kRoot);
    list->parentID = list->backFolderIDArr.back();
    if (delegate) list->setDelegate(delegate);
    nav_->pushViewControllerAnimated(list, false);
    platform::ui::View::runLayoutPass();
    waitForAnswers(1);
    return list;
  }
  // The count is the total on this route since the last clearRequests, not the number of new
  // requests, so successive waits in a test use 1, 2, 3. A request is counted when it reaches the
  // server, and the further 0.2 seconds let the answer travel back into the screen.
  void waitForAnswers(size_t count) {
    EXPECT_TRUE(runUntil([&] { return server_.requestsTo(kListPath).size() >= count; }, 5));
    runFor(0.2);
  }
  size_t rows(const std::shared_ptr<JXFileListViewController>& list) {
    return list->foldList().size() + list->fileList().size();
  }

  FakeServer server_;
  std::mutex mutex_;
  // Together with the folder this makes exactly one full page of 20.
  int topDocuments_ = 19;
  int recentCount_ = 20;
  bool refuseRecent_ = false;
  double recentDelay_ = 0;
  bool refuse_ = false;
  std::string savedBase_;
  std::shared_ptr<platform::ui::NavigationController> nav_;
  std::shared_ptr<platform::ui::Window> window_;
};

// A delegate that keeps its picks as a set of file ids, so picking twice changes nothing. The list
// asks fileChecked for each mark and isPreviewModel for its mode, so changing these members
// changes what the list shows.
class Picker : public JXMyFilesViewControllerDelegate {
 public:
  std::optional<bool> isPreviewModel() override { return preview; }
  bool fileModelChanged() override {
    preview = !preview;
    return true;
  }
  std::optional<bool> fileChecked(const std::shared_ptr<DocumentFileModel>& f) override {
    return picked.count(f->fileId.value_or("")) > 0;
  }
  bool answersFileSelection() const override { return true; }
  void fileDidSelected(const std::shared_ptr<DocumentFileModel>& f) override { picked.insert(f->fileId.value_or("")); }
  void fileDidReomved(const std::shared_ptr<DocumentFileModel>& f) override { picked.erase(f->fileId.value_or("")); }
  bool preview = false;
  std::set<std::string> picked;
};

TEST_F(FileListTest, AFullPageKeepsLoadMoreAShortOneHidesIt) {
  struct Case {
    int documents;
    bool loadMoreHidden;
  };
  // The answer says nothing about further pages, so the screen goes by the row count: 19 documents
  // and the folder fill the page of 20 and more may follow, while 18 and the folder make 19 and
  // the end is reached.
  for (const Case c : {Case{19, false}, Case{18, true}}) {
    SCOPED_TRACE(c.documents);
    // Without this the first case's request would already satisfy the wait inside open.
    server_.clearRequests();
    topDocuments_ = c.documents;  // plus the one folder
    auto list = open();
    EXPECT_EQ(lastAsk()["pageIndex"], 1);
    EXPECT_EQ(lastAsk()["pageSize"], 20);
    EXPECT_EQ(lastAsk()["docBoxId"], "0");
    EXPECT_EQ(lastAsk()["networkId"], "net-1");
    EXPECT_EQ(rows(list), static_cast<size_t>(c.documents + 1));
    EXPECT_EQ(list->tableView()->bottomView()->isHidden(), c.loadMoreHidden);
    EXPECT_EQ(list->titleText(), "我上传的");
    nav_->popViewControllerAnimated(false);
  }
}

TEST_F(FileListTest, AfterTwoLoadMoresARefreshAsksEveryPageAtOnce) {
  topDocuments_ = 65;
  auto list = open();
  list->getMoreFiles();
  waitForAnswers(2);
  EXPECT_EQ(lastAsk()["pageIndex"], 2);
  EXPECT_EQ(lastAsk()["pageSize"], 20);
  list->getMoreFiles();
  waitForAnswers(3);
  EXPECT_EQ(list->pageIndex(), 3);
  // Three pages bring 19, 20 and 20 documents, which with the folder make 60 rows. Six documents
  // remain, so load more stays visible.
  EXPECT_EQ(rows(list), 60u);
  EXPECT_FALSE(list->tableView()->bottomView()->isHidden());
  list->qzRefresheTableViewReload(*list->tableView());
  waitForAnswers(4);
  EXPECT_EQ(lastAsk()["pageIndex"], 1);
  // The refresh covers what is already loaded in a single request, 3 pages of 20 as one page of
  // 60, so the reader's place in the list isn't cut short.
  EXPECT_EQ(lastAsk()["pageSize"], 60);
  EXPECT_EQ(rows(list), 60u);
  EXPECT_EQ(list->foldList().size(), 1u) << "a refresh replaces, it does not add";
}

TEST_F(FileListTest, WalkingIntoAFolderAndBackAndOut) {
  auto list = open();
  list->tableViewDidSelectRowAtIndexPath(*list->tableView(), platform::ui::IndexPath::indexPathForRowInSection(0, 0));
  EXPECT_EQ(list->titleText(), "资料");
  EXPECT_EQ(list->title(), "资料");
  waitForAnswers(2);
  EXPECT_EQ(lastAsk()["docBoxId"], "d1");
  ASSERT_EQ(list->fileList().size(), 1u);
  EXPECT_EQ(list->fileList()[0]->fileName, "inner.txt");
  // Inside the folder, parentID names the level that back returns to. Going back once makes it
  // "root", and from there the next back leaves the screen.
  EXPECT_EQ(list->parentID, "0");

  list->back();
  EXPECT_EQ(list->titleText(), "我上传的");
  waitForAnswers(3);
  EXPECT_EQ(lastAsk()["docBoxId"], "0");
  EXPECT_EQ(rows(list), 20u);
  EXPECT_EQ(list->parentID, "root");
  EXPECT_EQ(nav_->topViewController(), list);

  list->back();
  EXPECT_NE(nav_->topViewController(), list);
  // Stacks emptied by hand leave as well.
  auto bare = JXFileListViewController::initWithFolderId("0");
  nav_->pushViewControllerAnimated(bare, false);
  // A parent that isn't the root would normally mean walking up, but this screen's back stacks are
  // empty, so back has nowhere to go and leaves the screen.
  bare->parentID = "x";
  bare->back();
  EXPECT_NE(nav_->topViewController(), bare);
}

TEST_F(FileListTest, WithoutADelegateDocumentsOpenTheirDetail) {
  auto list = open();
  EXPECT_TRUE(list->rightButton()->isHidden());
  EXPECT_TRUE(list->isPreviewed());
  // Folders and documents share section 0 with the folders first, so with one folder the first
  // document, t0, is in row 1.
  list->tableViewDidSelectRowAtIndexPath(*list->tableView(), platform::ui::IndexPath::indexPathForRowInSection(1, 0));
  auto detail = std::dynamic_pointer_cast<JXFileDetailViewController>(nav_->topViewController());
  ASSERT_TRUE(detail);
  EXPECT_EQ(detail->file()->fileId(), "t0");
  EXPECT_EQ(detail->file()->name(), "doc0.pdf");
  EXPECT_EQ(detail->file()->uploadDate(), list->fileList()[0]->timeText());
}

TEST_F(FileListTest, SendModeRowsPickForTheDelegateAndTheSwitchResizes) {
  auto picker = std::make_shared<Picker>();
  // Picked before the list opens, so the mark on t1 can only come from asking the delegate.
  picker->picked.insert("t1");
  auto list = open(picker);
  EXPECT_FALSE(list->rightButton()->isHidden());
  EXPECT_EQ(list->rightButton()->titleForState(platform::ui::kControlStateNormal), "预览模式");
  const double full = list->view()->bounds().height();
  // Send mode leaves 55 points free below the table; the preview mode further down uses the full
  // height.
  EXPECT_DOUBLE_EQ(list->tableView()->frame().height(), full - 55);

  platform::ui::View::runLayoutPass();
  auto cellAt = [&](int row) {
    return std::dynamic_pointer_cast<JXFileCell>(
        list->tableView()->cellForRowAtIndexPath(platform::ui::IndexPath::indexPathForRowInSection(row, 0)));
  };
  auto first = cellAt(1), second = cellAt(2);
  const std::string when = list->fileList()[0]->timeText();
  ASSERT_TRUE(first && second);
  EXPECT_FALSE(first->selectStateView()->isHidden());
  // In send mode the size joins the time in one label and the size label stays empty, while
  // preview splits them again. The 2048 bytes are shown as 2.0 K.
  EXPECT_EQ(first->createTime()->text(), when + " | 2.0 K | ");
  EXPECT_EQ(first->fileSize()->text(), "");
  EXPECT_FALSE(first->checked());
  EXPECT_TRUE(second->checked());
  runFor(0.5);
  platform::ui::View::runLayoutPass();
  platform::testing::saveSnapshot(window_, "file-list-send");

  const auto tap = [&](int row) {
    list->tableViewDidSelectRowAtIndexPath(*list->tableView(), platform::ui::IndexPath::indexPathForRowInSection(row, 0));
  };
  // A tap turns the pick over: t0 wasn't picked and is added, t1 was and is removed.
  tap(1);
  EXPECT_TRUE(picker->picked.count("t0"));
  tap(2);
  EXPECT_FALSE(picker->picked.count("t1"));
  EXPECT_EQ(nav_->topViewController(), list) << "send mode opens nothing";

  list->previewBtnClick();
  // The table's height changes over time after the switch, so it is read only after the wait.
  runFor(0.5);
  EXPECT_TRUE(list->isPreviewed());
  EXPECT_EQ(list->rightButton()->titleForState(platform::ui::kControlStateNormal), "发送模式");
  EXPECT_DOUBLE_EQ(list->tableView()->frame().height(), full);
  platform::ui::View::runLayoutPass();
  auto shown = cellAt(1);
  ASSERT_TRUE(shown);
  EXPECT_TRUE(shown->selectStateView()->isHidden());
  EXPECT_EQ(shown->createTime()->text(), when);
  EXPECT_EQ(shown->fileSize()->text(), "2.0 K");
}

// Rows take taps while the table is editing too: a send-mode pick goes
// through, and so does a folder.
TEST_F(FileListTest, AnEditingTableStillTakesTaps) {
  auto picker = std::make_shared<Picker>();
  auto list = open(picker);
  auto table = list->tableView();
  EXPECT_TRUE(table->allowsSelectionDuringEditing());
  table->setEditingAnimated(true, false);
  // This taps through the table, unlike the direct calls in other tests, so the table's own rule
  // on selecting while editing takes part.
  platform::ui::testing::tapRowAtIndexPath(*table, platform::ui::IndexPath::indexPathForRowInSection(1, 0));
  EXPECT_TRUE(picker->picked.count("t0"));
  EXPECT_TRUE(table->indexPathsForSelectedRows().empty()) << "deselected at once";
  platform::ui::testing::tapRowAtIndexPath(*table, platform::ui::IndexPath::indexPathForRowInSection(0, 0));
  EXPECT_EQ(list->title(), "资料") << "the folder row walks in";
}

TEST_F(FileListTest, BadAnswersKeepTheListAndShowNothing) {
  // The refusals come at two moments: first with an empty list, where the background view has to
  // appear, then with 20 rows loaded, which have to stay. Neither raises an alert.
  refuse_ = true;
  auto list = open();
  EXPECT_EQ(rows(list), 0u);
  ASSERT_TRUE(list->backgroundView());
  EXPECT_FALSE(list->backgroundView()->isHidden());
  refuse_ = false;
  list->getFiles();
  waitForAnswers(2);
  EXPECT_EQ(rows(list), 20u);
  EXPECT_TRUE(list->backgroundView()->isHidden());
  refuse_ = true;
  list->getFiles();
  waitForAnswers(3);
  EXPECT_EQ(rows(list), 20u);
  EXPECT_TRUE(platform::ui::AlertView::visibleAlerts().empty());
}

TEST_F(FileListTest, PageReaderTakesOnlyTheRightShapes) {
  struct Case {
    const char* name;
    Value envelope;
    bool read;
    size_t folds, files;
  };
  const Value box = {{"id", "d"}, {"boxName", "n"}};
  const Value doc = {{"fileId", "f"}};
  // The reader is strict about the envelope and lenient inside it. A missing success or data that
  // isn't an object gives no page at all, while a list of the wrong kind counts as empty and odd
  // entries in a proper list still become files, three of them in the last case.
  const Case cases[] = {
      {"good", {{"success", true}, {"data", {{"docBoxs", {box}}, {"docInfos", {doc, doc}}}}}, true, 1, 2},
      {"refused", {{"success", false}, {"data", {{"docBoxs", {box}}}}}, false, 0, 0},
      {"success as the text true", {{"success", "true"}, {"data", Value::object()}}, true, 0, 0},
      {"success as the text no", {{"success", "no"}, {"data", Value::object()}}, false, 0, 0},
      {"data an array", {{"success", true}, {"data", Value::array({box})}}, false, 0, 0},
      {"data null", {{"success", true}, {"data", nullptr}}, false, 0, 0},
      {"lists of other kinds", {{"success", true}, {"data", {{"docBoxs", "x"}, {"docInfos", 3}}}}, true, 0, 0},
      {"entries of other kinds", {{"success", true}, {"data", {{"docInfos", {1, "x", nullptr}}}}}, true, 0, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Value envelope = c.envelope;
    envelope["error"] = "";
    envelope["errorCode"] = 0;
    // The handler keeps its own copy of the envelope, because it answers later from the server.
    server_.on("POST", kListPath, [envelope](const FakeServer::Request&) { return FakeServer::json(envelope); });
    // The outer optional tells whether the callback has run, the inner one whether it could read a
    // page. One level alone couldn't tell a refused answer from one still to come.
    std::optional<std::optional<JXFileListViewController::Page>> seen;
    auto holder = std::make_shared<int>(0);
    auto client = JXWbClient::initWithTargetAction(
        holder, {"shape", [&](const std::shared_ptr<PUXConnect>& cl, const PUXConnectResult& result) {
                   seen = JXFileListViewController::pageFromResult(std::dynamic_pointer_cast<JXWbClient>(cl), result);
                 }});
    client->getMyFileAtIndexPageSizeNetworkIdDocBox(1, 20, std::string("net-1"), std::string("0"));
    ASSERT_TRUE(runUntil([&] { return seen.has_value(); }, 5));
    ASSERT_EQ(seen->has_value(), c.read);
    if (!c.read) continue;
    EXPECT_EQ((*seen)->folds.size(), c.folds);
    EXPECT_EQ((*seen)->files.size(), c.files);
  }
}

}  // namespace
}  // namespace downloads

namespace downloads {
namespace {

// The chat that opens the my-files screen, as far as the screen sees it.
class ChatStandIn : public platform::ui::ViewController, public JXMyFilesViewControllerDelegate {
 public:
  // Files and sending states are written down in order, so a test can compare both the content and
  // the sequence of what the my-files screen hands over.
  void sendShareFile(const Value& file) override { sent.push_back(file); }
  void setIsSendingFile(bool sending) override { sendingStates.push_back(sending); }
  std::vector<Value> sent;
  std::vector<bool> sendingStates;
};

class MyFilesTest : public FileListTest {
 protected:
  // The chat is pushed first and lies under the new screen, so sending can be seen to return to
  // it. Passing 0 for answers skips the wait and leaves the screen in its loading state. The count
  // covers the whole route since the last clearing, including requests of earlier screens.
  std::shared_ptr<JXMyFilesViewController> openMyFiles(int sourceType, size_t answers = 1) {
    chat_ = std::make_shared<ChatStandIn>();
    nav_->pushViewControllerAnimated(chat_, false);
    auto screen = JXMyFilesViewController::initWithDelegateSourceType(
        std::static_pointer_cast<JXMyFilesViewControllerDelegate>(chat_), sourceType);
    nav_->pushViewControllerAnimated(screen, false);
    platform::ui::View::runLayoutPass();
    if (answers) {
      EXPECT_TRUE(runUntil([&] { return server_.requestsTo(kRecentPath).size() >= answers; }, 5));
      runFor(0.2);
    }
    return screen;
  }
  // Takes the section before the row, while the index path is made the other way round. The layout
  // pass comes first because cells exist only for rows that have been laid out.
  std::shared_ptr<platform::ui::TableViewCell> cellAt(const std::shared_ptr<JXMyFilesViewController>& s, int section,
                                                      int row) {
    platform::ui::View::runLayoutPass();
    return s->myTableView()->cellForRowAtIndexPath(platform::ui::IndexPath::indexPathForRowInSection(row, section));
  }
  void waitForRecent(size_t count) {
    EXPECT_TRUE(runUntil([&] { return server_.requestsTo(kRecentPath).size() >= count; }, 5));
    runFor(0.2);
  }
  // Calls the delegate method directly, with the same section-then-row order as cellAt.
  void tap(const std::shared_ptr<JXMyFilesViewController>& s, int section, int row) {
    s->tableViewDidSelectRowAtIndexPath(*s->myTableView(), platform::ui::IndexPath::indexPathForRowInSection(row, section));
  }
  std::shared_ptr<ChatStandIn> chat_;
};

TEST_F(MyFilesTest, CategoriesByModeAndTheRecentPages) {
  struct Case {
    int sourceType;
    int categoryRows;
    const char* firstTitle;
    const char* title;
    bool sendBar;
  };
  // Source type 0 is for choosing files to send and has the send bar and the mode button; type 1
  // is for browsing, with one category more and neither of the two.
  for (const Case c : {Case{0, 3, "我上传的", "选择文件", true}, Case{1, 4, "传文件到电脑", "我的文件", false}}) {
    SCOPED_TRACE(c.sourceType);
    server_.clearRequests();
    auto screen = openMyFiles(c.sourceType);
    EXPECT_EQ(screen->title(), c.title);
    EXPECT_EQ(screen->tableViewNumberOfRowsInSection(*screen->myTableView(), 0), c.categoryRows);
    auto sort = std::dynamic_pointer_cast<MyFileSortCell>(cellAt(screen, 0, 0));
    ASSERT_TRUE(sort);
    EXPECT_EQ(sort->contentLabel()->text(), c.firstTitle);
    EXPECT_EQ(screen->sendBGView() != nullptr, c.sendBar);
    EXPECT_EQ(screen->rightButton()->isHidden(), !c.sendBar);
    // The bar belongs to the window and not to the screen's view, so the screen has to remove it
    // itself when it leaves.
    if (c.sendBar) EXPECT_EQ(screen->sendBGView()->superview(), window_);
    auto ask = server_.lastRequest(kRecentPath)->json().value_or(Value());
    EXPECT_EQ(ask["pageIndex"], 1);
    EXPECT_EQ(ask["type"], "recent");
    EXPECT_EQ(screen->recentlyFiles().size(), 20u);
    EXPECT_FALSE(screen->myTableView()->bottomView()->isHidden());
    // The index names the page to ask next: a full page of 20 moves it to 2, while the 19
    // documents below leave it at 1 and hide load more.
    EXPECT_EQ(screen->currentIndex(), 2);
    // Removes both the screen and the chat under it before the next case.
    nav_->popToRootViewControllerAnimated(false);
  }
  recentCount_ = 19;
  auto screen = openMyFiles(1);
  EXPECT_TRUE(screen->myTableView()->bottomView()->isHidden());
  EXPECT_EQ(screen->currentIndex(), 1);
}

TEST_F(MyFilesTest, TheCategoryMarksAndTheSendBarFitTheScreenWithTheApplicationsPictures) {
  for (const char* name : {"common_img_vector@2x.png", "InputBoard_Backgroud@2x.png"}) {
    std::ifstream in(std::string(std::getenv("PROJECT_SOURCE_DIR")) + "/app/resources/" + name, std::ios::binary);
    writeResource(name, std::string(std::istreambuf_iterator<char>(in), {}));
  }
  auto screen = openMyFiles(0);
  for (int row = 0; row < 3; ++row) {
    auto sort = std::dynamic_pointer_cast<MyFileSortCell>(cellAt(screen, 0, row));
    ASSERT_TRUE(sort);
    // The mark's frame is only meaningful after the cell has laid out its subviews.
    sort->layoutIfNeeded();
    const auto mark = sort->arrowImageView()->frame();
    EXPECT_GT(mark.width(), 0) << row;
    // Whole inside the row, clear of its right edge.
    EXPECT_LE(mark.maxX(), sort->contentView()->bounds().width() - 4) << row;
  }
  // The send bar's ground: one plain colour along its whole width (no
  // stretched pieces of a picture at its ends).
  auto bar = platform::ui::snapshotView(screen->sendBGView(), 1, true);
  ASSERT_TRUE(bar);
  uint8_t left[4], middle[4], right[4];
  // All three points lie on one line: near the left end, between that end and the button, and near
  // the right end. A stretched picture would show its edges at the outer two.
  bar->rgbaAt(3, 30, left);
  bar->rgbaAt(60, 30, middle);  // left of the centred button
  bar->rgbaAt(bar->pixelWidth() - 4, 30, right);
  // Only red, green and blue are compared, with a tolerance of 8 steps, and the alpha value is
  // left out.
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(left[k], middle[k], 8) << k;
    EXPECT_NEAR(right[k], middle[k], 8) << k;
  }
  platform::testing::saveSnapshot(window_, "choose-files");
}

TEST_F(MyFilesTest, ThePlaceholderRowWaitsTellsAndRetries) {
  // The delay keeps the first request open long enough to see the loading row and to tap it.
  recentDelay_ = 0.6;
  recentCount_ = 0;
  auto screen = openMyFiles(1, 0);
  EXPECT_TRUE(screen->isGetting());
  auto waiting = cellAt(screen, 1, 0);
  ASSERT_TRUE(waiting);
  // With no documents, section 1 still has one row, whose kind tells the state: loading, then
  // empty, and later failed.
  EXPECT_EQ(waiting->reuseIdentifier(), "GetingCell");
  tap(screen, 1, 0);
  ASSERT_TRUE(runUntil([&] { return !screen->isGetting(); }, 5));
  EXPECT_EQ(server_.requestsTo(kRecentPath).size(), 1u) << "a tap while loading asks nothing";
  auto tip = cellAt(screen, 1, 0);
  ASSERT_EQ(tip->reuseIdentifier(), "tipsCell");
  auto label = std::dynamic_pointer_cast<platform::ui::Label>(tip->contentView()->viewWithTag(1));
  EXPECT_EQ(label->text(), "暂无最近文件");
  auto height = screen->tableViewHeightForRowAtIndexPath(*screen->myTableView(),
                                                         platform::ui::IndexPath::indexPathForRowInSection(0, 1));
  // The placeholder takes the height left in the table, while a real document row at the end of
  // this test is 65 high.
  EXPECT_DOUBLE_EQ(*height, screen->myTableView()->frame().height() - 285);

  recentDelay_ = 0;
  refuseRecent_ = true;
  auto failed = openMyFiles(1);
  EXPECT_FALSE(failed->isSucced());
  label = std::dynamic_pointer_cast<platform::ui::Label>(cellAt(failed, 1, 0)->contentView()->viewWithTag(1));
  EXPECT_EQ(label->text(), "获取最近文件失败，轻触重新加载");
  refuseRecent_ = false;
  recentCount_ = 3;
  // Earlier screens have asked on this route too, so the retry is measured as exactly one request
  // more than before.
  const size_t before = server_.requestsTo(kRecentPath).size();
  tap(failed, 1, 0);
  ASSERT_TRUE(runUntil([&] { return failed->recentlyFiles().size() == 3; }, 5));
  EXPECT_EQ(server_.requestsTo(kRecentPath).size(), before + 1);
  EXPECT_EQ(*failed->tableViewHeightForRowAtIndexPath(*failed->myTableView(),
                                                      platform::ui::IndexPath::indexPathForRowInSection(0, 1)),
            65);
}

TEST_F(MyFilesTest, PicksStayOneAFileAndGoToTheChat) {
  auto screen = openMyFiles(0);
  // Half transparent means there is nothing to send yet; the first pick makes the button solid.
  EXPECT_DOUBLE_EQ(screen->sendBtn()->alpha(), 0.5);
  tap(screen, 1, 0);
  // The same document picked again from a list is one pick.
  screen->fileDidSelected(screen->recentlyFiles()[0]);
  tap(screen, 1, 1);
  ASSERT_EQ(screen->selectedFiles().size(), 2u);
  EXPECT_DOUBLE_EQ(screen->sendBtn()->alpha(), 1.0);
  EXPECT_TRUE(std::dynamic_pointer_cast<JXFileCell>(cellAt(screen, 1, 0))->checked());
  EXPECT_EQ(screen->fileChecked(screen->recentlyFiles()[1]), true);
  platform::testing::saveSnapshot(window_, "my-files-picks");

  // The uploaded list is opened picking for this screen.
  tap(screen, 0, 0);
  auto list = std::dynamic_pointer_cast<JXFileListViewController>(nav_->topViewController());
  ASSERT_TRUE(list);
  // The screen itself is the list's delegate, so picks made in the list land in the same
  // selection, and the list follows this screen's mode.
  EXPECT_EQ(list->delegate(), screen);
  EXPECT_EQ(list->backTitleArr, std::vector<std::string>{"我的文件"});
  EXPECT_FALSE(list->isPreviewed());
  nav_->popViewControllerAnimated(false);

  screen->send();
  ASSERT_EQ(chat_->sent.size(), 2u);
  EXPECT_EQ(chat_->sent[0]["file_id"], "r0");
  EXPECT_EQ(chat_->sent[1]["name"], "recent1.pdf");
  // The chat is told that sending starts before the files go over and that it has ended
  // afterwards. The files arrive in the order they were picked, r0 and then r1.
  EXPECT_EQ(chat_->sendingStates, (std::vector<bool>{true, false}));
  EXPECT_EQ(nav_->topViewController(), chat_);
  // Leaving the screen also takes the bar out of the window, where it would otherwise stay above
  // the chat.
  EXPECT_FALSE(screen->sendBGView()->superview());
}

TEST_F(MyFilesTest, SwitchingToPreviewDropsThePicks) {
  auto screen = openMyFiles(0);
  tap(screen, 1, 2);
  ASSERT_EQ(screen->selectedFiles().size(), 1u);
  // The switch clears the picks at once and moves the bar over time, so the frame is read after a
  // wait. A y equal to the screen's height puts the bar just below the visible area.
  screen->modelChage();
  runFor(0.5);
  EXPECT_EQ(screen->isPreviewModel(), true);
  EXPECT_TRUE(screen->selectedFiles().empty());
  EXPECT_EQ(screen->title(), "我的文件");
  EXPECT_DOUBLE_EQ(screen->sendBGView()->frame().y(), platform::ui::Screen::mainScreen().bounds().height());
  // In preview a document opens its detail.
  tap(screen, 1, 2);
  auto detail = std::dynamic_pointer_cast<JXFileDetailViewController>(nav_->topViewController());
  ASSERT_TRUE(detail);
  EXPECT_EQ(detail->file()->fileId(), "r2");
  nav_->popViewControllerAnimated(false);
  // Switching back doesn't restore the dropped pick: the selection stays empty and the button half
  // transparent.
  screen->modelChage();
  runFor(0.5);
  EXPECT_EQ(screen->isPreviewModel(), false);
  EXPECT_TRUE(screen->selectedFiles().empty());
  EXPECT_DOUBLE_EQ(screen->sendBtn()->alpha(), 0.5);
  EXPECT_EQ(screen->title(), "选择文件");
}

}  // namespace
}  // namespace downloads

namespace downloads {
namespace {

TEST_F(MyFilesTest, DownloadedAndFavouriteListsAskTheirTypeAndSayWhenEmpty) {
  struct Case {
    int fromType;
    const char* type;
    const char* title;
    const char* empty;
  };
  recentCount_ = 0;
  // Both lists use the same route as the recent documents and differ only in the type they send.
  for (const Case c : {Case{0, "download", "我下载的", "移动端、网页端下载的文件都记录\n在这里了"},
                       Case{1, "stow", "我收藏的", "会话中长按文件或文档详情页点星号\n可收藏文件"}}) {
    SCOPED_TRACE(c.type);
    server_.clearRequests();
    auto list = JXMyFileListViewController::initWithFromType(c.fromType);
    nav_->pushViewControllerAnimated(list, false);
    platform::ui::View::runLayoutPass();
    // The background view appears only after the answer has been handled, so waiting for it covers
    // the request and the empty result together.
    ASSERT_TRUE(runUntil([&] { return list->backgroundView() != nullptr; }, 5));
    EXPECT_EQ(server_.lastRequest(kRecentPath)->json().value_or(Value())["type"], c.type);
    EXPECT_EQ(list->title(), c.title);
    EXPECT_TRUE(list->rightButton()->isHidden());
    EXPECT_DOUBLE_EQ(list->tableView()->frame().height(), list->view()->bounds().height());
    EXPECT_FALSE(list->backgroundView()->isHidden());
    std::vector<std::string> texts;
    for (const auto& v : list->backgroundView()->subviews())
      if (auto label = std::dynamic_pointer_cast<platform::ui::Label>(v)) texts.push_back(label->text());
    // Comparing the whole list shows that the hint is the only label in the background view.
    EXPECT_EQ(texts, std::vector<std::string>{c.empty});
    list->back();
    EXPECT_NE(nav_->topViewController(), list);
  }
}

TEST_F(MyFilesTest, ThreePagesThenARefreshAsksThemAtOnce) {
  // The pages bring 20, 20 and 19 documents. The last is short, which hides load more, and the
  // refresh then asks for 60, gets 59 and hides it again.
  recentCount_ = 59;
  auto list = JXMyFileListViewController::initWithFromType(0);
  nav_->pushViewControllerAnimated(list, false);
  platform::ui::View::runLayoutPass();
  waitForRecent(1);
  list->getMoreFiles();
  waitForRecent(2);
  EXPECT_FALSE(list->tableView()->bottomView()->isHidden()) << "20 more keeps it";
  list->getMoreFiles();
  waitForRecent(3);
  EXPECT_EQ(list->pageIndex(), 3);
  EXPECT_EQ(list->fileList().size(), 59u);
  EXPECT_TRUE(list->tableView()->bottomView()->isHidden());
  list->qzRefresheTableViewReload(*list->tableView());
  waitForRecent(4);
  auto ask = server_.lastRequest(kRecentPath)->json().value_or(Value());
  EXPECT_EQ(ask["pageIndex"], 1);
  EXPECT_EQ(ask["pageSize"], 60);
  EXPECT_EQ(list->fileList().size(), 59u);
  EXPECT_TRUE(list->tableView()->bottomView()->isHidden());
}

TEST_F(MyFilesTest, AListPicksForTheMyFilesScreen) {
  auto screen = openMyFiles(0);
  tap(screen, 0, 1);  // 我下载的
  auto list = std::dynamic_pointer_cast<JXMyFileListViewController>(nav_->topViewController());
  ASSERT_TRUE(list);
  // The first request on this route came from the my-files screen, so the list's own is the
  // second.
  waitForRecent(2);
  EXPECT_FALSE(list->isPreviewed());
  list->tableViewDidSelectRowAtIndexPath(*list->tableView(), platform::ui::IndexPath::indexPathForRowInSection(0, 0));
  ASSERT_EQ(screen->selectedFiles().size(), 1u);
  EXPECT_EQ(screen->selectedFiles()[0]->fileId, "r0");
  // The pick is removed through the screen and not through the list. After the reload the cell
  // asks its delegate again, so the mark goes out, which shows that the list keeps no selection of
  // its own.
  screen->fileDidReomved(screen->recentlyFiles()[0]);
  list->tableView()->reloadData();
  platform::ui::View::runLayoutPass();
  auto cell = std::dynamic_pointer_cast<JXFileCell>(
      list->tableView()->cellForRowAtIndexPath(platform::ui::IndexPath::indexPathForRowInSection(0, 0)));
  ASSERT_TRUE(cell);
  EXPECT_FALSE(cell->checked());
}

}  // namespace
}  // namespace downloads

// My files' "传文件到电脑": the chat with the file-transfer assistant, which is
// fetched from the messaging server when the store does not know it yet.
#include "ContactScreensFixture.h"

#include "lorvist/Controller/Chat/JXChatViewController.h"
#include "lorvist/Utils/JXDataBaseDao.h"
#include "media/JXMyFilesViewController.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/ProgressHud.h"
#include "platform/ui/TableView.h"

#include <algorithm>

namespace {

using platform::testing::FakeServer;

// The same path is used to set the server's answer and to count the requests that reached it, so
// both sides of each test speak of one request.
constexpr const char* kFileAssistantInfo = "/rxLite/convers/pubacct/publicAccountInfo.action";

// Drives the screen through its table delegate call instead of a touch, so a tap has done its
// immediate work when the helper returns.
class FileAssistantTest : public ContactScreensTest {
 protected:
  std::shared_ptr<JXMyFilesViewController> openMyFiles() {
    auto files = JXMyFilesViewController::initWithDelegateSourceType({}, 1);
    show(files);
    return files;
  }
  static void tapTransferRow(const std::shared_ptr<JXMyFilesViewController>& files) {
    files->tableViewDidSelectRowAtIndexPath(*files->myTableView(), platform::ui::IndexPath::indexPathForRowInSection(0, 0));
  }
  // Null when no notice is shown, which the tests use to wait for its end.
  std::shared_ptr<platform::ui::ProgressHud> hudOnWindow() const {
    return platform::ui::ProgressHud::hudForView(window_);
  }
};

TEST_F(FileAssistantTest, TheTransferRowOpensTheAssistantsChatFetchedOnceThenFromTheStore) {
  auto files = openMyFiles();
  // The fetch happens only for an unknown account, so the store must not hold it before the first
  // tap.
  ASSERT_FALSE(JXDataBaseDao::sharedDatabaseDaoInstance()->queryPersonWithPersonId(JXMyFilesViewController::kFileAssistantId));
  tapTransferRow(files);
  // Looked up without running the loop: the notice has to be up as soon as the tap returns, not
  // when the answer comes.
  auto hud = hudOnWindow();
  ASSERT_TRUE(hud) << "a notice over the window while the account is fetched";
  EXPECT_EQ(hud->labelText(), "处理中...");
  ASSERT_TRUE(runUntil([&] { return nav_->viewControllers().size() == 2; }));
  auto chat = std::dynamic_pointer_cast<JXChatViewController>(nav_->topViewController());
  ASSERT_TRUE(chat);
  EXPECT_TRUE(chat->hidesBottomBarWhenPushed());
  // The size is asserted first, as the next line reads element 0.
  ASSERT_EQ(bodiesAt(kFileAssistantInfo).size(), 1u);
  EXPECT_EQ(bodiesAt(kFileAssistantInfo)[0]["id"], JXMyFilesViewController::kFileAssistantId);
  auto stored = JXDataBaseDao::sharedDatabaseDaoInstance()->queryPersonWithPersonId(JXMyFilesViewController::kFileAssistantId);
  ASSERT_TRUE(stored) << "the fetched account is kept";
  EXPECT_EQ(stored->personName(), "文件传输助手");
  // Waited for, since the notice may go a little after the chat is pushed.
  EXPECT_TRUE(runUntil([&] { return !hudOnWindow(); }));

  // Known now: straight to its chat, without asking.
  nav_->popToRootViewControllerAnimated(false);
  tapTransferRow(files);
  // No runUntil here: with the account in the store the chat must be pushed within the tap itself.
  // A fetch would still be under way and leave one controller on the stack.
  EXPECT_EQ(nav_->viewControllers().size(), 2u);
  EXPECT_FALSE(hudOnWindow());
  EXPECT_EQ(bodiesAt(kFileAssistantInfo).size(), 1u);
}

TEST_F(FileAssistantTest, EachCategoryRowIsCountedByItsEvent) {
  auto files = openMyFiles();
  // In row order: the index into this array is the row that is tapped.
  const char* events[] = {"myfile_extrans", "myfile_upload", "myfile_download", "myfile_favorite"};
  for (int row = 0; row < 4; ++row) {
    files->tableViewDidSelectRowAtIndexPath(*files->myTableView(), platform::ui::IndexPath::indexPathForRowInSection(row, 0));
    ASSERT_TRUE(runUntil([&] { return nav_->viewControllers().size() == 2; })) << row;
    // Back to the root without animation, so that the next row again brings the stack from one
    // controller to two.
    nav_->popToRootViewControllerAnimated(false);
    const auto names = eventNames();
    // Searched in the whole list, because other events may be recorded as well.
    EXPECT_NE(std::find(names.begin(), names.end(), events[row]), names.end()) << events[row];
  }
}

// The answers fail at different depths: the HTTP status, the success flag, the type of data, a
// missing field, and JSON that ends too early. The user must see the same alert for each.
TEST_F(FileAssistantTest, FailedAndWrongShapedAnswersSayTheNetworkHasAProblem) {
  auto files = openMyFiles();
  struct Case {
    const char* name;
    FakeServer::Response response;
  } cases[] = {
      {"server error", FakeServer::text("oops", 500)},
      {"refused", FakeServer::json({{"success", false}, {"error", "公共号不存在"}, {"errorCode", 1}})},
      {"data a text", FakeServer::json({{"success", true}, {"data", "JX-x"}})},
      {"no id", FakeServer::json({{"success", true}, {"data", {{"name", "文件传输助手"}}}})},
      {"no data", FakeServer::json({{"success", true}})},
      {"cut body", FakeServer::text("{\"success\":true,\"data\":{\"id\"", 200)},
  };
  for (const Case& c : cases) {
    // An alert left from the previous case would meet the wait below before this case's own alert
    // is up.
    for (auto& alert : platform::ui::AlertView::visibleAlerts()) alert->dismissWithClickedButtonIndexAnimated(0, false);
    // The client asks for "//rxLite/…": both spellings are answered.
    answerWith(kFileAssistantInfo, c.response);
    // Requests add up over the cases, so the wait compares with the count taken just before the
    // tap.
    const size_t asked = bodiesAt(kFileAssistantInfo).size();
    tapTransferRow(files);
    ASSERT_TRUE(runUntil([&] { return bodiesAt(kFileAssistantInfo).size() > asked && !platform::ui::AlertView::visibleAlerts().empty(); }))
        << c.name;
    auto alert = platform::ui::AlertView::visibleAlerts().back();
    EXPECT_EQ(alert->title(), "提醒") << c.name;
    EXPECT_EQ(alert->message(), "网络有问题，请检测网络连接。") << c.name;
    EXPECT_EQ(nav_->viewControllers().size(), 1u) << c.name;
    EXPECT_TRUE(runUntil([&] { return !hudOnWindow(); })) << c.name;
    // A failed answer must leave nothing behind. The next case relies on it too: a stored account
    // would open the chat without asking the server.
    EXPECT_FALSE(JXDataBaseDao::sharedDatabaseDaoInstance()->queryPersonWithPersonId(JXMyFilesViewController::kFileAssistantId));
  }
}

}  // namespace

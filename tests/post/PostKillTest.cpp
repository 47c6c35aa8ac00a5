// A post is never lost: a child program writes a status with a picture and
// sends it to a server that holds "statuses/update.json"; it is killed
// (SIGKILL) right after "发送", or while the server holds the post. The next
// start lists the draft whole, and once the server has it the draft is gone.
#include "PostFixture.h"

#include "dazarur_common/Classes/Database/QZDBManager.h"
#include "dazarur_common/Classes/Model/V2/QZDraft.h"
#include "dazarur_common/Classes/Model/V2/QZStatus.h"
#include "dazarur_common/Classes/Services/Model/QZSession.h"
#include "feed/screens/DraftViewController.h"
#include "media/QZUploadTaskHelper.h"
#include "platform/core/AppHome.h"
#include "platform/core/Data.h"
#include "platform/core/FileManager.h"
#include "support/FakeMicroblogStatusRoutes.h"
#include "support/RunLoopDriving.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace post {
namespace {

constexpr const char* kHomeVariable = "POST_KILL_HOME";
constexpr const char* kMomentVariable = "POST_KILL_MOMENT";
constexpr const char* kText = "断电前写好的微博";

class PostKillTest : public PostTest {
 protected:
  // Opens the store again on `home`: the child moves to its parent's home
  // before it has touched anything, the parent opens it anew as the next
  // start would.
  void useHome(const std::string& home) {
    QZDBManager::sharedDBManager().close();
    platform::AppHome::setRoot(home);
    ASSERT_TRUE(QZDBManager::sharedDBManager().tryConnectToCommunity(std::string("10109")));
  }
};

// The child's part, run only by the test below in a program of its own.
TEST_F(PostKillTest, DISABLED_ChildPostsUntilKilled) {
  const char* home = std::getenv(kHomeVariable);
  const char* moment = std::getenv(kMomentVariable);
  if (!home || !moment) GTEST_SKIP() << "run by the kill test only";
  useHome(home);
  platform::testing::FakeMicroblogStatusRoutes::setStatusUpdateStall(*microblog_, true);
  auto editor = openEditor(QZDraft::kNewStatus);
  editor->textView()->setText(kText);
  platform::media::PickerInfo pick;
  pick.info[platform::media::kPickerReferenceURL] = libraryPicture(900, 700, 0xFF20C000u);
  pick.info[platform::media::kPickerMediaType] = platform::media::kMediaTypeImage;
  pick.originalImage = picture(900, 700, 0xFF20C000u);
  editor->handelImages({pick});
  editor->waitForPictureWrites();
  editor->send();
  std::printf("SENT\n");
  std::fflush(stdout);
  if (std::string(moment) == "stalled") {
    runUntil([&] { return platform::testing::FakeMicroblogStatusRoutes::statusUpdateStalls(*microblog_) > 0; }, 60);
    std::printf("STALLED\n");
    std::fflush(stdout);
  }
  runFor(120);
}

// Starts this program on the child's test; its output goes to `log`.
pid_t startChild(const std::string& home, const std::string& moment, const std::string& log) {
  char self[4096];
  ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return -1;
  self[n] = 0;
  setenv(kHomeVariable, home.c_str(), 1);
  setenv(kMomentVariable, moment.c_str(), 1);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::string filter = "--gtest_filter=PostKillTest.DISABLED_ChildPostsUntilKilled";
  std::string disabled = "--gtest_also_run_disabled_tests";
  char* argv[] = {self, filter.data(), disabled.data(), nullptr};
  pid_t pid = -1;
  if (posix_spawn(&pid, self, &actions, nullptr, argv, environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  unsetenv(kHomeVariable);
  unsetenv(kMomentVariable);
  return pid;
}

bool waitForLine(const std::string& log, const std::string& line, double seconds) {
  return platform::testing::pollUntil(
      [&] {
        auto data = platform::Data::dataWithContentsOfFile(log);
        return data && std::string(data->view()).find(line + "\n") != std::string::npos;
      },
      std::chrono::milliseconds(static_cast<long long>(seconds * 1000)), std::chrono::milliseconds(20));
}

TEST_F(PostKillTest, AKilledPostLeavesItsWholeDraftUntilTheServerHasIt) {
  int round = 0;
  for (const std::string moment : {"sent", "stalled"}) {
    ++round;
    SCOPED_TRACE(moment);
    // The child works on this test's home, as the program before the crash.
    const std::string home = appHome(), log = appHome() + "/child-" + moment + ".log";
    pid_t child = startChild(home, moment, log);
    ASSERT_GT(child, 0);
    const bool reached = waitForLine(log, moment == "sent" ? "SENT" : "STALLED", 90);
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(reached) << std::string(platform::Data::dataWithContentsOfFile(log).value_or(platform::Data()).view());
    ASSERT_TRUE(WIFSIGNALED(status));

    // The next start: once the store is open the post counts as failed, its
    // draft is no longer sending and the failed post prompt has it.
    auto session = QZSession::globalSession();
    session->setUnsendedStatus(nullptr);
    useHome(home);
    auto left = storedDrafts();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_FALSE(left[0]->isSending());
    // Killed mid-upload (the task had marked the draft sending), the post failed.
    if (moment == "stalled") {
      ASSERT_TRUE(session->unsendedStatus());
      EXPECT_EQ(session->unsendedStatus()->statusId, std::to_string(left[0]->draftId()));
    }
    // The draft is listed whole, with its picture.
    QZUploadTaskHelper::shareUploadTaskHelper();
    auto list = DraftViewController::init();
    nav->pushViewControllerAnimated(list, false);
    runFor(0.3);
    ASSERT_TRUE(list->drafts());
    ASSERT_EQ(list->drafts()->size(), 1u);
    auto draft = (*list->drafts())[0];
    EXPECT_EQ(draft->content, kText);
    EXPECT_TRUE(draft->hasImages());
    EXPECT_FALSE(draft->isSending());

    // Opened and sent again to a server that answers: once it has the post
    // the draft is gone.
    list->editDraftAtIndex(0);
    ASSERT_TRUE(runUntil([&] { return list->presentedViewController() != nullptr; }, 5));
    runFor(1.0);
    auto editor = std::dynamic_pointer_cast<PostViewController>(
        std::dynamic_pointer_cast<platform::ui::NavigationController>(list->presentedViewController())->topViewController());
    ASSERT_TRUE(editor);
    ASSERT_TRUE(runUntil([&] { return editor->selectedImagesAssetUrl().size() == 1; }, 5));
    editor->waitForPictureWrites();
    EXPECT_EQ(editor->textView()->text(), kText);
    ASSERT_TRUE(runUntil([&] {
      editor->waitForPictureWrites();
      return editor->pickedImageCachePath().size() == 1 && platform::FileManager::fileExistsAtPath(editor->pickedImageCachePath()[0]);
    }, 5)) << editor->pickedImageCachePath().size() << " " << editor->selectedImagesAssetUrl().at(0);
    editor->send();
    ASSERT_TRUE(runUntil([&] { return serverStatusesWithText(kText) == round; }, 30)) << [&] {
      std::string all;
      for (auto& m : overlayMessages()) all += m + " | ";
      return all + "\n" + logs().text();
    }();
    ASSERT_TRUE(runUntil([&] { return storedDrafts().empty(); }, 10));
    runFor(1.0);
    list->reloadData();
    EXPECT_TRUE(list->drafts()->empty());
    nav->popToRootViewControllerAnimated(false);
    runFor(0.2);
  }
}

}  // namespace
}  // namespace post

// A conversation killed while its message is on the way: the message was
// stored among the unsent ones before its task started, so the next opening
// shows it failed and offers to send it again.
#include "DMConversationFixture.h"

#include "dazarur_common/Classes/Model/V2/QZDMMessage.h"
#include "support/RunLoopDriving.h"

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace dmconv {
namespace {

class KillTest : public DMConversationTest {};

TEST_F(KillTest, AMessageOnItsWayWhenKilledIsFailedWithResendOnTheNextOpening) {
  const std::string thread = "tempThreadId+p01+p09";
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The child sends, never drawing nor turning the shared main loop, and
    // waits to be killed with its message on the way.
    auto screen = Screen::initWithParticipants({me(), user("p09", "周杰")});
    (void)screen->view();
    auto bar = screen->chatInputView();
    bar->textView()->setText("下午三点开会");
    bar->send();
    if (screen->messages().size() != 1) _exit(3);
    for (;;) pause();
  }
  // Killed once its message is in the store.
  const bool stored = platform::testing::pollUntil([&] { return !unsentIn(thread).empty(); }, std::chrono::seconds(5),
                                                   std::chrono::milliseconds(25));
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself: " << WEXITSTATUS(status);
  ASSERT_TRUE(stored);

  auto screen = openWith("p09", "周杰");
  ASSERT_TRUE(runUntilCount(screen, 1));
  auto m = screen->messages()[0];
  EXPECT_EQ(m->message, "下午三点开会");
  EXPECT_TRUE(m->isSendFailure());
  screen->showFailedMessageMenu(m);
  ASSERT_TRUE(screen->actionSheet());
  screen->actionSheet()->tapButtonAtIndex(0);
  ASSERT_TRUE(runUntil([&] { return m->messageState & QZDMMessage::kStateDelivered; }, 10));
  EXPECT_TRUE(unsentIn(thread).empty());
  EXPECT_NE(screen->dmThreadID(), thread);
}

}  // namespace
}  // namespace dmconv

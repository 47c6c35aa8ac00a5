// The status-bar overlay: messages at once, finish and error messages that
// go after their duration, and how the module's overlay looks mid-upload.
#include "module/DIVadovOduZedorida.h"
#include "platform/ui/StatusBarOverlay.h"
#include "support/PlatformTest.h"
#include "support/Snapshot.h"

#include <algorithm>

namespace {

class StatusBarOverlayTest : public PlatformTest {};

// Time moves only through advance, so the durations are checked without waiting. An ongoing
// message has no end of its own and is still there after 5 seconds; a finish message of 1.0 second
// is visible at 0.9 and gone at 1.4.
TEST_F(StatusBarOverlayTest, FinishAndErrorMessagesGoAfterTheirDurationUnlessAnotherCame) {
  useManualClock();
  auto overlay = platform::ui::StatusBarOverlay::initWithFrame({0, 0, 320, 20});
  overlay->postImmediateMessageAnimated("↑  微博发送中…", true);
  EXPECT_FALSE(overlay->isHidden());
  advance(5);
  EXPECT_EQ(overlay->currentMessage(), "↑  微博发送中…");
  overlay->postImmediateFinishMessageDurationAnimated("√  微博发送成功", 1.0, true);
  advance(0.9);
  EXPECT_FALSE(overlay->isHidden());
  advance(0.5);
  EXPECT_TRUE(overlay->isHidden());
  EXPECT_EQ(overlay->messageType(), platform::ui::StatusBarOverlay::MessageType::None);

  overlay->postImmediateErrorMessageDurationAnimated("× 回复发送失败，已经保存到草稿箱。", 1.0, false);
  EXPECT_EQ(overlay->messageType(), platform::ui::StatusBarOverlay::MessageType::Error);
  // Half of the error's second has passed when the next message replaces it. The 2 seconds that
  // follow run past the error's old end, which must not hide the newer message.
  advance(0.5);
  overlay->postImmediateMessageAnimated("图片上传33%", false);  // a newer message stays
  advance(2);
  EXPECT_FALSE(overlay->isHidden());
  EXPECT_EQ(overlay->statusLabel()->text(), "图片上传33%");
  // The log keeps replaced messages too: two ongoing, one finish and one error message.
  EXPECT_EQ(platform::ui::overlayMessagesOf(*overlay).size(), 4u);
}

// The overlay is the one the module itself owns, not one built for the test, so its frame and look
// are those used during a real upload.
TEST_F(StatusBarOverlayTest, TheModuleOverlayMidUpload) {
  auto overlay = DIVadovOduZedorida::getAppDelegate()->getOverlay();
  ASSERT_TRUE(overlay);
  EXPECT_EQ(overlay->frame(), (platform::ui::Rect{0, 0, 320, 20}));
  overlay->postImmediateMessageAnimated("图片上传66%", false);
  platform::testing::saveSnapshot(overlay, "overlay-picture-upload-66");
}

}  // namespace

namespace {

TEST_F(StatusBarOverlayTest, QueuedMessagesWaitForATimedMessageThenShowInOrder) {
  useManualClock();
  auto overlay = platform::ui::StatusBarOverlay::initWithFrame({0, 0, 320, 20});
  overlay->postMessageAnimated("图片上传10%", false);  // nothing timed: at once
  EXPECT_EQ(overlay->currentMessage(), "图片上传10%");
  // An ongoing message does not hold up the queue, so this one replaces it at once and starts its
  // own second.
  overlay->postFinishMessageDurationAnimated("√  微博发送成功", 1.0, false);
  EXPECT_EQ(overlay->currentMessage(), "√  微博发送成功");
  overlay->postMessageAnimated("图片上传50%", false);
  overlay->postFinishMessageDurationAnimated("√  回复成功", 1.0, false);
  // Both posts wait, because the finish message on show is a timed one and must get its full
  // duration.
  EXPECT_EQ(overlay->queuedMessageCount(), 2u);
  EXPECT_EQ(overlay->currentMessage(), "√  微博发送成功");
  advance(1.1);
  // The ongoing message a later one replaces is skipped.
  EXPECT_EQ(overlay->currentMessage(), "√  回复成功");
  EXPECT_EQ(overlay->queuedMessageCount(), 0u);
  // Posted while the reply's message still has its time to run, so it waits. When it is shown the
  // queue is empty, and having no duration it stays.
  overlay->postMessageAnimated("图片上传90%", false);
  advance(1.1);
  EXPECT_EQ(overlay->currentMessage(), "图片上传90%");  // the last one waiting stays
  EXPECT_FALSE(overlay->isHidden());
  overlay->postFinishMessageDurationAnimated("√  微博发送成功", 1.0, false);
  advance(1.1);
  EXPECT_TRUE(overlay->isHidden());
  const auto& all = platform::ui::overlayMessagesOf(*overlay);
  // The skipped message never reached the log, so the log holds what was shown and not what was
  // posted.
  EXPECT_EQ(std::count(all.begin(), all.end(), "图片上传50%"), 0);
}

}  // namespace

// The status-bar overlay: messages at once, finish and error messages that
// go after their duration, and how the module's overlay looks mid-upload.
#include "module/DIVadovOduZedorida.h"
#include "platform/ui/StatusBarOverlay.h"
#include "support/PlatformTest.h"
#include "support/Snapshot.h"

namespace {

class StatusBarOverlayTest : public PlatformTest {};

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
  advance(0.5);
  overlay->postImmediateMessageAnimated("图片上传33%", false);  // a newer message stays
  advance(2);
  EXPECT_FALSE(overlay->isHidden());
  EXPECT_EQ(overlay->statusLabel()->text(), "图片上传33%");
  EXPECT_EQ(platform::ui::overlayMessagesOf(*overlay).size(), 4u);
}

TEST_F(StatusBarOverlayTest, TheModuleOverlayMidUpload) {
  auto overlay = DIVadovOduZedorida::getAppDelegate()->getOverlay();
  ASSERT_TRUE(overlay);
  EXPECT_EQ(overlay->frame(), (platform::ui::Rect{0, 0, 320, 20}));
  overlay->postImmediateMessageAnimated("图片上传66%", false);
  platform::testing::saveSnapshot(overlay, "overlay-picture-upload-66");
}

}  // namespace

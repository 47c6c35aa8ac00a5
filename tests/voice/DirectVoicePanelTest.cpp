// The direct messages' recording panel: its size and looks, the seconds
// text, the bar and the level, redraws, and its picture.
#include "VoiceFixture.h"

#include "dazarur_common/Classes/Util/Audio/QZAudioRecordView.h"
#include "platform/core/Bundle.h"
#include "platform/ui/Image.h"
#include "platform/ui/Layer.h"
#include "support/Snapshot.h"

namespace {

// Adds nothing to the voice fixture, but needs its set-up: that links the application's pictures
// into the resource folder, where the image lookups and the snapshot find them.
class DirectVoicePanelTest : public voice::VoiceTest {};

TEST_F(DirectVoicePanelTest, ThePanelIsARoundedHalfTransparentPlate) {
  auto panel = QZAudioRecordView::audioRecordView();
  EXPECT_EQ(panel->frame().width(), 220);
  EXPECT_EQ(panel->frame().height(), 231);
  EXPECT_EQ(panel->layer()->cornerRadius(), 5);
  EXPECT_DOUBLE_EQ(panel->alpha(), 0.75);
  EXPECT_TRUE(panel->clipsToBounds());
}

TEST_F(DirectVoicePanelTest, SecondsShowWithALeadingZeroUpToNine) {
  // The zero is added up to nine, not for everything below ten: 9.5 is past nine, so it gets none,
  // and its fraction is then dropped, giving 9″.
  const std::pair<float, const char*> cases[] = {{0, "00″"}, {5, "05″"}, {9, "09″"}, {9.5, "9″"} /* only whole seconds come from the screen */, {10, "10″"}, {59, "59″"}};
  auto panel = QZAudioRecordView::audioRecordView();
  for (const auto& [seconds, text] : cases) {
    panel->setDuration(seconds);
    EXPECT_EQ(panel->secondsText(), text) << seconds;
  }
}

TEST_F(DirectVoicePanelTest, LooksFollowTheFingerAndTheTakesEnd) {
  struct Case {
    const char* name;
    std::function<void(QZAudioRecordView&)> act;
    const char* icon;
    const char* hint;
    bool level;
  };
  // The two endings fix the limit between one and two seconds: a take ended at 1 shows the warning
  // and hides the level, while one ended at 2 keeps the recording look.
  const Case cases[] = {
      {"recording", [](auto& p) { p.startRecord(); }, "audio_record_microphone_v3", "AUDIO_RECORD_MESSAGE", true},
      {"finger off", [](auto& p) { p.startRecord(), p.showOrHiddeCancelMessage(true); }, "dm_record_cancel_v3",
       "AUDIO_CANCEL_MESSAGE", false},
      {"finger back", [](auto& p) { p.startRecord(), p.showOrHiddeCancelMessage(true), p.showOrHiddeCancelMessage(false); },
       "audio_record_microphone_v3", "AUDIO_RECORD_MESSAGE", true},
      {"too short", [](auto& p) { p.startRecord(), p.setDuration(1), p.endRecord(); }, "audio_record_warning_icon_v3",
       "AUDIO_RECORD_WARNING", false},
      {"long enough", [](auto& p) { p.startRecord(), p.setDuration(2), p.endRecord(); }, "audio_record_microphone_v3",
       "AUDIO_RECORD_MESSAGE", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new panel for each case, so a warning or cancel look left by one case cannot pass for the
    // result of the next.
    auto panel = QZAudioRecordView::audioRecordView();
    c.act(*panel);
    EXPECT_EQ(panel->iconName(), c.icon);
    EXPECT_EQ(panel->hintKey(), c.hint);
    EXPECT_EQ(panel->recordViewShow(), c.level);
    // Equal names alone would also pass for a picture that does not exist, so the name must load
    // as well.
    EXPECT_TRUE(platform::ui::Image::imageNamed(c.icon));
    EXPECT_NE(platform::Bundle::mainBundle()->localizedString(c.hint), c.hint) << "the strings table has its text";
  }
}

TEST_F(DirectVoicePanelTest, TheLevelFillsFromSilenceToFullAndRedrawsOnlyOnChange) {
  auto panel = QZAudioRecordView::audioRecordView();
  panel->startRecord();
  EXPECT_EQ(panel->currentVolume(), -150);
  // The scale runs from -160 to 0 and is clamped at both ends. For a full height of 90, -80 gives
  // (160 - 80) / 160 * 90 = 45, while -200 stays at 0 and 10 stays at 90.
  const std::pair<float, double> cases[] = {{-200, 0}, {-160, 0}, {-80, 45}, {0, 90}, {10, 90}};
  for (const auto& [volume, height] : cases) {
    panel->setVolumeAndInterval(volume, 0.5);
    EXPECT_DOUBLE_EQ(panel->levelHeight(90), height) << volume;
  }
  // The loop ended on level 10 with the same interval, so the next call repeats it exactly and
  // must leave the count alone.
  const int before = panel->redraws();
  panel->setVolumeAndInterval(10, 0.5);
  EXPECT_EQ(panel->redraws(), before) << "the same level draws nothing";
  panel->setVolumeAndInterval(-20, 0.5);
  EXPECT_EQ(panel->redraws(), before + 1);
}

TEST_F(DirectVoicePanelTest, Picture) {
  auto panel = QZAudioRecordView::audioRecordView();
  panel->startRecord();
  panel->setDuration(9);
  panel->setVolumeAndInterval(-40, 0.5);
  platform::testing::saveSnapshot(panel, "panel");
  // Only names with the panel's two prefixes count here; other missing pictures do not fail this
  // test.
  for (const auto& name : platform::ui::testing::missingImageNames())
    EXPECT_FALSE(name.starts_with("audio_record") || name.starts_with("dm_record")) << name;
}

}  // namespace

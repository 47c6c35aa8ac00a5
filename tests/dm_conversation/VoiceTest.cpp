// Voice takes from the conversation's record button: the permission, a take
// too short, sliding away to cancel, the 61-second end; and the playback
// marks with the next unread voice of the other side played on.
#include "DMConversationFixture.h"

#include "dazarur_common/Classes/Model/V2/QZAttachment.h"
#include "dazarur_common/Classes/Model/V2/QZDMMessage.h"
#include "dazarur_common/Classes/Model/V2/QZUser.h"
#include "dazarur_common/Classes/Util/Audio/AmrFileCodec.h"
#include "dazarur_common/Classes/Util/Audio/QZAudioController.h"
#include "dazarur_common/Classes/Util/Audio/QZAudioRecordView.h"
#include "platform/core/FileManager.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Path.h"
#include "platform/device/Device.h"
#include "platform/media/AudioEvents.h"
#include "platform/media/AudioInput.h"
#include "platform/media/AudioSession.h"

#include <cmath>
#include <numbers>

namespace dmconv {
namespace {

namespace media = platform::media;
using platform::ui::GestureRecognizerState;

// A generated tone is fed to the audio input and the screen's record callbacks are called
// directly, so a take is as long as the tests advance the clock. The recorder is one shared
// controller: its state is read through audio(), while the outcome is read from the screen's
// messages. A take runs from begin through clock steps to a release or the end of a pan, and the
// count of messages with audio tells whether it was sent. Playback is driven by posting start and
// stop notifications that carry a message id.
class VoiceTest : public DMConversationTest {
 protected:
  void SetUp() override {
    DMConversationTest::SetUp();
    media::AudioInput::setSource(media::AudioInput::sine(440, 0.4));
    media::testing::clearAudioEvents();
  }
  std::shared_ptr<QZAudioController> audio() const { return QZAudioController::sharedInstance(); }
  // Holds the record button for `seconds`, then releases it.
  void hold(const std::shared_ptr<Screen>& screen, double seconds) {
    screen->dmChatInputViewBeginRecord(*screen->chatInputView());
    // A failed assertion leaves only this helper, so the calling test would still run its next
    // lines.
    ASSERT_TRUE(audio()->isRecording());
    // Steps are half a second at most and the last takes the rest: 0.8 s becomes 0.5 and 0.3. The
    // 1e-9 keeps a rounding remainder from adding an almost empty step.
    for (double t = 0; t < seconds - 1e-9; t += 0.5) advance(std::min(0.5, seconds - t));
    // A long take may have ended by itself during the steps, and then there is nothing left to
    // release.
    if (audio()->isRecording()) screen->dmChatInputViewEndRecord(*screen->chatInputView());
  }
  size_t voices(const std::shared_ptr<Screen>& screen) const {
    size_t n = 0;
    // Counts voices of both sides, whatever their sending state, so callers compare it with a
    // count taken earlier.
    for (const auto& m : screen->messages()) n += m->hasAudio();
    return n;
  }
  // An AMR file of a tone, kept under the test's home.
  std::string voiceFile(const std::string& name, double seconds) {
    // 8000 samples a second of two bytes each: 1.5 s gives 12000 samples and 24000 bytes.
    const auto n = static_cast<size_t>(seconds * 8000);
    std::vector<uint8_t> pcm(n * 2);
    for (size_t i = 0; i < n; ++i) {
      // The signed sample goes through uint16_t so the shift below works on its plain bit pattern.
      // The low byte is stored first: -2 is 0xFFFE and is written as FE, FF.
      auto v = static_cast<uint16_t>(static_cast<int16_t>(8000 * std::sin(2 * std::numbers::pi * 440 * i / 8000.0)));
      pcm[2 * i] = static_cast<uint8_t>(v);
      pcm[2 * i + 1] = static_cast<uint8_t>(v >> 8);
    }
    platform::Data amr = EncodePCMToAMR(pcm.data(), pcm.size(), 1, 16);
    amr.append("\x01", 1);
    const std::string path = platform::path::append(appHome(), name);
    // A failed write marks the test as failed, but the path is returned all the same.
    EXPECT_TRUE(amr.writeToFileAtomically(path));
    return path;
  }
  std::shared_ptr<QZDMMessage> voiceMessage(const std::string& id, double at, const std::string& sender, bool unread,
                                            const std::string& path) {
    auto m = message(id, at, sender, "[语音]");
    m->unread = unread;
    auto a = QZAttachment::init();
    // The url is a path on disk, so the voice can be played without a download.
    a->url = path;
    a->filename = "voice.amr";
    // The parentheses pick the count-and-value constructor, which makes a list of one attachment.
    m->attachments = std::make_shared<std::vector<std::shared_ptr<QZAttachment>>>(1, a);
    return m;
  }
};

TEST_F(VoiceTest, ATakeIsSentFromOverASecondAndASlideOfMoreThanFiftyPointsCancelsIt) {
  auto screen = openWith("p06", "张伟");
  // 0.8 s: nothing; the panel goes 1.5 s later.
  hold(screen, 0.8);
  EXPECT_EQ(voices(screen), 0u);
  ASSERT_TRUE(screen->recordView());
  EXPECT_FALSE(screen->recordView()->isHidden());
  advance(1.6);
  EXPECT_TRUE(screen->recordView()->isHidden());

  // Sliding 51 points up cancels; 50 does not.
  for (const auto& [distance, sent] : std::vector<std::pair<double, bool>>{{51, false}, {50, true}}) {
    SCOPED_TRACE(distance);
    // Counted anew in each round, so a round's result does not depend on the one before.
    const size_t before = voices(screen);
    screen->dmChatInputViewBeginRecord(*screen->chatInputView());
    EXPECT_TRUE(screen->chatInputView()->recordBtn()->isSelected());
    // Up means a smaller y: from 540, the 51-point slide ends at 489 and the 50-point one at 490.
    screen->recordPanWithState(GestureRecognizerState::Began, {160, 540});
    // Six steps make a take of 3 s, long enough to be sent, so the slide alone decides the
    // outcome.
    for (int i = 0; i < 6; ++i) advance(0.5);
    screen->recordPanWithState(GestureRecognizerState::Changed, {160, 540 - distance});
    EXPECT_EQ(screen->recordView()->cancelViewShow(), !sent);
    screen->recordPanWithState(GestureRecognizerState::Ended, {160, 540 - distance});
    // The pan's end stops the recording by itself; no end-record call is made here.
    EXPECT_FALSE(audio()->isRecording());
    EXPECT_FALSE(screen->chatInputView()->recordBtn()->isSelected());
    EXPECT_EQ(voices(screen), before + (sent ? 1 : 0));
  }
  // This is the take of the 50-point round, so that case has to stay last in the list.
  auto voice = screen->messages().back();
  ASSERT_TRUE(voice->hasAudio());
  // Checked before the run loop turns: the server has not answered yet, so there is no file id and
  // the url still names the local take.
  EXPECT_TRUE(voice->attachments->back()->fileId.empty());
  EXPECT_TRUE(platform::FileManager::fileExistsAtPath(voice->attachments->back()->url));
  EXPECT_FALSE(screen->audioFilePath() && !screen->audioFilePath()->empty()) << "cleared after sending";
  ASSERT_TRUE(runUntil([&] { return !(voice->messageState & QZDMMessage::kStateSending); }, 10));
  EXPECT_TRUE(voice->messageState & QZDMMessage::kStateDelivered);
  // The one-to-one with p06 is thread t101 on the server, which is where the sent voice must turn
  // up.
  const Value t101 = fakeThread("t101");
  ASSERT_TRUE(t101["messages"].back().contains("attachment"));
}

TEST_F(VoiceTest, ATakeEndsAtSixtyOneSecondsOrAnyLaterTick) {
  auto screen = openWith("p06", "张伟");
  screen->dmChatInputViewBeginRecord(*screen->chatInputView());
  // 61 s is reached after 122 steps. The bound of 140 steps, 70 s, turns a take that never ends
  // into a failed check, not an endless loop.
  for (int i = 0; i < 140 && audio()->isRecording(); ++i) advance(0.5);
  EXPECT_FALSE(audio()->isRecording());
  ASSERT_EQ(voices(screen), 1u);
  // The take is sent at once; once the server has it, it is kept under its
  // file id and the message names the server's copy.
  const auto sent = screen->messages().back()->attachments->back();
  const auto kept = sent->fileId.empty() ? std::optional<std::string>(sent->url)
                                         : QZAudioController::voicePathForFileId(sent->fileId);
  ASSERT_TRUE(kept);
  // The clock moves in steps of 0.5 s, so the end may come up to one step late; 0.6 allows for
  // that.
  EXPECT_NEAR(audio()->durationOfAudionAtPath(*kept), 61, 0.6);
  // A skipped tick: the first one past 61 ends it too.
  screen->dmChatInputViewBeginRecord(*screen->chatInputView());
  advance(3);
  // Only 3 s have passed on the clock, so it is the reported 62 that ends the take, without an
  // exact 61 ever being seen.
  platform::NotificationCenter::defaultCenter().postNotification(kQZAudioDurationChanged, {},
                                                                 Value{{kQZAudioDurationKey, 62.0}});
  EXPECT_FALSE(audio()->isRecording());
  EXPECT_EQ(voices(screen), 2u);
}

TEST_F(VoiceTest, WithoutAPlaceForTheTakeNothingIsRecorded) {
  // A thread id that is no plain file name gives the take no file.
  auto odd = push(Screen::initWithDMThreadID(std::string("tempThreadId+p01+../p02")));
  odd->dmChatInputViewBeginRecord(*odd->chatInputView());
  EXPECT_FALSE(audio()->isRecording());
  runFor(0.1);
  EXPECT_EQ(errorBoxText(), "设备不支持录音");
}

TEST_F(VoiceTest, WithoutTheMicrophoneTheUserIsToldHowToAllowIt) {
  media::testing::simulatePermission(false);
  // The controller learns of the refusal later, so recording is tried only once it reports the
  // change.
  ASSERT_TRUE(runUntil([&] { return !audio()->recordPermissionGranted(); }));
  auto screen = openWith("p06", "张伟");
  screen->dmChatInputViewBeginRecord(*screen->chatInputView());
  EXPECT_FALSE(audio()->isRecording());
  ASSERT_TRUE(screen->alertView());
  EXPECT_EQ(screen->alertView()->title(), "无法录音");
  EXPECT_EQ(screen->alertView()->message(), "请在设备的“设置-隐私-麦克风”选项中，允许信息交互访问麦克风");
  EXPECT_EQ(screen->alertView()->buttonTitleAtIndex(0), "确定");
  EXPECT_FALSE(screen->chatInputView()->recordBtn()->isSelected());
  // The permission is set through a static call, so it is given back for the tests that follow.
  media::testing::simulatePermission(true);
}

TEST_F(VoiceTest, PlaybackMarksTheVoiceAndPlaysTheOtherSidesNextUnreadOne) {
  auto screen = openWith("p06", "张伟");
  const auto file = voiceFile("v.amr", 1.5);
  // The four differ in side and unread mark: after v1 ends, v2 is skipped as one's own and v3 as
  // already read, which leaves v4.
  auto theirs1 = voiceMessage("v1", 100, "p06", true, file);
  auto mine = voiceMessage("v2", 200, "p01", false, file);
  auto theirsRead = voiceMessage("v3", 300, "p06", false, file);
  auto theirs2 = voiceMessage("v4", 400, "p06", true, file);
  screen->setMessages({theirs1, mine, theirsRead, theirs2});
  auto& center = platform::NotificationCenter::defaultCenter();
  auto stop = [&](const char* id, bool interrupt) {
    center.postNotification(kQZAudioStopPlay, {}, Value{{kQZAudioMessageIdKey, id}, {kQZAudioInterruptKey, interrupt}});
  };
  // Only the notification is posted, no sound is started, so this checks the mark alone.
  center.postNotification(kQZAudioStartPlay, {}, Value{{kQZAudioMessageIdKey, "v1"}});
  EXPECT_TRUE(theirs1->messageState & QZDMMessage::kStatePlaying);
  // Finished: the other side's next unread voice (v4) plays.
  stop("v1", false);
  EXPECT_FALSE(theirs1->messageState & QZDMMessage::kStatePlaying);
  // From here the controller really plays v4, and its own start notification sets the mark checked
  // below.
  EXPECT_TRUE(audio()->isPlaying());
  EXPECT_EQ(audio()->curMessageID(), "v4");
  EXPECT_TRUE(theirs2->messageState & QZDMMessage::kStatePlaying) << "its start was heard";
  audio()->stopPlay();
  EXPECT_FALSE(theirs2->messageState & QZDMMessage::kStatePlaying);
  // Interrupted, one's own, or an id not held: nothing further.
  for (const auto& [id, interrupt] : std::vector<std::pair<const char*, bool>>{{"v1", true}, {"v2", false}, {"zz", false}}) {
    stop(id, interrupt);
    EXPECT_FALSE(audio()->isPlaying()) << id;
  }
  // Moving away from the ear while a voice plays tells of the speaker.
  center.postNotification(kQZAudioStartPlay, {}, Value{{kQZAudioMessageIdKey, "v1"}});
  center.postNotification(platform::device::kProximityStateDidChangeNotification);
  ASSERT_TRUE(screen->tipView());
  // 0.6 s brings the tip to full opacity; with the next 2.6 s it has had 3.2 s in all.
  advance(0.6);
  EXPECT_EQ(screen->tipView()->alpha(), 1);
  advance(2.6);
  EXPECT_FALSE(screen->tipView()) << "gone after 2 s and its fade";
}

}  // namespace
}  // namespace dmconv

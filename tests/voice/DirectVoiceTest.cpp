// The direct messages' voice controller, driven as its screens will drive
// it: takes by their timings and names, the notifications, playing local
// and cached voices, the route and the files it refuses.
#include "VoiceFixture.h"

#include "dazarur_common/Classes/Model/V2/QZAttachment.h"
#include "dazarur_common/Classes/Model/V2/QZDMMessage.h"
#include "dazarur_common/Classes/Util/Audio/QZAudioController.h"
#include "foundation/QZUtility.h"
#include "platform/core/FileManager.h"
#include "platform/core/NotificationCenter.h"
#include "platform/device/Device.h"
#include "platform/media/AudioFile.h"
#include "support/PlatformTest.h"
#include "support/RunLoopDriving.h"

namespace {

namespace media = platform::media;
using platform::FileManager;

// The folder is asked for with creation on, so a test can write a voice into it without making it
// first.
std::string cachesFolder(unsigned code) {
  return *QZUtility::defaultUtility()->searchDirectoryInDomainMaskNeedCreate(code, QZUtility::kCachesArea, true);
}

// An AMR file of `seconds` of tone, as the server keeps a direct message's voice.
platform::Data directVoiceAmr(double seconds) {
  auto tone = voice::voiceTone(seconds);
  // The arguments match the tone: one channel of 16-bit samples. The byte added afterwards lets
  // the last frame decode too. Unlike the chat's voice files, these are not scrambled.
  platform::Data amr = EncodePCMToAMR(tone.data(), tone.size(), 1, 16);
  amr.append("\x01", 1);
  return amr;
}

// Builds on the plain platform fixture, without the chat. Tests drive the shared controller
// directly, move time with advance() and read what it posted from the list of heard notifications.
class DirectVoiceTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    // Takes and playback last as long as the test advances the clock, so exact durations and
    // notification counts can be expected.
    useManualClock();
    media::AudioInput::setSource(media::AudioInput::sine(440, 0.4));
    media::testing::clearAudioEvents();
    auto& center = platform::NotificationCenter::defaultCenter();
    // All five notifications go into one list in the order they arrive, which lets tests check the
    // sequence as well as the counts. The handler holds this fixture, so it must be removed before
    // the fixture goes away.
    for (const char* name : {kQZAudioDurationChanged, kQZAudioMeteringChanged, kQZAudioStartPlay, kQZAudioStopPlay,
                             kQZAudioRecordInterruption})
      center.addObserver(this, name, {}, [this](const platform::Notification& n) { heard.push_back(n); });
  }
  void TearDown() override {
    // Removed before the base tears down, so nothing posted during that step reaches a fixture
    // that is ending.
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    PlatformTest::TearDown();
  }
  std::shared_ptr<QZAudioController> controller() const { return QZAudioController::sharedInstance(); }
  int count(const std::string& name) const {
    return static_cast<int>(std::count_if(heard.begin(), heard.end(), [&](const auto& n) { return n.name == name; }));
  }
  // Records a take of `seconds` under `id`; answers the kept path.
  std::optional<std::string> take(const std::optional<std::string>& id, double seconds) {
    bool ok = false;
    controller()->startRecordWithTempIDSuccess(id, &ok);
    EXPECT_TRUE(ok);
    advance(seconds);
    controller()->stopRecordWithTempID(id);
    // Read after the stop, when the path has changed from the WAV being recorded to the kept AMR.
    // It is empty for a take of less than one second.
    return controller()->curFilePath();
  }
  std::string writeVoice(const std::string& name, double seconds) {
    auto path = platform::path::append(appHome(), name);
    EXPECT_TRUE(directVoiceAmr(seconds).writeToFileAtomically(path));
    return path;
  }
  std::shared_ptr<QZDMMessage> localVoiceMessage(const std::string& id, const std::string& path) {
    auto m = std::make_shared<QZDMMessage>();
    m->messageId = id;
    auto a = std::make_shared<QZAttachment>();
    // The attachment's address is a path on disk and no file id is set. The cache test replaces
    // the address, name and id to reach the other way of finding a voice.
    a->url = path;
    a->filename = "voice.amr";
    m->attachments = std::make_shared<std::vector<std::shared_ptr<QZAttachment>>>();
    m->attachments->push_back(a);
    return m;
  }
  // In order of arrival. Tests index into it and read its last entry, so one that repeats a step
  // clears it first.
  std::vector<platform::Notification> heard;
};

TEST_F(DirectVoiceTest, TakesAreKeptFromOneWholeSecond) {
  struct Case {
    double seconds;
    float duration;
    bool kept;
  };
  // Durations are cut to whole seconds, not rounded: 0.9 counts as 0 and is dropped, and 2.6
  // counts as 2. The kept file still holds the full length, as the frame count below shows.
  const Case cases[] = {{0.4, 0, false}, {0.9, 0, false}, {1.0, 1, true}, {2.6, 2, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.seconds);
    heard.clear();
    bool ok = false;
    controller()->startRecordWithTempIDSuccess(std::string("t7"), &ok);
    ASSERT_TRUE(ok);
    // Taken while recording, because the stop replaces this path. The name is the id followed by
    // the take number, so id t7 and number 0 give t70.
    const auto wav = controller()->curFilePath();
    ASSERT_TRUE(wav);
    EXPECT_TRUE(wav->ends_with("/Audio/AudioTemp/t70.wav")) << *wav;
    EXPECT_TRUE(controller()->isRecording());
    advance(c.seconds);
    controller()->stopRecordWithTempID(std::string("t7"));
    EXPECT_FALSE(controller()->isRecording());
    EXPECT_EQ(controller()->duration(), c.duration);
    // One notification for each whole second and one for each half second of metering: 2.6 seconds
    // give 2 and 5, and 0.4 seconds give none of either.
    EXPECT_EQ(count(kQZAudioDurationChanged), static_cast<int>(c.duration));
    EXPECT_EQ(count(kQZAudioMeteringChanged), static_cast<int>(c.seconds / 0.5));
    // The WAV is gone after the stop whether the take was kept or dropped.
    EXPECT_FALSE(FileManager::fileExistsAtPath(*wav));
    const auto kept = controller()->curFilePath();
    EXPECT_EQ(kept.has_value(), c.kept);
    if (!kept) continue;
    EXPECT_TRUE(kept->ends_with("/Audio/Unsend/t70.amr")) << *kept;
    auto amr = platform::Data::dataWithContentsOfFile(*kept);
    ASSERT_TRUE(amr);
    // Six bytes of header come off, then each frame takes 32 bytes. A take of 2.6 seconds should
    // hold 2.6 * 50 = 130 frames, give or take one.
    EXPECT_NEAR(static_cast<double>(amr->length() - 6) / 32, c.seconds * 50, 1) << "one frame per 20 ms";
    EXPECT_NEAR(controller()->durationOfAudionAtPath(*kept), c.seconds, 0.03);
    // Frees number 0 again. Without this the 2.6-second case would find the file of the 1.0-second
    // one and be named t71.
    ASSERT_TRUE(controller()->deleteAudioAtPath(*kept));
  }
}

TEST_F(DirectVoiceTest, TheTimerTellsEachWholeSecondAndTheLevel) {
  bool ok = false;
  controller()->startRecordWithTempIDSuccess(std::nullopt, &ok);
  ASSERT_TRUE(ok);
  advance(1.0);
  ASSERT_EQ(count(kQZAudioDurationChanged), 1);
  const auto duration = std::find_if(heard.begin(), heard.end(), [](auto& n) { return n.name == kQZAudioDurationChanged; });
  EXPECT_EQ(duration->userInfo[kQZAudioDurationKey].template get<double>(), 1.0);
  // At 1.0 second both the duration and the level are due. Reading the last entry relies on the
  // level being posted second.
  const auto& metering = heard.back();
  ASSERT_EQ(metering.name, kQZAudioMeteringChanged);
  EXPECT_EQ(metering.userInfo[kQZAudioMeteringIntervalKey].template get<double>(), 0.5);
  EXPECT_GT(metering.userInfo[kQZAudioMeteringKey].template get<double>(), -30) << "the tone is loud";
  controller()->stopRecordWithTempID(std::nullopt);
  // A second take counts from zero again.
  heard.clear();
  controller()->startRecordWithTempIDSuccess(std::nullopt, &ok);
  advance(0.5);
  controller()->stopRecordWithTempID(std::nullopt);
  EXPECT_EQ(count(kQZAudioDurationChanged), 0);
  // Had the first take's second been carried over, this half second would have ended with a
  // duration of 1.
  EXPECT_EQ(controller()->duration(), 0);
}

TEST_F(DirectVoiceTest, TakeNumbersSkipUnsentFilesAndAnonymousOnesClear) {
  // 1.2 seconds is just long enough to be kept. A take without an id is named anonymous, and the
  // file it leaves unsent pushes the next one to number 1.
  auto first = take(std::nullopt, 1.2);
  ASSERT_TRUE(first);
  EXPECT_TRUE(first->ends_with("/anonymous0.amr"));
  auto second = take(std::nullopt, 1.2);
  ASSERT_TRUE(second);
  EXPECT_TRUE(second->ends_with("/anonymous1.amr"));
  auto thread = take(std::string("th3"), 1.2);
  ASSERT_TRUE(thread);
  // Numbers are counted for each id separately, so this take starts at 0 although two anonymous
  // files are waiting.
  EXPECT_TRUE(thread->ends_with("/th30.amr"));

  // Sent and moved into the cache: its number is free again.
  controller()->didSendAudioWithPathAsAttachment(thread, std::string("f55"));
  EXPECT_FALSE(FileManager::fileExistsAtPath(*thread));
  // The cached file takes its name from the file id given on sending, not from the take's own
  // name.
  EXPECT_TRUE(FileManager::fileExistsAtPath(platform::path::append(cachesFolder(23), "f55.amr")));
  auto again = take(std::string("th3"), 1.2);
  ASSERT_TRUE(again);
  EXPECT_TRUE(again->ends_with("/th30.amr"));

  EXPECT_TRUE(controller()->clearAnonymousAudio());
  EXPECT_FALSE(FileManager::fileExistsAtPath(*first));
  EXPECT_FALSE(FileManager::fileExistsAtPath(*second));
  // Clearing goes by the anonymous name: the unsent take of th3 lies among them and must stay.
  EXPECT_TRUE(FileManager::fileExistsAtPath(*again));
}

TEST_F(DirectVoiceTest, OutsideIdsThatAreNoPlainNamesWriteAndMoveNothing) {
  const auto sent = writeVoice("sent.amr", 1.0);
  // Ids become parts of file names, so one with a slash or a parent step would point outside its
  // folder, and an empty one would name no file.
  for (const std::string id : {"../x", "a/b", "", ".."}) {
    SCOPED_TRACE(id);
    // Starts as true, so the false expected below must have been written by the call itself.
    bool ok = true;
    controller()->startRecordWithTempIDSuccess(id, &ok);
    EXPECT_FALSE(ok);
    EXPECT_FALSE(controller()->isRecording());
    EXPECT_FALSE(QZAudioController::voicePathForFileId(id));
    controller()->didSendAudioWithPathAsAttachment(sent, id);
    // The source file still being in place shows that the refused id moved nothing. The same file
    // serves every round.
    EXPECT_TRUE(FileManager::fileExistsAtPath(sent));
  }
  // A missing id is refused here, although starting a take without one is allowed and gives an
  // anonymous name.
  EXPECT_FALSE(QZAudioController::voicePathForFileId(std::nullopt));
  controller()->didSendAudioWithPathAsAttachment(sent, std::nullopt);
  EXPECT_TRUE(FileManager::fileExistsAtPath(sent));
}

TEST_F(DirectVoiceTest, ALocalVoicePlaysToItsEndOnTheLoudspeaker) {
  const auto path = writeVoice("local.amr", 1.5);
  controller()->playAudioForMessage(localVoiceMessage("m1", path));
  ASSERT_EQ(count(kQZAudioStartPlay), 1);
  EXPECT_EQ(heard.back().userInfo[kQZAudioMessageIdKey].template get<std::string>(), "m1");
  EXPECT_TRUE(controller()->isPlaying());
  // Kept in a local because the file is checked again after the end, when it must have been
  // deleted.
  const auto playback = QZAudioController::currentPlayBackFilePath();
  ASSERT_TRUE(playback);
  EXPECT_TRUE(FileManager::fileExistsAtPath(*playback));
  // 1.5 seconds are 75 frames of 20 ms, so the length is exact and the extra byte at the end of
  // the voice adds nothing.
  EXPECT_NEAR(media::AudioFile::estimatedDuration(*playback), 1.5, 1e-9);

  // To the ear and back.
  auto& session = media::AudioSession::sharedInstance();
  platform::device::testing::simulateProximity(true);
  EXPECT_EQ(session.currentRoute(), media::AudioRoute::Receiver);
  platform::device::testing::simulateProximity(false);
  EXPECT_EQ(session.currentRoute(), media::AudioRoute::Speaker);
  // Left at the ear on purpose: the voice then ends on the receiver, and the loudspeaker expected
  // below can only come from the controller switching back.
  platform::device::testing::simulateProximity(true);

  advance(2.0);
  ASSERT_EQ(count(kQZAudioStopPlay), 1);
  EXPECT_EQ(heard.back().userInfo[kQZAudioMessageIdKey].template get<std::string>(), "m1");
  // This flag tells a voice that ran to its end from one that was stopped, for which it is true.
  EXPECT_FALSE(heard.back().userInfo[kQZAudioInterruptKey].template get<bool>());
  EXPECT_FALSE(controller()->isPlaying());
  EXPECT_FALSE(FileManager::fileExistsAtPath(*playback));
  EXPECT_EQ(session.currentRoute(), media::AudioRoute::Speaker) << "the end leaves the loudspeaker on";
  EXPECT_FALSE(platform::device::Device::currentDevice().isProximityMonitoringEnabled());
  // Puts the simulated sensor back, so the next test does not begin with the phone at the ear.
  platform::device::testing::simulateProximity(false);
}

TEST_F(DirectVoiceTest, AnotherVoiceStopsThePlayingOneAndStopWhenIdlePostsNothing) {
  // Stopping with nothing playing must stay silent, so the indexes used below start from an empty
  // list.
  controller()->stopPlay();
  EXPECT_TRUE(heard.empty());
  const auto one = writeVoice("one.amr", 3.0);
  const auto two = writeVoice("two.amr", 3.0);
  controller()->playAudioWithFilePathAndMessageID(one, std::string("m1"));
  advance(0.5);
  controller()->playAudioWithFilePathAndMessageID(two, std::string("m2"));
  // The order is start of m1, stop of m1, start of m2: the old voice is reported as stopped before
  // the new one is reported as started.
  ASSERT_EQ(heard.size(), 3u);
  EXPECT_EQ(heard[1].name, kQZAudioStopPlay);
  EXPECT_EQ(heard[1].userInfo[kQZAudioMessageIdKey].template get<std::string>(), "m1");
  EXPECT_TRUE(heard[1].userInfo[kQZAudioInterruptKey].template get<bool>());
  EXPECT_EQ(heard[2].name, kQZAudioStartPlay);
  EXPECT_EQ(heard[2].userInfo[kQZAudioMessageIdKey].template get<std::string>(), "m2");
  controller()->stopPlay();
  EXPECT_TRUE(heard.back().userInfo[kQZAudioInterruptKey].template get<bool>());
  EXPECT_EQ(count(kQZAudioStopPlay), 2);
  // Runs past the three seconds of both voices. An end still pending from either would show up as
  // a third stop.
  advance(5);
  EXPECT_EQ(count(kQZAudioStopPlay), 2) << "a stopped voice has no end";
}

TEST_F(DirectVoiceTest, AVoiceInTheCachePlaysWithoutAFetch) {
  // The lookup goes by the file id plus the extension, in the same folder that sent voices are
  // moved to.
  const auto cached = platform::path::append(cachesFolder(23), "f9.amr");
  ASSERT_TRUE(directVoiceAmr(1.0).writeToFileAtomically(cached));
  auto message = localVoiceMessage("m9", "/files/f9");
  message->attachments->back()->fileId = "f9";
  message->attachments->back()->filename = "f9.amr";
  controller()->playAudioForMessage(message);
  // The start may come later through the run loop, so this waits for it, where the local voice is
  // expected to have started when the call returns.
  EXPECT_TRUE(platform::testing::runUntil([&] { return count(kQZAudioStartPlay) == 1; }));
  EXPECT_EQ(heard.back().userInfo[kQZAudioMessageIdKey].template get<std::string>(), "m9");
}

TEST_F(DirectVoiceTest, FilesThatAreNoVoicePlayNothingAndPostNothing) {
  // The header-only file has the right signature but no frames. The box claims 255 bytes in a file
  // of 12. Its length is passed explicitly because the leading zeros would end a C string, and the
  // literal is split so that the f of ftyp is not read as another hex digit.
  const std::pair<const char*, std::string> cases[] = {
      {"empty", ""}, {"text", "hello, this is no voice"}, {"header only", "#!AMR\n"},
      {"a lying box", std::string("\0\0\0\xff" "ftyp3gp4", 12)}};
  for (const auto& [what, bytes] : cases) {
    SCOPED_TRACE(what);
    const auto path = platform::path::append(appHome(), "bad.amr");
    ASSERT_TRUE(platform::Data::fromString(bytes).writeToFileAtomically(path));
    controller()->playAudioWithFilePathAndMessageID(path, std::string("m1"));
    EXPECT_FALSE(controller()->isPlaying());
    // The list is not cleared between rounds, so a notification from any earlier file would fail
    // here too.
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(controller()->durationOfAudionAtPath(path), 0);
  }
  controller()->playAudioWithFilePathAndMessageID(platform::path::append(appHome(), "missing.amr"), std::string("m1"));
  EXPECT_TRUE(heard.empty());
  EXPECT_EQ(controller()->durationOfAudionAtPath(platform::path::append(appHome(), "missing.amr")), 0);
}

TEST_F(DirectVoiceTest, PermissionAndInputReachTheController) {
  media::testing::simulatePermission(false);
  auto c = controller();
  EXPECT_TRUE(platform::testing::runUntil([&] { return !c->recordPermissionGranted(); }));
  EXPECT_FALSE(c->recordPermissionGranted());
  // Refused permission does not change this value: it follows whether there is an input, which the
  // steps below switch off and on.
  EXPECT_TRUE(c->canRecordNow());
  std::vector<bool> seen;
  c->setCanRecordNowObserver([&](bool can) { seen.push_back(can); });
  media::testing::simulateInputAvailable(false);
  EXPECT_TRUE(platform::testing::runUntil([&] { return !seen.empty(); }));
  // One change must give exactly one call; a repeated false would make the list longer and fail.
  EXPECT_EQ(seen, std::vector<bool>{false});
  EXPECT_FALSE(c->canRecordNow());
  media::testing::simulateInputAvailable(true);
  EXPECT_TRUE(platform::testing::runUntil([&] { return seen.size() == 2; }));
  // The observer refers to a local list, and the shared controller can outlive this test, so it
  // has to be taken off before the list goes away.
  c->setCanRecordNowObserver(nullptr);
}

TEST_F(DirectVoiceTest, AnInterruptedTakeIsTold) {
  auto c = controller();
  bool ok = false;
  c->startRecordWithTempIDSuccess(std::string("t1"), &ok);
  ASSERT_TRUE(ok);
  media::testing::simulateInterruption(true);
  EXPECT_TRUE(platform::testing::runUntil([&] { return count(kQZAudioRecordInterruption) == 1; }));
  // The wait stops as soon as one notification is in; this confirms the count is still exactly
  // one.
  EXPECT_EQ(count(kQZAudioRecordInterruption), 1);
  // Ends the take on the shared controller, so that it is not left open for whatever uses it next.
  c->stopRecordWithTempID(std::string("t1"));
}

}  // namespace

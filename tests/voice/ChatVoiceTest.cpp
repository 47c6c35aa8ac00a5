/*
 * Follows voice messages through the chat screen in both directions. The recording tests press and
 * lift the talk button, then look at the upload, the new record and the overlay; the playback
 * tests tap bubbles whose files the fake server holds and look at the shared player. Recorded and
 * played time passes by tick() on a manual clock, while requests and decoding need the loop to
 * run. A test therefore ticks for what takes time in the chat and then waits with runUntil or one
 * of the helpers built on it.
 */
#include "lorvist/Controller/Chat/BubbleTableViewCell.h"
#include "platform/core/FileManager.h"
#include "platform/core/Path.h"
#include "platform/device/Device.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/ProgressHud.h"
#include "support/MainLoopWatch.h"
#include "support/Snapshot.h"
#include "voice/VoiceFixture.h"

namespace voice {
namespace {

class ChatRecordingTest : public VoiceTest {
 protected:
  void SetUp() override {
    VoiceTest::SetUp();
    useManualClock(platform::Date(1765000000.0));
    serveVoiceGroup("g1", "张伟", 1, {"p02"}, Value::array());
    auto g = group("g1", "张伟", 1, {"p02"});
    // The group is stored and served before the chat opens on it.
    storeGroup(g);
    open(g);
  }
};

// A take starts 0.1 s after the press and ends 0.5 s after the lift. Held for 2.1 s it runs from
// 0.1 to 2.6, and its 2.5 s are told as 3; held for 0.3 s it has 0.7 s, told as 1. A lift after
// 0.05 s comes before the start, so there is nothing to send.
TEST_F(ChatRecordingTest, TakesAreSentOrDroppedByTheirTimings) {
  struct Case {
    const char* name;
    double hold;
    bool outside;
    int msgLen;  // 0: nothing sent
  } cases[] = {
      {"held 0.3 s: recorded 0.1 to 0.8 s", 0.3, false, 1},
      {"held 2.1 s", 2.1, false, 3},
      {"lifted outside", 1.5, true, 0},
      {"lifted within 0.1 s", 0.05, false, 0},
  };
  size_t sent = 0;
  for (const auto& c : cases) {
    press();
    ASSERT_TRUE(chat->recordingHud()) << c.name;
    tick(c.hold);
    c.outside ? liftOutside() : liftInside();
    // 0.6 s covers the half second that is still recorded after the lift. The full second after it
    // lets the overlay go.
    tick(0.6);
    tick(1.0);
    EXPECT_FALSE(chat->recordingHud()) << c.name << ": the overlay goes";
    if (c.msgLen) {
      ++sent;
      ASSERT_TRUE(waitForUploads(sent)) << c.name;
      const auto& record = chat->recordsList().back();
      EXPECT_EQ(record->msgType(), RecordDataModel::kVoice) << c.name;
      EXPECT_EQ(record->msgLen(), c.msgLen) << c.name;
      EXPECT_EQ(record->content(), "[语音]") << c.name;
    }
    platform::dispatch::drainMainQueue();
    // `sent` is a running total, so after the two dropped takes it must still be 2.
    EXPECT_EQ(uploads().size(), sent) << c.name;
  }
}

TEST_F(ChatRecordingTest, ALongTakeGoesAt59AndAHalfSecondsAsAVoiceOfItsLength) {
  press();
  tick(0.1);
  // The finger stays down well past the limit, so the take has to end by itself. The lift comes
  // after the upload and must not send a second one.
  for (int i = 0; i < 700; ++i) tick(0.1);  // held for 70 s
  // The take is encoded and sent while the loop turns.
  module_entry::MainLoopWatch watch;
  ASSERT_TRUE(waitForUploads(1));
  liftInside();
  tick(0.6);
  platform::testing::runFor(0.2);
  EXPECT_EQ(uploads().size(), 1u) << "lifting later sends nothing more";
  const auto upload = uploads().front();
  // ASSERT, because files.at("upload") below throws when the file is missing.
  ASSERT_EQ(upload.files.count("upload"), 1u);
  EXPECT_EQ(upload.formValue("fileExt").value_or(""), "amr");
  EXPECT_EQ(upload.formValue("msgLen").value_or(""), "60");
  // 59.5 s / 0.02 s = 2975 frames, while the length told to the server is a whole number of
  // seconds, 60.
  EXPECT_EQ(voiceFramesOf(upload.files.at("upload").content), 2975u) << "one frame per 20 ms of 59.5 s";
  // The voice file sits under the server's ids; the take is gone.
  const std::shared_ptr<RecordDataModel> record = chat->recordsList().back();
  // The path is read after the request is done, because it is built from the group and message ids
  // that the server gives.
  ASSERT_TRUE(chat::runUntil([&] { return record->msgRequestState() == RecordDataModel::kRequestDone; }));
  auto file = record->jxFilePath();
  ASSERT_TRUE(file);
  EXPECT_NE(file->find("speechs/" + record->groupId() + "/" + record->msgId() + ".jx"), std::string::npos);
  EXPECT_FALSE(platform::FileManager::fileExistsAtPath(ContactUtils::recordFilePath().value()));
#if !defined(__SANITIZE_ADDRESS__)
  // Left out under the address sanitizer, which slows the code too much for a limit on time.
  EXPECT_TRUE(watch.longestTurnWithin(20));
#endif
}

TEST_F(ChatRecordingTest, TheOverlayShowsTheDragAndATooShortPress) {
  press();
  auto overlay = chat->recordingView();
  ASSERT_TRUE(overlay);
  EXPECT_EQ(overlay->frame().size, (platform::ui::Size{157, 101}));
  EXPECT_EQ(overlay->promptLabel()->text(), "手指上滑 取消发送");
  tick(0.3);
  // The drag handlers are called directly, with no touch moving. Leaving the button shows the
  // trash and the text for letting go; coming back restores the first prompt.
  chat->recordTouchDragExit(*chat->recordButton());
  EXPECT_EQ(overlay->promptLabel()->text(), "松开手指 取消发送");
  EXPECT_TRUE(overlay->microphoneImageView()->isHidden());
  EXPECT_FALSE(overlay->trashImageView()->isHidden());
  platform::testing::saveSnapshot(chat->view(), "overlay-cancel");
  chat->recordTouchDragEnger(*chat->recordButton());
  EXPECT_EQ(overlay->promptLabel()->text(), "手指上滑 取消发送");
  platform::testing::saveSnapshot(chat->view(), "overlay");
  // Ends the first take as a cancelled one, and the ticks let its tail and overlay pass, so that
  // the short press below starts from rest.
  liftOutside();
  tick(0.6);

  tick(1.0);
  press();
  // 0.05 s held and 0.06 s after the lift make 0.11 s, just past the moment when the recording
  // would have started. The hint must be up then and no recorder running.
  tick(0.05);
  liftInside();
  tick(0.06);
  ASSERT_TRUE(chat->recordingHud());
  EXPECT_EQ(chat->recordingHud()->detailsLabelText(), "说话时间太短");
  // The recorder may not exist at all after so short a press, so each link is tested before the
  // next is used.
  EXPECT_FALSE(chat->audioRecoder() && chat->audioRecoder()->audioRecorder() &&
               chat->audioRecoder()->audioRecorder()->isRecording());
  tick(1.0);
  EXPECT_FALSE(chat->recordingHud());
}

TEST_F(ChatRecordingTest, ARefusedMicrophoneShowsWhereToAllowIt) {
  platform::media::testing::simulatePermission(false);
  press();
  auto alerts = platform::ui::AlertView::visibleAlerts();
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0]->title(), "无法录音");
  EXPECT_EQ(alerts[0]->message(), "请在Iphone的\"设置-隐私-麦克风\"选项中，允许iBrenx访问你的手机麦克风。");
  EXPECT_EQ(alerts[0]->buttonTitleAtIndex(0), "好");
  // The alert takes the place of the recording overlay; both at once would be wrong.
  EXPECT_FALSE(chat->recordingHud());
}

TEST_F(ChatRecordingTest, AFailedVoiceKeepsItsFileForTheResend) {
  // A 503 for the file makes the send fail after the take has been recorded and encoded.
  answerRaw("rxLite/convers/sendFile.action", [] { return chat::FakeServer::text("busy", 503); });
  press();
  tick(1.2);
  liftInside();
  tick(0.6);
  // Held, not referred to: the answer may put a new list in place.
  const std::shared_ptr<RecordDataModel> record = chat->recordsList().back();
  ASSERT_TRUE(chat::runUntil([&] {
    platform::dispatch::drainMainQueue();
    return record->msgRequestState() == RecordDataModel::kRequestFailed;
  }, 10));
  auto kept = record->jxFilePath();
  ASSERT_TRUE(kept);
  auto bytes = platform::Data::dataWithContentsOfFile(*kept);
  ASSERT_TRUE(bytes);
  // Held for 1.2 s the take runs from 0.1 to 1.7 s, and 1.6 s / 0.02 s = 80 frames. Counting them
  // shows that the kept file is whole and not merely present.
  EXPECT_EQ(voiceFramesOf(bytes->toString()), 80u) << "recorded from 0.1 s to 0.5 s after the lift: 1.6 s";
}

// Opens a chat with three unheard voices from p02, of 2, 1 and 1 seconds, whose files wait on the
// server.
class ChatPlaybackTest : public VoiceTest {
 protected:
  void SetUp() override {
    VoiceTest::SetUp();
    useManualClock(platform::Date(1765000000.0));
    messages = Value::array({voiceMessage("v1", "p02", 0, 2, 0), voiceMessage("v2", "p02", 60, 1, 0),
                             voiceMessage("v3", "p02", 120, 1, 0)});
    serveVoiceGroup("g2", "张伟", 1, {"p02"}, messages);
    // The lengths of the files match those told in the messages, which the tests rely on when they
    // tick past an end.
    im->setFile("v1", voiceFileOf(2.0));
    im->setFile("v2", voiceFileOf(1.0, 600));
    im->setFile("v3", voiceFileOf(1.0, 300));
    g = group("g2", "张伟", 1, {"p02"});
    storeGroup(g);
    open(g);
    // Forgets what opening the chat caused, so that countEvents() counts from the test's own first
    // step.
    platform::media::testing::clearAudioEvents();
  }
  void tap(const std::string& id) {
    auto cell = cellOf(id);
    // A failed ASSERT leaves this helper and not the test, which goes on to its next line.
    ASSERT_TRUE(cell) << id;
    cell->bubbleBtnTapPressed();
  }
  // Fetching and decoding run outside the manual clock, so this turns the loop instead of ticking.
  // It asks the one shared player, so it does not tell which voice is playing.
  bool waitForPlaying(bool playing) {
    return chat::runUntil([&] {
      platform::dispatch::drainMainQueue();
      return PUXAudioPlayer::sharedAudioPlayer()->isPlaying() == playing;
    });
  }
  Value messages;
  std::shared_ptr<GroupDataModel> g;
};

TEST_F(ChatPlaybackTest, AReceivedVoiceIsFetchedKeptAndPlayedAndTapsToggleIt) {
  tap("v1");
  ASSERT_TRUE(waitForPlaying(true));
  auto cell = cellOf("v1");
  // A status of 1 marks the voice as heard; the tests below set it by hand for that.
  const auto& record = cell->dataInternal()->record;
  EXPECT_EQ(record->status(), 1);
  EXPECT_EQ(record->msgRequestState(), RecordDataModel::kRequestDone);
  auto file = record->jxFilePath();
  ASSERT_TRUE(file);
  EXPECT_NE(file->find("speechs/g2/v1.jx"), std::string::npos);
  EXPECT_EQ(platform::Data::dataWithContentsOfFile(*file)->toString(), voiceFileOf(2.0)) << "kept as received";
  EXPECT_TRUE(cell->voiceView()->isAnimation());
  platform::testing::saveSnapshot(chat->view(), "playing-voice");
  EXPECT_EQ(bodiesAt("/rxLite/convers/getFile.action").size(), 1u);

  tick(0.5);
  tap("v1");
  ASSERT_TRUE(waitForPlaying(false));
  // Kept to compare with later: tapping the same voice goes on with this player, while another
  // voice brings a new one.
  auto player = PUXAudioPlayer::sharedAudioPlayer()->player();
  // The 0.5 s ticked above are all the time that has passed on the clock since the voice began.
  EXPECT_DOUBLE_EQ(player->currentTime(), 0.5) << "a stop keeps the place";
  tap("v1");
  ASSERT_TRUE(waitForPlaying(true));
  EXPECT_DOUBLE_EQ(player->currentTime(), 0.5) << "and goes on from it";
  EXPECT_EQ(bodiesAt("/rxLite/convers/getFile.action").size(), 1u) << "fetched once";

  tap("v2");
  ASSERT_TRUE(chat::runUntil([&] {
    platform::dispatch::drainMainQueue();
    return PUXAudioPlayer::sharedAudioPlayer()->player() != player;
  }));
  EXPECT_FALSE(cell->voiceView()->isAnimation()) << "the other voice switched";
  EXPECT_TRUE(cellOf("v2")->voiceView()->isAnimation());
}

TEST_F(ChatPlaybackTest, AMinuteLongVoiceIsFetchedDecodedAndPlayedWhileTheLoopTurns) {
  // Replaces the file before the first tap, so the long voice is the one fetched.
  im->setFile("v1", voiceFileOf(59.5));
  module_entry::MainLoopWatch watch;
  tap("v1");
  ASSERT_TRUE(waitForPlaying(true));
  // The tolerance is one 20 ms frame, as decoding can drop the last one.
  EXPECT_NEAR(PUXAudioPlayer::sharedAudioPlayer()->player()->duration(), 59.5, 0.02);
#if !defined(__SANITIZE_ADDRESS__)
  EXPECT_TRUE(watch.longestTurnWithin(20));
#endif
}

TEST_F(ChatPlaybackTest, AnUnheardVoiceGoesOnIntoTheNextUnheardOneAndEndsOnce) {
  int ends = 0;
  // The observer refers to the local `ends`, so it is removed again before the test returns.
  platform::NotificationCenter::defaultCenter().addObserver(this, PUXAudioPlayer::kAudioFinishPlayingNotification, {},
                                                            [&](const platform::Notification&) { ++ends; });
  // v2 was heard already: the chain skips it.
  cellOf("v2")->dataInternal()->record->setStatus(1);
  tap("v1");
  ASSERT_TRUE(waitForPlaying(true));
  // Just past the 2 s of v1. Its end is told once, and the chat starts v3 without a tap.
  tick(2.01);
  EXPECT_EQ(ends, 1);
  ASSERT_TRUE(waitForPlaying(true)) << "v3 follows";
  EXPECT_TRUE(cellOf("v3")->voiceView()->isAnimation());
  tick(1.01);
  EXPECT_EQ(ends, 2);
  // v3 was unheard too, and nothing below it: the session is released.
  platform::dispatch::drainMainQueue();
  // With no unheard voice left the audio session is given up; until then it stays active for the
  // next one.
  EXPECT_FALSE(platform::media::AudioSession::sharedInstance().isActive());
  // Two ends, for v1 and v3; a third would mean that v2 had been played after all.
  EXPECT_EQ(countEvents(platform::media::AudioEventKind::PlayEnd), 2u);
  platform::NotificationCenter::defaultCenter().removeObserver(this);
}

TEST_F(ChatPlaybackTest, AStoppedVoicePostsNoEndAndTheEarpieceTakesOverWhenNear) {
  int ends = 0;
  platform::NotificationCenter::defaultCenter().addObserver(this, PUXAudioPlayer::kAudioFinishPlayingNotification, {},
                                                            [&](const platform::Notification&) { ++ends; });
  tap("v1");
  ASSERT_TRUE(waitForPlaying(true));
  auto& session = platform::media::AudioSession::sharedInstance();
  EXPECT_EQ(session.currentRoute(), platform::media::AudioRoute::Speaker);
  // Near the ear the sound moves to the earpiece, and away from it back to the speaker, while the
  // voice goes on playing.
  platform::device::testing::simulateProximity(true);
  platform::dispatch::drainMainQueue();
  EXPECT_EQ(session.currentRoute(), platform::media::AudioRoute::Receiver);
  platform::device::testing::simulateProximity(false);
  platform::dispatch::drainMainQueue();
  EXPECT_EQ(session.currentRoute(), platform::media::AudioRoute::Speaker);
  tap("v1");
  ASSERT_TRUE(waitForPlaying(false));
  // Far longer than the 2 s of the voice, so an end that was still pending would have been posted
  // by now.
  tick(5);
  EXPECT_EQ(ends, 0);
  platform::NotificationCenter::defaultCenter().removeObserver(this);
}

// A refused download and a file that cannot be played show the same mark but leave different
// states: the request counts as failed in the first case and not in the second, where the play
// type becomes 1.
TEST_F(ChatPlaybackTest, DownloadsThatAreNotVoicesGiveTheFailedMark) {
  struct Case {
    const char* name;
    std::optional<std::string> served;  // nothing: not found
    bool downloadFails;
  } cases[] = {
      {"empty", std::string(), false},
      {"text", std::string("this is not a voice message, only text that is long enough to pass"), false},
      {"cut after the magic", ContactUtils::scrambleData(platform::Data::fromString("#!AMR\n<\x01\x02")).toString(), false},
      {"a lying 3GP box", [] {
         // The explicit lengths are needed because the text contains zero bytes. The first box is
         // true to its size, 4 + 8 + 12 = 24 = 0x18, while the second claims 0x7F000000 bytes and
         // has 40 behind its header.
         std::string box = std::string("\0\0\0\x18", 4) + "ftyp3gp4" + std::string(12, 'x') +
                           std::string("\x7f\0\0\0", 4) + "mdat" + std::string(40, '\x3c');
         return ContactUtils::scrambleData(platform::Data::fromString(box)).toString();
       }(), false},
      // Last: the route stays refused from here on.
      {"not found", std::nullopt, true},
  };
  for (const auto& c : cases) {
    if (c.served) im->setFile("v1", *c.served);
    else im->setFile("v1", "");
    if (!c.served) answerRaw("rxLite/convers/getFile.action", [] { return chat::FakeServer::text("gone", 404); });
    auto cell = cellOf("v1");
    ASSERT_TRUE(cell);
    const auto& record = cell->dataInternal()->record;
    // All cases use the same message, so its play type, its request state and the file kept from
    // the case before are cleared; with a kept file the tap could play that instead of fetching
    // again.
    record->setMsgPlayType(0);
    record->setMsgRequestState(RecordDataModel::kRequestDone);
    if (auto file = record->jxFilePath()) (void)platform::FileManager::removeItemAtPath(*file);
    tap("v1");
    // Either sign ends the wait: the request has failed, or the file came and playing it was
    // tried.
    ASSERT_TRUE(chat::runUntil([&] {
      platform::dispatch::drainMainQueue();
      return record->msgRequestState() == RecordDataModel::kRequestFailed || record->msgPlayType() == 1;
    })) << c.name;
    EXPECT_EQ(record->msgRequestState() == RecordDataModel::kRequestFailed, c.downloadFails) << c.name;
    EXPECT_FALSE(cell->sendFailueButton()->isHidden()) << c.name << ": the failed mark";
    EXPECT_FALSE(PUXAudioPlayer::sharedAudioPlayer()->isPlaying()) << c.name;
  }
}

}  // namespace
}  // namespace voice

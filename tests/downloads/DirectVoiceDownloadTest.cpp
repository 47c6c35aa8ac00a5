// A direct message's voice that is not on the device: fetched from the fake
// microblog server through the download queue, kept in the voice cache and
// played; a failed or undecodable fetch plays nothing.
#include "DownloadsFixture.h"

#include "dazarur_common/Classes/Model/V2/QZAttachment.h"
#include "dazarur_common/Classes/Model/V2/QZDMMessage.h"
#include "dazarur_common/Classes/Util/Audio/AmrFileCodec.h"
#include "dazarur_common/Classes/Util/Audio/QZAudioController.h"
#include "platform/core/Data.h"
#include "platform/core/FileManager.h"
#include "platform/core/NotificationCenter.h"

#include <cmath>

namespace downloads {
namespace {

// Makes a tone of the given length as base64 text, ready for a "base64" entry of serve. Samples
// are 16 bits at 8000 a second, so 1.0 second is 8000 samples in 16000 bytes.
std::string directVoiceBase64(double seconds) {
  std::vector<uint8_t> pcm(static_cast<size_t>(seconds * 8000) * 2);
  for (size_t i = 0; i < pcm.size() / 2; ++i) {
    // Going through uint16_t keeps the bit pattern of negative samples, and the low byte is stored
    // first. For i = 1 the value is 1773, or 0x06ED, stored as ED 06.
    auto v = static_cast<uint16_t>(static_cast<int16_t>(6000 * std::sin(i * 0.3)));
    pcm[2 * i] = static_cast<uint8_t>(v);
    pcm[2 * i + 1] = static_cast<uint8_t>(v >> 8);
  }
  platform::Data amr = EncodePCMToAMR(pcm.data(), pcm.size(), 1, 16);
  amr.append("\x01", 1);
  return amr.base64();
}

class DirectVoiceDownloadTest : public DownloadsTest {
 protected:
  void SetUp() override {
    DownloadsTest::SetUp();
    // Both notifications are observed but only a start is recorded, as the message id it carries.
    // The callback captures this, so TearDown must remove the observer before the fixture goes.
    for (const char* name : {kQZAudioStartPlay, kQZAudioStopPlay})
      platform::NotificationCenter::defaultCenter().addObserver(
          this, name, {}, [this](const platform::Notification& n) {
            if (n.name == kQZAudioStartPlay) started.push_back(n.userInfo[kQZAudioMessageIdKey].get<std::string>());
          });
  }
  void TearDown() override {
    // The audio controller is shared between tests, so a voice still playing would carry over into
    // the next one.
    QZAudioController::sharedInstance()->stopPlay();
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    DownloadsTest::TearDown();
  }
  // The file id also forms the address, so "v1" asks for "/files/v1" and a test must serve
  // "files/v1".
  std::shared_ptr<QZDMMessage> voiceMessage(const std::string& messageId, const std::string& fileId) {
    auto m = std::make_shared<QZDMMessage>();
    m->messageId = messageId;
    auto a = std::make_shared<QZAttachment>();
    a->fileId = fileId;
    a->filename = "voice.amr";
    a->url = "/files/" + fileId;
    m->attachments = std::make_shared<std::vector<std::shared_ptr<QZAttachment>>>();
    m->attachments->push_back(a);
    return m;
  }
  std::vector<std::string> started;
};

TEST_F(DirectVoiceDownloadTest, AVoiceNotOnTheDeviceIsFetchedKeptAndPlayed) {
  serve("files/v1", {{"base64", directVoiceBase64(1.0)}});
  auto controller = QZAudioController::sharedInstance();
  controller->playAudioForMessage(voiceMessage("dm1", "v1"));
  ASSERT_TRUE(runUntil([&] { return !started.empty(); }, 10));
  EXPECT_EQ(started, std::vector<std::string>{"dm1"});
  EXPECT_TRUE(controller->isPlaying());
  const auto cached = QZAudioController::voicePathForFileId(std::string("v1"));
  ASSERT_TRUE(cached);
  EXPECT_TRUE(platform::FileManager::fileExistsAtPath(*cached));
  // The kept file is measured after decoding; the tolerance of 0.03 seconds allows for the codec's
  // rounding of the length.
  EXPECT_NEAR(controller->durationOfAudionAtPath(*cached), 1.0, 0.03);
}

TEST_F(DirectVoiceDownloadTest, FailedUndecodableOrUnwantedFetchesPlayNothing) {
  serve("files/v404", {{"status", 404}});
  serve("files/vtext", {{"text", "no voice here"}});
  serve("files/vlate", {{"base64", directVoiceBase64(0.5)}});
  auto controller = QZAudioController::sharedInstance();
  for (const char* id : {"v404", "vtext"}) {
    SCOPED_TRACE(id);
    controller->playAudioForMessage(voiceMessage(std::string("dm-") + id, id));
    // A std::string is needed because the id is joined with ":2" and ":3" below.
    const std::string id_ = id;
    // Either end will do, succeeded (2) or failed (3): text that isn't a voice can still arrive as
    // a complete download, and what matters is that nothing plays afterwards.
    auto ended = [&] {
      for (const auto& e : listener_->events)
        if (e == id_ + ":2" || e == id_ + ":3") return true;
      return false;
    };
    ASSERT_TRUE(runUntil(ended, 10));
    // The extra time lets a start that wrongly follows the download's end show up in started.
    runFor(0.1);
    listener_->events.clear();
  }
  controller->playAudioForMessage(voiceMessage("dm-late", "vlate"));
  // This comes before the run loop turns again, so the wish to play is withdrawn while the fetch
  // is still under way. The download itself goes on and ends in state 2.
  controller->setShouldPlay(false);
  ASSERT_TRUE(runUntil([&] { return !listener_->events.empty() && listener_->events.back() == "vlate:2"; }, 10));
  runFor(0.1);
  EXPECT_TRUE(started.empty());
  EXPECT_FALSE(controller->isPlaying());
}

}  // namespace
}  // namespace downloads

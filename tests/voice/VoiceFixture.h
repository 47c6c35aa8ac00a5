#pragma once
// What the voice tests share: the chat fixture under a manual clock (so
// takes and playback follow the test), a tone as the microphone, and voice
// files as the server keeps them (AMR, scrambled).
#include "chat/ChatFixture.h"
#include "dazarur_common/Classes/Util/Audio/AmrFileCodec.h"
#include "lorvist/Controller/Chat/PUXAudioPlayer.h"
#include "lorvist_common/tool/ContactUtils.h"
#include "platform/core/Dispatch.h"
#include "platform/media/AudioEvents.h"
#include "platform/media/AudioInput.h"
#include "platform/media/AudioSession.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <numbers>

namespace voice {

using chat::Value;

// `seconds` of a tone as 16-bit little-endian samples at 8000 Hz.
inline std::vector<uint8_t> voiceTone(double seconds, double frequency = 440) {
  const auto n = static_cast<size_t>(seconds * 8000);
  std::vector<uint8_t> bytes(n * 2);
  for (size_t i = 0; i < n; ++i) {
    auto v = static_cast<uint16_t>(static_cast<int16_t>(8000 * std::sin(2 * std::numbers::pi * frequency * i / 8000.0)));
    bytes[2 * i] = static_cast<uint8_t>(v);
    bytes[2 * i + 1] = static_cast<uint8_t>(v >> 8);
  }
  return bytes;
}

// A voice file as sent and kept: its frames, and one byte more so the last
// frame decodes too.
inline std::string voiceFileOf(double seconds, double frequency = 440) {
  auto tone = voiceTone(seconds, frequency);
  platform::Data amr = EncodePCMToAMR(tone.data(), tone.size(), 1, 16);
  amr.append("\x01", 1);
  return ContactUtils::scrambleData(amr).toString();
}

// The frames of an uploaded voice (scrambled AMR).
inline size_t voiceFramesOf(const std::string& upload) {
  platform::Data amr = ContactUtils::scrambleData(platform::Data::fromString(upload));
  if (amr.length() < 6 || std::memcmp(amr.bytes(), "#!AMR\n", 6) != 0) return 0;
  return (amr.length() - 6) / 32;
}

inline Value voiceMessage(const std::string& id, const std::string& from, int seconds, int length, int status) {
  Value m = chat::chatMessage(id, from, seconds, 3, "[语音]");
  m["msgLen"] = length;
  m["status"] = status;
  return m;
}

class VoiceTest : public chat::ChatTest {
 protected:
  void SetUp() override {
    chat::ChatTest::SetUp();
    platform::media::AudioInput::setSource(platform::media::AudioInput::sine(440, 0.4));
    // The application's pictures, for the snapshots.
    const std::filesystem::path source = std::getenv("PROJECT_SOURCE_DIR");
    for (const auto& entry : std::filesystem::directory_iterator(source / "app/resources")) {
      const std::string name = entry.path().filename();
      if (name == "www" || name.ends_with(".plist")) continue;
      std::filesystem::create_symlink(entry.path(), std::filesystem::path(resourcesPath()) / name);
    }
  }
  // The signed-in user's folders (voices among them) need the open id.
  void serveVoiceGroup(const std::string& id, const std::string& name, int type,
                       const std::vector<std::string>& members, const Value& messages) {
    serveGroup(id, name, type, members, messages);
    PUXConfig::sharedConfig()->user()->setOpenId("openid-p01");
  }
  // The button's events as a finger gives them.
  void press() { chat->recordTouchDown(*chat->recordButton()); }
  void liftInside() { chat->recordTouchUpInside(*chat->recordButton()); }
  void liftOutside() { chat->recordTouchUpOutside(*chat->recordButton()); }
  void tick(double seconds) {
    advance(seconds);
    platform::dispatch::drainMainQueue();
  }
  // The voices uploaded so far.
  std::vector<platform::testing::FakeServer::Request> uploads() const {
    std::vector<platform::testing::FakeServer::Request> found;
    for (const auto& r : im->server().requests())
      if (r.path.find("/rxLite/convers/sendFile.action") != std::string::npos) found.push_back(r);
    return found;
  }
  bool waitForUploads(size_t n) {
    return chat::runUntil([&] {
      platform::dispatch::drainMainQueue();
      return uploads().size() >= n && chat->pendingWork() == 0;
    }, 10);
  }
  std::shared_ptr<BubbleTableViewCell> cellOf(const std::string& msgId) {
    window->layoutIfNeeded();
    const int row = chat->rowOfTableView(msgId);
    if (row < 0) return nullptr;
    return std::dynamic_pointer_cast<BubbleTableViewCell>(
        chat->bubbleTable()->cellForRowAtIndexPath(platform::ui::IndexPath::indexPathForRowInSection(row, 0)));
  }
  static size_t countEvents(platform::media::AudioEventKind kind) {
    size_t n = 0;
    for (const auto& e : platform::media::testing::audioEvents()) n += e.kind == kind;
    return n;
  }
};

}  // namespace voice

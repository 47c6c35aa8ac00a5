/*
 * Serves attachment files from the data set over the fake microblog server, with byte ranges,
 * forced statuses and cut transfers. Each GET of a known path is logged by its Range header, then
 * the entry's content is worked out, as a generated length, a made movie, decoded base64 or text,
 * and sent from the asked start. Movies are encoded into a temporary folder by the platform's
 * writer and then cached in memory for the life of the process.
 */
#include "support/FakeMicroblogAttachmentRoutes.h"

#include "platform/core/Data.h"
#include "platform/core/FileManager.h"
#include "platform/media/Movie.h"
#include "platform/ui/Image.h"

#include <cmath>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>
#include <tuple>
#include <unistd.h>
#include <vector>

namespace platform::testing {
namespace {

using FakeAttachmentResponse = FakeServer::Response;

std::optional<FakeAttachmentResponse> fakeAttachmentAnswer(const FakeMicroblogServer::Action& a) {
  if (a.request.method != "GET") return std::nullopt;
  Value& files = a.data["attachmentFiles"];
  if (!files.is_object() || !files.contains(a.path) || !files[a.path].is_object()) return std::nullopt;
  const Value& file = files[a.path];
  const std::string range = a.request.header("Range");
  // Logged before the status check, so refused requests are recorded too.
  if (!a.data["attachmentRanges"].is_array()) a.data["attachmentRanges"] = Value::array();
  a.data["attachmentRanges"].push_back(range);
  if (file.contains("status") && file["status"].is_number_integer())
    return FakeServer::text("{\"error\":\"no such file\"}", file["status"].get<int>(), "application/json");

  std::string content;
  long long generated = -1;
  if (file.contains("generated") && file["generated"].is_number_integer()) {
    generated = file["generated"].get<long long>();
  } else if (file.contains("movie") && file["movie"].is_object()) {
    const Value& m = file["movie"];
    auto movie = fakeAttachmentMovie(doubleOf(m.value("seconds", Value(2))), intOf(m.value("width", Value(288))),
                                     intOf(m.value("height", Value(384))));
    if (!movie) return FakeServer::statusOnly(500);
    content = *movie;
  } else if (file.contains("base64") && file["base64"].is_string()) {
    if (auto data = Data::fromBase64(file["base64"].get<std::string>())) content = data->toString();
  } else if (file.contains("text") && file["text"].is_string()) {
    content = file["text"].get<std::string>();
  }
  const long long size = generated >= 0 ? generated : static_cast<long long>(content.size());
  long long start = 0;
  // atoll stops at the dash, so "bytes=100-" and "bytes=100-199" both start at 100 and run to the
  // end of the file.
  if (range.starts_with("bytes=")) start = std::atoll(range.c_str() + 6);
  // A start at or past the end gets 416 with the size, as start 10 of 10 bytes does; the second
  // test lets an empty file answer 200 from 0.
  if (start >= size && start > 0) {
    FakeAttachmentResponse res = FakeServer::statusOnly(416);
    res.headers.emplace_back("Content-Range", "bytes */" + std::to_string(size));
    return res;
  }
  FakeAttachmentResponse res;
  res.status = start > 0 ? 206 : 200;
  res.contentType = "application/octet-stream";
  if (generated >= 0) {
    res.generatedLength = size - start;
    res.fillByte = kGeneratedAttachmentByte;
  } else {
    res.body = content.substr(static_cast<size_t>(start));
  }
  // The last position is inclusive: start 4 of 10 bytes gives "bytes 4-9/10".
  if (start > 0)
    res.headers.emplace_back("Content-Range", "bytes " + std::to_string(start) + "-" + std::to_string(size - 1) + "/" +
                                                  std::to_string(size));
  // A transfer stalls just when it begins at 0, so a resumed one can run to its end.
  if (file.contains("stallAfter") && file["stallAfter"].is_number_integer() && start == 0)
    res.stallAfterBytes = file["stallAfter"].get<size_t>();
  return res;
}

}  // namespace

std::optional<std::string> fakeAttachmentMovie(double seconds, int width, int height) {
  static std::mutex mutex;
  static std::map<std::tuple<double, int, int>, std::string> made;
  // The negated comparison refuses NaN as well.
  if (!(seconds > 0) || seconds > 60 || width < 16 || height < 16 || width > 1920 || height > 1920) return std::nullopt;
  // Rounded down to even before the key is made, so widths 289 and 288 share one clip.
  width &= ~1;
  height &= ~1;
  // Held through the encoding, so two callers asking for the same clip do not make it twice.
  std::lock_guard lock(mutex);
  const auto key = std::make_tuple(seconds, width, height);
  if (auto found = made.find(key); found != made.end()) return found->second;
  std::string folder = "/tmp/fake-movie-XXXXXX";
  if (!::mkdtemp(folder.data())) return std::nullopt;
  const std::string path = folder + "/clip.mp4";
  using namespace platform::media::av;
  auto writer = AssetWriter::initWithPath(path);
  constexpr int kFps = 10, kRate = 44100;
  bool ok = writer->addVideoInput({width, height, 262144, kFps, 0}) && writer->addAudioInput({kRate, 1, 64000}) &&
            writer->startWriting();
  const int frames = static_cast<int>(std::lround(seconds * kFps));
  // One video frame's worth of sound: 44100 / 10 = 4410 samples, which keeps both tracks on the
  // same times.
  std::vector<int16_t> tone(kRate / kFps);
  for (int i = 0; ok && i < frames; ++i) {
    // Colour bars that move one step a frame.
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        // At width 320 a bar is 40 pixels wide and the pattern shifts 4 pixels a frame; the low
        // three bits of the bar's number switch the three colour bytes.
        const int bar = ((x + i * 4) * 8 / width) % 8;
        pixels[static_cast<size_t>(y) * width + x] =
            0xFF000000u | (bar & 1 ? 0xFF0000u : 0) | (bar & 2 ? 0xFF00u : 0) | (bar & 4 ? 0xFFu : 0);
      }
    ok = writer->appendVideoFrame(*platform::ui::Image::imageWithPixels(width, height, std::move(pixels)),
                                  MediaTime::withSeconds(static_cast<double>(i) / kFps));
    // The sample count runs on across frames, so the wave has no jump between chunks.
    for (size_t s = 0; s < tone.size(); ++s)
      tone[s] = static_cast<int16_t>(4000 * std::sin(2 * 3.14159265358979 * 440 * (i * tone.size() + s) / kRate));
    ok = ok && writer->appendAudioSamples(tone.data(), static_cast<int>(tone.size()),
                                          MediaTime::withSeconds(static_cast<double>(i) / kFps));
  }
  if (ok) writer->finishWriting();
  ok = ok && writer->status() == WriterStatus::Completed;
  std::optional<platform::Data> bytes;
  if (ok) bytes = platform::Data::dataWithContentsOfFile(path);
  (void)platform::FileManager::removeItemAtPath(folder);
  if (!bytes) return std::nullopt;
  // Failures are not cached, so a later call tries again.
  return made[key] = bytes->toString();
}

void addMicroblogAttachmentRoutes(FakeMicroblogServer& server) { server.addActionHandler(fakeAttachmentAnswer); }

}  // namespace platform::testing

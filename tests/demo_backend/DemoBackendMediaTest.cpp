// The run command's back end, end to end for pictures and video: the
// colleague's video status is a real three-second clip that a download
// resumes with a Range, and the thread's three-picture message comes with an
// animated picture and a 2560 x 1920 original from the picture server.
#include "SignedBackendFixture.h"

#include "platform/core/Data.h"
#include "platform/media/Movie.h"
#include "platform/ui/Image.h"

namespace {

using platform::Value;

// Adds nothing to the fixture but the name of the suite. Both tests go from JSON to an address,
// fetch the bytes and let the platform's own media classes decode them, so a file with the right
// name but unusable content fails.
class DemoBackendMediaTest : public demo_backend_test::SignedBackendTest {};

TEST_F(DemoBackendMediaTest, TheStatusVideoIsARealClipThatResumesWithARange) {
  auto timeline = signedGet("statuses/user_timeline.json?user_id=p02");
  ASSERT_TRUE(timeline && timeline->status == 200)
      << (timeline ? timeline->body : "no answer");
  // Stays null when the status is not found or the body is not JSON, so the check below fails and
  // prints the body.
  Value attachments;
  for (const Value &s : platform::json::parse(timeline->body).value_or(Value()))
    if (s.is_object() && s.value("id", std::string()) == "c006")
      attachments = s.value("attachment", Value());
  ASSERT_TRUE(attachments.is_array() && attachments.size() == 1)
      << timeline->body;
  const std::string url = attachments[0].value("url", std::string());
  // rfind from position 0 tests the beginning only: the address must be relative to the server.
  ASSERT_EQ(url.rfind("/filesvr/", 0), 0u) << url;

  // The leading slash is dropped because signedGet is given paths without one, as in the timeline
  // request above.
  auto whole = signedGet(url.substr(1));
  ASSERT_TRUE(whole && whole->status == 200);
  const std::string clip = whole->body;
  ASSERT_GT(clip.size(), 1000u);
  // The asset is opened by path, so the downloaded bytes go to a file first.
  const std::string path = appHome() + "/clip.mp4";
  ASSERT_TRUE(platform::Data::fromString(clip).writeToFileAtomically(path));
  auto asset = platform::media::av::Asset::assetWithPath(path);
  ASSERT_TRUE(asset && asset->hasVideo() && asset->hasAudio());
  EXPECT_EQ(asset->naturalSize().width, 288);
  EXPECT_EQ(asset->naturalSize().height, 384);
  EXPECT_NEAR(asset->duration().seconds(), 3.0, 0.3);

  // The rest from the middle on, and nothing past the end.
  const size_t half = clip.size() / 2;
  auto rest = signedGet(url.substr(1),
                        {{"Range", "bytes=" + std::to_string(half) + "-"}});
  ASSERT_TRUE(rest);
  EXPECT_EQ(rest->status, 206);
  EXPECT_EQ(rest->get_header_value("Content-Range"),
            "bytes " + std::to_string(half) + "-" +
                std::to_string(clip.size() - 1) + "/" +
                std::to_string(clip.size()));
  // Compared inside EXPECT_TRUE so that a failure does not print the binary bodies.
  EXPECT_TRUE(rest->body == clip.substr(half)) << "the same clip on both runs";
  // Positions run from 0 to the size less one, so a range that starts at the size itself holds no
  // byte and gets 416 with the bare size.
  auto past = signedGet(
      url.substr(1), {{"Range", "bytes=" + std::to_string(clip.size()) + "-"}});
  ASSERT_TRUE(past);
  EXPECT_EQ(past->status, 416);
  EXPECT_EQ(past->get_header_value("Content-Range"),
            "bytes */" + std::to_string(clip.size()));
}

TEST_F(DemoBackendMediaTest, TheThreadsPicturesComeAnimatedAndAtFullSize) {
  auto page = signedGet("direct_messages/thread/t101/messages.json");
  ASSERT_TRUE(page && page->status == 200) << (page ? page->body : "no answer");
  Value messages = platform::json::parse(page->body).value_or(Value());
  ASSERT_TRUE(messages.is_array() && !messages.empty()) << page->body;
  // Newest first: the first three-picture message is the newest.
  Value pictures;
  for (const Value &m : messages)
    if (m.contains("pictures") && m["pictures"].is_array() &&
        m["pictures"].size() == 3) {
      pictures = m["pictures"];
      break;
    }
  ASSERT_TRUE(pictures.is_array())
      << "a three-picture message among the newest";
  // Gives null when the download fails, and the callers assert on that. The check inside is an
  // EXPECT because a fatal assertion cannot be used in a function that returns a value. What
  // follows the server's base is the path to fetch.
  auto fetch = [&](const Value &picture,
                   const char *key) -> std::shared_ptr<platform::ui::Image> {
    const std::string address = picture.value(key, std::string());
    EXPECT_EQ(address.rfind(servers["pictures"], 0), 0u) << address;
    const std::string base = servers["pictures"];
    auto answer = httplib::Client(base).Get(address.substr(base.size()));
    if (!answer || answer->status != 200)
      return nullptr;
    return platform::ui::Image::imageWithData(
        platform::Data::fromString(answer->body));
  };
  // The first picture must be still and the second animated in all three sizes, so a scaled copy
  // that lost its animation is caught.
  for (const char *key : {"thumbnail_pic", "bmiddle_pic", "original_pic"}) {
    SCOPED_TRACE(key);
    auto still = fetch(pictures[0], key);
    ASSERT_TRUE(still);
    EXPECT_FALSE(still->isAnimatedGif());
    auto animated = fetch(pictures[1], key);
    ASSERT_TRUE(animated);
    EXPECT_TRUE(animated->isAnimatedGif());
  }
  auto big = fetch(pictures[2], "original_pic");
  ASSERT_TRUE(big);
  EXPECT_DOUBLE_EQ(big->size().width, 2560);
  EXPECT_DOUBLE_EQ(big->size().height, 1920);
  // The middle size of the same picture must really be scaled down, from a width of 2560 to 440.
  auto middle = fetch(pictures[2], "bmiddle_pic");
  ASSERT_TRUE(middle);
  EXPECT_DOUBLE_EQ(middle->size().width, 440);
}

} // namespace

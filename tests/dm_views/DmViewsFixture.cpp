/*
 * Builds direct-message JSON, parses it into models, and gives tests an environment with the
 * application's resources linked in and a screen scale of 2. SetUp has to run first, since
 * configureStaticMap replaces the configuration context that SetUp installs. The signed-in user,
 * the configuration context and the screen scale live outside the fixture, so TearDown puts them
 * back for the next test. The picture server starts when a test first asks for it.
 */
#include "DmViewsFixture.h"

#include "dazarur_common/Classes/Model/V2/QZDMMessageParser.h"
#include "dazarur_common/Classes/Services/Model/QZManagerContext.h"
#include "dazarur_common/Classes/Services/Model/QZUserManager.h"
#include "foundation/QZConfigurationContext.h"
#include "platform/core/Format.h"
#include "platform/ui/Screen.h"

#include <cmath>
#include <filesystem>

namespace dm_views {

Value messageJson(const std::string& id, const std::string& text, const std::string& senderId) {
  return {{"id", id},
          {"text", text},
          {"thread_id", "t1"},
          {"created_at", "Wed Dec 16 10:30:00 +0800 2026"},
          {"sender", {{"id", senderId}, {"name", "张伟" + senderId}, {"screen_name", "张伟" + senderId}}}};
}

// Animated entries come first: with count 3 and gifs 1 the content types are gif, jpeg, jpeg,
// while the addresses end in .jpg either way. A count of zero gives an empty array, not null.
Value picturesJson(int count, const std::string& base, int gifs) {
  Value list = Value::array();
  for (int i = 0; i < count; ++i)
    list.push_back({{"thumbnail_pic", platform::format("%@/pictures/160x120/t%d.jpg", {base, i})},
                    {"bmiddle_pic", platform::format("%@/pictures/480x360/m%d.jpg", {base, i})},
                    {"original_pic", platform::format("%@/pictures/800x600/o%d.jpg", {base, i})},
                    {"contentType", i < gifs ? "image/gif" : "image/jpeg"}});
  return list;
}

std::shared_ptr<QZDMMessage> parseMessage(const Value& json) {
  return QZBaseParser::parserWithClass<QZDMMessageParser>()->parseAsDMMessage(json);
}

// Rejects NaN and infinities; zero or negative sizes still pass.
bool finiteRect(const Rect& r) {
  return std::isfinite(r.x()) && std::isfinite(r.y()) && std::isfinite(r.width()) && std::isfinite(r.height());
}

void DmViewsTest::SetUp() {
  PlatformTest::SetUp();
  // PROJECT_SOURCE_DIR must be set, because a path cannot be built from a null pointer.
  const std::filesystem::path source = std::getenv("PROJECT_SOURCE_DIR");
  // The application's pictures and strings.
  for (const auto& entry : std::filesystem::directory_iterator(source / "app/resources")) {
    const std::string name = entry.path().filename();
    // Property lists are not linked, which leaves the name dazarur_conf.plist free for
    // configureStaticMap to write a file of the test's own.
    if (name == "www" || name.ends_with(".plist")) continue;
    std::filesystem::create_symlink(entry.path(), std::filesystem::path(resourcesPath()) / name);
  }
  QZConfigurationContext::setCurrentConfigurationContext(QZConfigurationContext::init());
  // Read before the override, so that TearDown can restore the value.
  scale_ = platform::ui::Screen::mainScreen().scale();
  platform::ui::Screen::mainScreen().setScale(2);
}

void DmViewsTest::TearDown() {
  QZManagerContext::globalManagerContext().userManager().setCurrentUserId(std::nullopt);
  QZConfigurationContext::setCurrentConfigurationContext(nullptr);
  platform::ui::Screen::mainScreen().setScale(scale_);
  // Null when the test never called pictures().
  if (pictures_) pictures_->stop();
  PlatformTest::TearDown();
}

void DmViewsTest::configureStaticMap(const std::string& base) {
  // The address goes into the XML unescaped, so it must not contain reserved characters such as &
  // or <.
  writeResource("dazarur_conf.plist",
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
                "\t<key>dazarur.pref.staticMapBaseURL</key>\n\t<string>" +
                    base + "</string>\n</dict>\n</plist>\n");
  // Installed after the write, so that lookups do not go to a context made before the file
  // existed.
  QZConfigurationContext::setCurrentConfigurationContext(QZConfigurationContext::init());
}

void DmViewsTest::signIn(const std::string& userId) {
  QZManagerContext::globalManagerContext().userManager().setCurrentUserId(userId);
}

platform::testing::FakePictureServer& DmViewsTest::pictures() {
  if (!pictures_) {
    pictures_ = std::make_unique<platform::testing::FakePictureServer>();
    // A non-fatal check, because the fatal ASSERT macros need a function returning void and this
    // one returns a reference.
    EXPECT_TRUE(pictures_->start());
  }
  return *pictures_;
}

}  // namespace dm_views

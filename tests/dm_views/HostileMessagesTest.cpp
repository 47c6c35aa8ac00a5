// Messages and settings of the wrong shapes reach the bubbles: each row is
// measured and laid out with numbers only, and nothing odd is asked of the
// map service.
#include "DmViewsFixture.h"

#include "feed/dm/ChatBubbleCell.h"
#include "feed/dm/ChatBubbleView.h"
#include "feed/dm/QZThumbnailView2.h"
#include "foundation/QZConfigurationContext.h"
#include "support/RunLoopDriving.h"

#include <cmath>
#include <functional>

namespace dm_views {
namespace {

// Walks the view and its descendants depth first. A null view counts as nothing to check, and
// `what` names the case in a failure, since the frames alone would not tell which message caused
// it.
void expectFiniteTree(const std::shared_ptr<platform::ui::View>& view, const std::string& what) {
  if (!view) return;
  EXPECT_TRUE(finiteRect(view->frame())) << what;
  for (const auto& sub : view->subviews()) expectFiniteTree(sub, what);
}

class HostileMessagesTest : public DmViewsTest {};

// Each case starts from a well-formed message, spoils it, and takes it through parsing, measuring
// and layout. Parsing must still yield a message: bad fields may be dropped, but the row itself
// has to survive.
TEST_F(HostileMessagesTest, WrongTypesMeasureAndLayOutFinite) {
  auto& server = pictures();
  // The map service is the test's own server, so that the requests made during layout can be read
  // back at the end.
  configureStaticMap(server.staticMapBaseURL());
  struct Case {
    const char* what;
    std::function<void(Value&)> spoil;
  };
  // The coordinate cases also set an address, so they differ from a complete place only in the
  // values of latitude and longitude.
  const std::vector<Case> cases = {
      {"text a number", [](Value& j) { j["text"] = 5; }},
      {"text missing", [](Value& j) { j.erase("text"); }},
      {"pictures a text", [](Value& j) { j["pictures"] = "x"; }},
      {"pictures without addresses", [](Value& j) { j["pictures"] = Value::array({Value::object(), {{"thumbnail_pic", 3}}}); }},
      {"attachment a map", [](Value& j) { j["attachment"] = Value::object(); }},
      {"attachment of numbers", [](Value& j) { j["attachment"] = Value::array({1, 2}); }},
      {"sender a number", [](Value& j) { j["sender"] = 7; }},
      {"system a text", [](Value& j) { j["system"] = "yes"; }},
      {"address a list", [](Value& j) { j["address"] = Value::array({"a"}); }},
      {"coordinates texts", [](Value& j) { j["address"] = "某地", j["latitude"] = "n", j["longitude"] = "e"; }},
      {"coordinates huge", [](Value& j) { j["address"] = "某地", j["latitude"] = 1e308, j["longitude"] = -1e308; }},
      {"created_at a list", [](Value& j) { j["created_at"] = Value::array(); }},
      {"a long unbroken text", [](Value& j) { j["text"] = std::string(3000, 'w'); }},
  };
  for (const auto& c : cases) {
    Value json = messageJson("h", "你好");
    c.spoil(json);
    auto m = parseMessage(json);
    ASSERT_TRUE(m) << c.what;
    for (const int interval : {-1, 0, 301}) {
      // Parsed anew for each interval, so that nothing a measurement may leave on the message can
      // influence the next one.
      auto fresh = parseMessage(json);
      const double h = ChatBubbleCell::directMessageHeightInCellInterval(*fresh, interval);
      EXPECT_TRUE(std::isfinite(h) && h > 0) << c.what;
    }
    const double h = ChatBubbleCell::directMessageHeightInCellInterval(*m, -1);
    auto cell = ChatBubbleCell::initWithStyleReuseIdentifier(platform::ui::TableViewCellStyle::Default, "dm");
    // The measured height becomes the cell's frame, so layout runs in the very space that
    // measuring promised.
    cell->setFrame({0, 0, 320, h});
    cell->setMessage(m);
    cell->layoutIfNeeded();
    cell->detailsView()->layoutIfNeeded();
    expectFiniteTree(cell, c.what);
    // Messages without a composite source have no thumbnails to lay out, so this part is skipped
    // for them.
    if (m->compositeImageSource) {
      auto block = QZThumbnailView2::thumbnailViewWithStatus(nullptr);
      block->setImageDataSource(m->compositeImageSource);
      block->layoutIfNeeded();
      expectFiniteTree(block, c.what);
    }
  }
  // Places that are no number, or out of range, asked nothing odd: every
  // request asked holds numbers only.
  platform::testing::runFor(0.2);
  // A non-finite double formatted into an address would appear as "nan" or "inf", which is what
  // the search looks for. Making no map request at all also passes.
  for (const auto& r : server.server().requests())
    if (r.path == server.kStaticMapPath) {
      EXPECT_EQ(r.target.find("nan"), std::string::npos) << r.target;
      EXPECT_EQ(r.target.find("inf"), std::string::npos) << r.target;
    }
}

// The settings are well-formed property list values of a type other than string. The configuration
// must still load, and just the address must be absent.
TEST_F(HostileMessagesTest, AStaticMapSettingOfAnotherTypeIsNoService) {
  for (const char* setting : {"<integer>5</integer>", "<array/>", "<true/>"}) {
    writeResource("dazarur_conf.plist",
                  std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
                              "\t<key>dazarur.pref.staticMapBaseURL</key>\n\t") +
                      setting + "\n</dict>\n</plist>\n");
    QZConfigurationContext::setCurrentConfigurationContext(QZConfigurationContext::init());
    auto conf = QZConfigurationContext::getCurrentConfigurationContext()->getDefaultPlistInstance();
    ASSERT_TRUE(conf) << setting;
    EXPECT_FALSE(conf->getStaticMapBaseURL()) << setting;
  }
  // The counterpart of the loop: a string under the same key is read back unchanged, which shows
  // that the absences above come from the type and not from a misspelt key.
  configureStaticMap("http://127.0.0.1:9/staticmap");
  EXPECT_EQ(QZConfigurationContext::getCurrentConfigurationContext()->getDefaultPlistInstance()->getStaticMapBaseURL(),
            "http://127.0.0.1:9/staticmap");
}

}  // namespace
}  // namespace dm_views

#pragma once
// The fixture of the rich-text and expression tests: every expression
// picture of the four sets in the test's resources folder (small faces, the
// animated set as GIF), and a shown window to tap in.
#include "dazarur_common/Classes/Views/QZExpressionCode.h"
#include "dazarur_common/Classes/Views/QZExpressionCodePanda.h"
#include "dazarur_common/Classes/Views/QZExpressionCodePemmu.h"
#include "dazarur_common/Classes/Views/QZExpressionCodeTibo.h"
#include "dazarur_common/Classes/Views/QZExpressionTable.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageRenderer.h"
#include "platform/ui/Window.h"
#include "support/PlatformTest.h"

#include <set>
#include <string>

class RichTextTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    std::set<std::string> names;
    for (const auto* t : {&QZExpressionCode::table(), &QZExpressionCodePanda::table(), &QZExpressionCodeTibo::table(),
                          &QZExpressionCodePemmu::table()})
      names.insert(t->images().begin(), t->images().end());
    for (const auto& name : names) writePicture(name);
  }

  void TearDown() override {
    if (window_) window_->setHidden(true);
    window_.reset();
    PlatformTest::TearDown();
  }

  // A 12 × 12 point yellow square under the name (a GIF for ".gif" names).
  void writePicture(const std::string& name, double side = 12) {
    using namespace platform::ui;
    ImageRenderer r({side, side}, false, 2);
    r.context().setFillColor(Color(1, 0.8, 0.2, 1));
    r.context().fillRect({0, 0, side, side});
    std::string stem = name.substr(0, name.rfind('.')), ext = name.substr(name.rfind('.'));
    if (ext == ".gif") {
      GifEncoder gif;
      gif.addFrame(r.image(), 0.2);
      writeResource(stem + "@2x.gif", gif.encode()->toString());
    } else {
      writeResource(stem + "@2x" + ext, PNGRepresentation(r.image())->toString());
    }
  }

  // A key window of the screen's size holding `view`.
  void show(const std::shared_ptr<platform::ui::View>& view) {
    window_ = platform::ui::Window::initWithFrame({0, 0, 320, 568});
    window_->addSubview(view);
    window_->makeKeyAndVisible();
    platform::ui::View::runLayoutPass();
  }

  std::shared_ptr<platform::ui::Window> window_;
};

#pragma once
// Direct-message rows and views on the application's own pictures and
// strings, with messages read from JSON as the server writes them.
#include "dazarur_common/Classes/Model/V2/QZDMMessage.h"
#include "platform/core/Value.h"
#include "platform/ui/Geometry.h"
#include "support/FakePictureServer.h"
#include "support/PlatformTest.h"

#include <memory>
#include <string>
#include <vector>

namespace dm_views {

using platform::Value;
using platform::ui::Rect;
using platform::ui::Size;

// A message from `senderId` with the text; created at a fixed time.
Value messageJson(const std::string& id, const std::string& text, const std::string& senderId = "p02");
// `count` pictures on the picture server (or nowhere, without one).
Value picturesJson(int count, const std::string& base = "http://127.0.0.1:1", int gifs = 0);
std::shared_ptr<QZDMMessage> parseMessage(const Value& json);

bool finiteRect(const Rect& r);

class DmViewsTest : public PlatformTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Ships a microblog configuration naming this static-map service.
  void configureStaticMap(const std::string& base);
  // The signed-in user.
  void signIn(const std::string& userId);
  // Starts the picture server (once).
  platform::testing::FakePictureServer& pictures();

 private:
  std::unique_ptr<platform::testing::FakePictureServer> pictures_;
  double scale_ = 0;
};

}  // namespace dm_views

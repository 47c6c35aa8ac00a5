#pragma once
// The fixture of the module's own sign-in: the demo company's fake IM,
// cloud (with the open-system API) and microblog servers on loopback, the
// application's cloud host naming them, the strings table, and a sign-in
// delegate that writes down what it hears, in order.
#include "auth/OVRLoginDelegate.h"
#include "auth/QZAuthViewController.h"
#include "support/FakeCloudServer.h"
#include "support/FakeImServer.h"
#include "support/FakeMicroblogAccountRoutes.h"
#include "support/FakeMicroblogServer.h"
#include "support/PlatformTest.h"
#include "support/RunLoopDriving.h"

#include "platform/core/Value.h"
#include "platform/ui/AlertView.h"

#include <memory>
#include <string>
#include <vector>

namespace signin {

using platform::Value;
using platform::testing::FakeCloudServer;
using platform::testing::FakeImServer;
using platform::testing::FakeMicroblogServer;
using platform::testing::FakeServer;
using platform::testing::runFor;
using platform::testing::runUntil;

inline constexpr const char* kDemoPassword = "demo1234";
inline constexpr const char* kDemoUser = "demo";
inline constexpr const char* kLinPhone = "13800000001";
inline constexpr const char* kImportedPhone = "13900000001";
inline constexpr const char* kOpenLogin = "/openaccess/user/loginWithoutPass.action";
inline constexpr const char* kAuth = "/3vav/auth.action";

class SignInRecorder : public OVRLoginDelegate {
 public:
  void loginFinished(const std::shared_ptr<PUXResultDataModel>&) override { events.push_back("loginFinished"); }
  void loginFailed(const std::shared_ptr<PUXResultDataModel>& r) override {
    events.push_back(r ? "loginFailed:envelope" : "loginFailed:nothing");
  }
  void loginByChangeAccount() override { events.push_back("loginByChangeAccount"); }
  void instructionsWhenDeviceStateError(const std::shared_ptr<InstructionsDataModel>&) override {
    events.push_back("instructions");
  }
  std::vector<std::string> events;
};

class SignInTest : public PlatformTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  static Value demoDataSet();
  // Fresh singletons, bundle and stores; a new recorder (not yet the delegate).
  void prepareSignInState();
  // The sign-in screen of a type as the root of the module's window, appeared.
  std::shared_ptr<QZAuthViewController> showSignIn(int type);
  // Types into a field (it takes the keyboard first).
  static void typeInto(const std::shared_ptr<platform::ui::TextField>& field, const std::string& text);
  // Runs until the road ended: finished, failed with an alert, or a flow presented.
  bool runUntilSettled(double timeout = 10);
  static std::vector<std::string> alertMessages();
  static std::shared_ptr<platform::ui::AlertView> alertWithMessage(const std::string& message);
  static void dismissAlerts();
  static std::string localized(const std::string& key);
  // The presented flow's top screen.
  template <class T>
  std::shared_ptr<T> presented() const {
    if (!screen || !screen->verifyNav() || screen->verifyNav()->viewControllers().empty()) return nullptr;
    return std::dynamic_pointer_cast<T>(screen->verifyNav()->topViewController());
  }

  std::unique_ptr<FakeImServer> im;
  std::unique_ptr<FakeCloudServer> cloud;
  std::unique_ptr<FakeMicroblogServer> microblog;
  std::shared_ptr<platform::testing::FakeMicroblogAccountRoutes> microblogRoutes;
  std::shared_ptr<SignInRecorder> recorder;
  std::shared_ptr<QZAuthViewController> screen;
};

}  // namespace signin

#pragma once
// The own sign-in over the demo back end as a program: its servers on
// loopback and its log, the run's resources laid out as the run command does,
// and the module's window to wait on.
#include "SignInFixture.h"

#include "auth/QZCompanyChoseViewController.h"
#include "module/DIVadovOduZedorida.h"
#include "module/OrvelTabBarController.h"
#include "platform/core/PropertyList.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "support/ChildProcess.h"
#include "support/GuideSeen.h"
#include "support/Snapshot.h"

#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>

namespace signin {


inline std::string endToEndSource(const std::string& relative) {
  return std::string(std::getenv("PROJECT_SOURCE_DIR")) + "/" + relative;
}

// Where `secret` stands in `bytes` on its own: a number (an SMS code) only
// where no digit touches it, so a date's digits do not count.
inline bool endToEndHolds(const std::string& bytes, const std::string& secret) {
  const bool number = secret.find_first_not_of("0123456789") == std::string::npos;
  for (size_t at = bytes.find(secret); at != std::string::npos; at = bytes.find(secret, at + 1)) {
    if (!number) return true;
    const size_t end = at + secret.size();
    const bool digitBefore = at > 0 && std::isdigit(static_cast<unsigned char>(bytes[at - 1]));
    const bool digitAfter = end < bytes.size() && std::isdigit(static_cast<unsigned char>(bytes[end]));
    if (!digitBefore && !digitAfter) return true;
  }
  return false;
}

// Every label text under a view, in order.
inline void endToEndLabelTexts(const std::shared_ptr<platform::ui::View>& view, std::vector<std::string>& out) {
  if (!view) return;
  if (auto label = std::dynamic_pointer_cast<platform::ui::Label>(view); label && !label->text().empty())
    out.push_back(label->text());
  for (const auto& sub : view->subviews()) endToEndLabelTexts(sub, out);
}

class SignInEndToEndTest : public SignInTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    backend = std::make_unique<testsupport::ChildProcess>(std::vector<std::string>{
        std::string(std::getenv("PROJECT_BINARY_DIR")) + "/tools/demo_backend", "--app", "lorvist",
        "--microblog-conf", endToEndSource("app/resources/dazarur_conf.plist")});
    ASSERT_TRUE(backend->started());
    ASSERT_TRUE(backend->waitForLine("ready", std::chrono::seconds(20))) << backend->output();
    auto server = [&](const std::string& name) {
      auto line = backend->waitForLine(name + " ", std::chrono::seconds(1));
      return line ? line->substr(name.size() + 1) : std::string();
    };
    const std::string cloudHost = server("cloud"), microblogURL = server("microblog");
    ASSERT_FALSE(cloudHost.empty());
    // The run's resources, as the run command lays them out (the images and
    // strings linked, the property lists naming the back end).
    for (auto& entry : std::filesystem::directory_iterator(endToEndSource("app/resources"))) {
      const std::string name = entry.path().filename();
      if (name == "www" || name.ends_with(".plist")) continue;
      std::filesystem::create_symlink(entry.path(), std::filesystem::path(resourcesPath()) / name);
    }
    overlay("Info.plist", [&](Value& v) { v["PUXCloudAuthDefaultHost"] = cloudHost; });
    overlay("dazarur_conf.plist", [&](Value& v) {
      v["dazarur.pref.serverBaseURL"] = microblogURL;
      v["dazarur.pref.oAuthRequestTokenURL"] = microblogURL + "/snsapi/oauth/request_token";
      v["dazarur.pref.oAuthAuthorizationURL"] = microblogURL + "/snsapi/oauth/authorize";
      v["dazarur.pref.oAuthAccessTokenURL"] = microblogURL + "/snsapi/oauth/access_token";
    });
    prepareSignInState();
    platform::UserDefaults::standardUserDefaults()->setBoolForKey(true, DIVadovOduZedorida::kFirstEntryKey);
    // The guide of this version counts as seen: the list follows the sign-in.
    if (guideAlreadyShown()) platform::testing::recordGuideSeen();
  }
  virtual bool guideAlreadyShown() const { return true; }
  void TearDown() override {
    SignInTest::TearDown();
    backend.reset();
  }
  void overlay(const std::string& name, const std::function<void(Value&)>& change) {
    auto plist = platform::PropertyList::readFile(endToEndSource("app/resources/" + name));
    ASSERT_TRUE(plist) << name;
    change(*plist);
    ASSERT_TRUE(platform::PropertyList::write(*plist, platform::PropertyListFormat::XML, resourcesPath() + "/" + name));
  }
  static std::shared_ptr<DIVadovOduZedorida> module() { return DIVadovOduZedorida::getAppDelegate(); }
  // The sign-in screen at the root of the module's window, once it is there.
  std::shared_ptr<QZAuthViewController> waitForSignInScreen() {
    std::shared_ptr<QZAuthViewController> found;
    runUntil([&] {
      auto nav = std::dynamic_pointer_cast<platform::ui::NavigationController>(module()->window()->rootViewController());
      found = nav && !nav->viewControllers().empty()
                  ? std::dynamic_pointer_cast<QZAuthViewController>(nav->viewControllers().front())
                  : nullptr;
      return found && found->authViewControllerFlags().initialized;
    }, 10);
    screen = found;
    return found;
  }
  // Whether the sign-in screen is the window's root now.
  bool waitForSignInScreenNow() {
    auto nav = std::dynamic_pointer_cast<platform::ui::NavigationController>(module()->window()->rootViewController());
    return nav && !nav->viewControllers().empty() &&
           std::dynamic_pointer_cast<QZAuthViewController>(nav->viewControllers().front()) != nullptr;
  }
  bool waitForTheList() {
    return runUntil([&] {
      return std::dynamic_pointer_cast<OrvelTabBarController>(module()->window()->rootViewController()) != nullptr;
    }, 20);
  }
  // Chooser up: its names, a snapshot, the first company taken.
  std::vector<std::string> chooseFirstCompany(const std::string& snapshot) {
    std::shared_ptr<QZCompanyChoseViewController> chooser;
    runUntil([&] { return (chooser = presented<QZCompanyChoseViewController>()) && !screen->isTransitioning(); }, 10);
    if (!chooser) return {};
    runFor(0.4);
    std::vector<std::string> names;
    endToEndLabelTexts(chooser->tableView(), names);
    if (!snapshot.empty()) platform::testing::saveSnapshot(module()->window(), snapshot);
    chooser->done();
    return names;
  }
  // The code the back end wrote in its log for a number, the last one.
  std::string codeFromLog(const std::string& phone) {
    const std::string needle = "SMS code for " + phone + ": ";
    backend->waitForLine(needle, std::chrono::seconds(5));
    const std::string out = backend->output();
    auto at = out.rfind(needle);
    if (at == std::string::npos) return "";
    at += needle.size();
    return out.substr(at, out.find('\n', at) - at);
  }
  // Any file of the app home holding one of the texts, or a log line.
  std::vector<std::string> whereSecretsAre(const std::vector<std::string>& secrets) {
    std::vector<std::string> found;
    for (auto& entry : std::filesystem::recursive_directory_iterator(appHome())) {
      if (!entry.is_regular_file()) continue;
      std::ifstream in(entry.path(), std::ios::binary);
      const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      for (const auto& s : secrets)
        if (!s.empty() && endToEndHolds(bytes, s)) found.push_back(entry.path().string() + " holds " + s);
    }
    const std::string lines = logs().text();
    for (const auto& s : secrets)
      if (!s.empty() && endToEndHolds(lines, s)) found.push_back("a log line holds " + s);
    return found;
  }

  std::unique_ptr<testsupport::ChildProcess> backend;
};

}  // namespace signin

// The own sign-in end to end: the module started over the demo back end as
// a program (its servers on loopback, its log with the SMS codes), from the
// sign-in screen through the company chooser to the conversation list, out
// again and in by phone number, and a sign-up with a wrong code first. At
// the end no log line and no file of the app home holds a password, its
// enciphered text, an SMS code or a token.
#include "SignInFixture.h"

#include "auth/QZCodeConfirmViewController.h"
#include "auth/QZCompanyChoseViewController.h"
#include "auth/QZPwdConfirmViewController.h"
#include "lorvist_common/tool/AlgorithmHelper.h"
#include "module/DIVadovOduZedorida.h"
#include "module/OrvelTabBarController.h"
#include "platform/core/PropertyList.h"
#include "platform/core/Testing.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"
#include "support/ChildProcess.h"
#include "support/MainLoopWatch.h"
#include "support/Snapshot.h"

#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>

using namespace signin;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

std::string endToEndSource(const std::string& relative) {
  return std::string(std::getenv("PROJECT_SOURCE_DIR")) + "/" + relative;
}

// Where `secret` stands in `bytes` on its own: a number (an SMS code) only
// where no digit touches it, so a date's digits do not count.
bool endToEndHolds(const std::string& bytes, const std::string& secret) {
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
void endToEndLabelTexts(const std::shared_ptr<platform::ui::View>& view, std::vector<std::string>& out) {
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
    ASSERT_TRUE(backend->waitForLine("ready", 20s)) << backend->output();
    auto server = [&](const std::string& name) {
      auto line = backend->waitForLine(name + " ", 1s);
      return line ? line->substr(name.size() + 1) : std::string();
    };
    const std::string cloudHost = server("cloud"), microblogURL = server("microblog");
    ASSERT_FALSE(cloudHost.empty());
    // The run's resources, as the run command lays them out (the images and
    // strings linked, the property lists naming the back end).
    for (auto& entry : fs::directory_iterator(endToEndSource("app/resources"))) {
      const std::string name = entry.path().filename();
      if (name == "www" || name.ends_with(".plist")) continue;
      fs::create_symlink(entry.path(), fs::path(resourcesPath()) / name);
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
  }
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
    backend->waitForLine(needle, 5s);
    const std::string out = backend->output();
    auto at = out.rfind(needle);
    if (at == std::string::npos) return "";
    at += needle.size();
    return out.substr(at, out.find('\n', at) - at);
  }
  // Any file of the app home holding one of the texts, or a log line.
  std::vector<std::string> whereSecretsAre(const std::vector<std::string>& secrets) {
    std::vector<std::string> found;
    for (auto& entry : fs::recursive_directory_iterator(appHome())) {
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

TEST_F(SignInEndToEndTest, InThroughTheChooserOutAndInByPhoneThenASignUp) {
  module_entry::MainLoopWatch watch;
  module()->start();
  // A fresh app home: no account, so the account-and-password way.
  ASSERT_TRUE(waitForSignInScreen());
  EXPECT_EQ(screen->loginViewType(), QZAuthViewController::kJobNumberLogin);
  typeInto(screen->userNameTextField(), kDemoUser);
  typeInto(screen->passwordTextField(), kDemoPassword);
  screen->signIn();
  auto names = chooseFirstCompany("e2e_chooser");
  for (const char* company : {"蓝河科技有限公司", "蓝河云服务有限公司", "蓝河创新研究院"})
    EXPECT_NE(std::find(names.begin(), names.end(), company), names.end()) << company;
  ASSERT_TRUE(waitForTheList()) << (alertMessages().empty() ? "" : alertMessages()[0]);
  platform::testing::saveSnapshot(module()->window(), "e2e_list_after_account_sign_in");

  // Out, and in again by 林晓明's number: the password page, then the chooser.
  module()->signOut();
  ASSERT_TRUE(waitForSignInScreen());
  if (screen->loginViewType() != QZAuthViewController::kPhoneNumberLogin) {
    screen->opClick();
    ASSERT_TRUE(waitForSignInScreen());
  }
  ASSERT_EQ(screen->loginViewType(), QZAuthViewController::kPhoneNumberLogin);
  platform::testing::saveSnapshot(module()->window(), "e2e_phone_sign_in");
  typeInto(screen->userNameTextField(), kLinPhone);
  screen->signIn();
  std::shared_ptr<QZPwdConfirmViewController> password;
  ASSERT_TRUE(runUntil([&] { return (password = presented<QZPwdConfirmViewController>()) && !screen->isTransitioning(); }, 10))
      << (alertMessages().empty() ? "" : alertMessages()[0]);
  runFor(0.4);
  platform::testing::saveSnapshot(module()->window(), "e2e_password_page");
  password->pwdTextField()->setText(kDemoPassword);
  password->next();
  EXPECT_FALSE(chooseFirstCompany("").empty());
  ASSERT_TRUE(waitForTheList()) << (alertMessages().empty() ? "" : alertMessages()[0]);

  // Out, and a sign-up of the imported number without an account.
  module()->signOut();
  ASSERT_TRUE(waitForSignInScreen());
  if (screen->loginViewType() != QZAuthViewController::kPhoneNumberLogin) {
    screen->opClick();
    ASSERT_TRUE(waitForSignInScreen());
  }
  typeInto(screen->userNameTextField(), kImportedPhone);
  screen->signIn();
  ASSERT_TRUE(runUntil([&] { return !alertMessages().empty(); }, 10));
  auto confirm = platform::ui::AlertView::visibleAlerts().front();
  confirm->tapButtonAtIndex(1);
  std::shared_ptr<QZCodeConfirmViewController> code;
  ASSERT_TRUE(runUntil([&] { return (code = presented<QZCodeConfirmViewController>()) && !screen->isTransitioning(); }, 10));
  runFor(0.4);
  platform::testing::saveSnapshot(module()->window(), "e2e_code_page");
  const std::string smsCode = codeFromLog(kImportedPhone);
  ASSERT_FALSE(smsCode.empty()) << backend->output();
  code->codeTextField()->setText(smsCode == "000000" ? "000001" : "000000");
  code->next();
  ASSERT_TRUE(runUntil([&] { return !alertMessages().empty(); }, 10));
  EXPECT_EQ(alertMessages(), std::vector<std::string>{"验证码错误"});
  dismissAlerts();
  code->codeTextField()->setText(smsCode);
  code->next();
  std::shared_ptr<QZPwdConfirmViewController> set;
  ASSERT_TRUE(runUntil([&] { return (set = presented<QZPwdConfirmViewController>()) && !screen->isTransitioning(); }, 10))
      << (alertMessages().empty() ? "" : alertMessages()[0]);
  EXPECT_EQ(set->pwdType(), QZPwdConfirmViewController::kSetMode);
  const std::string newPassword = "zhou2026";
  set->pwdTextField()->setText(newPassword);
  set->next();
  // The account exists now and its password signs in; it has no company yet.
  ASSERT_TRUE(runUntil([&] { return !alertMessages().empty(); }, 15));
  EXPECT_EQ(alertMessages(), std::vector<std::string>{"未加入任何工作圈"});
  dismissAlerts();
  EXPECT_LT(watch.longestTurn(), 0.5) << "a turn of the main loop stalled";

  std::vector<std::string> secrets = {kDemoPassword, newPassword, smsCode, "demo-token-p01"};
  for (const auto& [text, key] : std::vector<std::pair<std::string, std::string>>{
           {kDemoPassword, kDemoUser}, {kDemoPassword, kLinPhone}, {newPassword, kImportedPhone}, {smsCode, kImportedPhone}})
    secrets.push_back(AlgorithmHelper::des_EncryptKey(text, key).value_or(""));
  EXPECT_EQ(whereSecretsAre(secrets), std::vector<std::string>{});
}

}  // namespace

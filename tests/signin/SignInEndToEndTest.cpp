// The own sign-in end to end: the module started over the demo back end as
// a program (its servers on loopback, its log with the SMS codes), from the
// sign-in screen through the company chooser to the conversation list, out
// again and in by phone number, and a sign-up (a wrong code first) that
// ends in the list of the company that imported the number. At
// the end no log line and no file of the app home holds a password, its
// enciphered text, an SMS code or a token.
#include "SignInEndToEndFixture.h"

#include "auth/QZCodeConfirmViewController.h"
#include "auth/QZCompanyChoseViewController.h"
#include "auth/QZPwdConfirmViewController.h"
#include "lorvist_common/net/UserDataModel.h"
#include "lorvist_common/tool/AlgorithmHelper.h"
#include "lorvist_common/tool/PUXConfig.h"
#include "lorvist_common/tool/PUXSetting.h"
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
  // The account exists now and its password signs in, into the company that
  // imported the number: its only one, so no chooser comes.
  ASSERT_TRUE(waitForTheList()) << (alertMessages().empty() ? "" : alertMessages()[0]);
  EXPECT_EQ(PUXSetting::sharedSetting()->userName, kImportedPhone);
  ASSERT_TRUE(PUXConfig::sharedConfig()->user());
  EXPECT_EQ(PUXConfig::sharedConfig()->user()->name().value_or(""), "周新");
  platform::testing::saveSnapshot(module()->window(), "e2e_list_after_sign_up");
  EXPECT_TRUE(watch.longestTurnWithin(400));

  std::vector<std::string> secrets = {kDemoPassword, newPassword, smsCode, "demo-token-p01"};
  for (const auto& [text, key] : std::vector<std::pair<std::string, std::string>>{
           {kDemoPassword, kDemoUser}, {kDemoPassword, kLinPhone}, {newPassword, kImportedPhone}, {smsCode, kImportedPhone}})
    secrets.push_back(AlgorithmHelper::des_EncryptKey(text, key).value_or(""));
  EXPECT_EQ(whereSecretsAre(secrets), std::vector<std::string>{});
}

}  // namespace

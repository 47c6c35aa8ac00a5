// The phone flows against the demo company's fakes: the number entry, the
// SMS code step with its countdown and reverse SMS, the password step, and
// the sign-in screen's phone way through them.
#include "SignInFixture.h"

#include "auth/JXOpenConfig.h"
#include "auth/QZCodeConfirmViewController.h"
#include "auth/QZCompanyChoseViewController.h"
#include "auth/QZPhoneInputViewController.h"
#include "auth/QZPwdConfirmViewController.h"
#include "dazarur_common/Classes/View/QZNavigationController.h"
#include "lorvist_common/net/JXOpenSystemClient.h"
#include "lorvist_common/net/UserDataModel.h"
#include "lorvist_common/tool/PUXConfig.h"
#include "lorvist_common/tool/PUXSetting.h"
#include "module/DIVadovOduZedorida.h"
#include "platform/core/Intents.h"
#include "platform/device/MessageComposeViewController.h"
#include "platform/ui/Window.h"
#include "support/Snapshot.h"

using namespace signin;

namespace {

// Stands in for the delegate that the steps report to when the password or code has been
// confirmed. It counts the calls instead of setting a flag, so comparing with 1 catches a second
// report as well as a missing one.
class PhoneFlowRecorder : public QZLoginPwdConfirmDelegate {
 public:
  void authViewConfirmPwd() override { ++confirmed; }
  int confirmed = 0;
};

// Most tests here put one step alone in `nav` and drive it by hand; the last two go through the
// whole sign-in screen with `screen` and `recorder` from the base fixture. GoogleTest builds a new
// fixture object per test, so `flow` starts at zero each time.
class PhoneFlowTest : public SignInTest {
 protected:
  // A step as the root of a navigation controller in the module's window.
  template <class T>
  std::shared_ptr<T> showStep(const std::shared_ptr<T>& step) {
    // A fresh navigation controller replaces the previous one on each call, so after a second
    // showStep in the same test `nav->topViewController()` refers to the latest step.
    nav = QZNavigationController::initWithRootViewController(step);
    auto window = DIVadovOduZedorida::getAppDelegate()->window();
    window->setRootViewController(nav);
    window->makeKeyAndVisible();
    runFor(0.05);
    return step;
  }
  // Writes the shared configuration directly, as the number entry would have left it, so a later
  // step can be tested without going through the entry. The number goes in without dashes.
  void useNumber(const std::string& phone) {
    auto config = JXOpenConfig::sharedConfig();
    config->countryCode = JXOpenConfig::kChinaCountryCode;
    config->phoneNumber = phone;
  }
  // Finds the alert by its full text, so the caller must pass the exact message, spaces and line
  // break included. In the confirmation alerts index 0 cancels and index 1 goes ahead. The ASSERT
  // leaves this helper alone: the calling test runs on after a failed lookup.
  void tapAlertButton(const std::string& message, int index) {
    auto alert = alertWithMessage(message);
    ASSERT_TRUE(alert) << message;
    alert->tapButtonAtIndex(index);
    runFor(0.05);
  }
  std::shared_ptr<platform::ui::NavigationController> nav;
  std::shared_ptr<PhoneFlowRecorder> flow = std::make_shared<PhoneFlowRecorder>();
};

// Grouping depends on the count of digits once the dashes are gone: up to eight stay plain, nine
// give 123-4567-89, eleven give 138-0000-0001, and twelve are plain again. "138-0000-0" holds
// eight digits, so deleting back to that length drops the dashes too.
TEST_F(PhoneFlowTest, TheNumberReadsThreeFourFourFromItsNinthDigit) {
  struct Case {
    std::string typed, shown;
  } cases[] = {{"1", "1"},
               {"12345678", "12345678"},
               {"123456789", "123-4567-89"},
               {"13800000001", "138-0000-0001"},
               {"138-0000-0001", "138-0000-0001"},
               {"138-0000-0", "13800000"},
               {"138000000012", "138000000012"}};
  for (const auto& c : cases) EXPECT_EQ(QZPhoneInputViewController::formattedPhoneText(c.typed), c.shown) << c.typed;
}

TEST_F(PhoneFlowTest, TheLongNumberIsTheNumberAloneForChinaElseTheCodeBeforeIt) {
  auto config = JXOpenConfig::sharedConfig();
  // An empty country code goes through the same joining as "+852": nothing is put before "1", so
  // the result is "1".
  struct Case {
    std::string country, number, expected;
  } cases[] = {{"+86", "13800000001", "13800000001"}, {"+852", "91234567", "+85291234567"}, {"", "1", "1"}};
  for (const auto& c : cases) {
    config->countryCode = c.country;
    config->phoneNumber = c.number;
    EXPECT_EQ(config->longPhoneNumber(), c.expected);
  }
}

TEST_F(PhoneFlowTest, SubmitChecksElevenDigitsAndKeepsThemWithoutDashes) {
  auto entry = QZPhoneInputViewController::init();
  entry->setType(QZPhoneInputViewController::kFindPassword);
  showStep(entry);
  EXPECT_EQ(entry->title(), "找回密码");
  EXPECT_FALSE(entry->nextButton()->isEnabled());
  // Twelve digits enable the button, so its state does not vouch for the length; submit() is what
  // refuses the number.
  entry->phoneTextField()->setText("138000000012");
  // The test calls the change handler itself after setting the text. The button state and the
  // grouping with dashes are read after that call.
  entry->textFieldDidChange();
  EXPECT_TRUE(entry->nextButton()->isEnabled());
  entry->submit();
  EXPECT_EQ(alertMessages(), std::vector<std::string>{"你输入的是一个无效的手机号码"});
  // The checks compare the whole list of visible alerts, so one left open would appear as an extra
  // entry in the next comparison.
  dismissAlerts();
  entry->phoneTextField()->setText("13800000001");
  entry->textFieldDidChange();
  EXPECT_EQ(entry->phoneTextField()->text(), "138-0000-0001");
  entry->submit();
  // The field shows 138-0000-0001 while the configuration holds the bare digits, which later steps
  // and requests use.
  EXPECT_EQ(JXOpenConfig::sharedConfig()->phoneNumber, "13800000001");
  EXPECT_EQ(alertMessages(), std::vector<std::string>{"我们将发送验证码短信到这个号码\n+86  13800000001"});
  // "取消" sends nothing.
  tapAlertButton("我们将发送验证码短信到这个号码\n+86  13800000001", 0);
  runFor(0.1);
  // The count covers the whole test: neither the refused number nor the confirmation reached the
  // server. Sign-up differs, as it asks phonecheck before it shows its confirmation.
  EXPECT_EQ(cloud->server().requestCount(), 0u);
}

TEST_F(PhoneFlowTest, SignUpFromTheEntryChecksAsksRequestsAndOpensTheCodeStep) {
  // One number that already has an account, one the system does not know, and one that is imported
  // but not signed up. `confirms` marks the case whose alert is a question to accept and not a
  // refusal.
  struct Case {
    std::string phone, alert;
    bool confirms;
  } cases[] = {{kLinPhone, "该手机号码已注册，请直接登录", false},
               {"13700000000", "该手机号13700000000未导入系统,请联系系统管理员或重新输入。", false},
               {kImportedPhone, "我们将发送验证码短信到这个号码\n+86  13900000001", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.phone);
    auto entry = QZPhoneInputViewController::init();
    entry->setType(QZPhoneInputViewController::kSignUp);
    entry->setDelegate(flow);
    showStep(entry);
    entry->phoneTextField()->setText(c.phone);
    entry->textFieldDidChange();
    entry->submit();
    // The alert depends on the server's answer to phonecheck, so it is waited for, unlike the
    // length check, whose alert is there as soon as submit() returns.
    ASSERT_TRUE(runUntil([&] { return !alertMessages().empty(); }, 10));
    EXPECT_EQ(alertMessages(), std::vector<std::string>{c.alert});
    if (!c.confirms) {
      dismissAlerts();
      continue;
    }
    tapAlertButton(c.alert, 1);
    ASSERT_TRUE(runUntil([&] { return std::dynamic_pointer_cast<QZCodeConfirmViewController>(nav->topViewController()) != nullptr; }, 10));
    auto code = std::dynamic_pointer_cast<QZCodeConfirmViewController>(nav->topViewController());
    EXPECT_EQ(code->fromType(), QZCodeConfirmViewController::kSignUpOrReset);
    EXPECT_FALSE(cloud->openSystem().lastCodeFor(kImportedPhone).empty());
  }
  auto requests = cloud->server().requests();
  std::vector<std::string> paths;
  for (const auto& r : requests) paths.push_back(r.path);
  // One phonecheck for each of the three cases, then a single phonegetcode for the confirmed one.
  // Comparing the full ordered list also catches a repeated request or a code requested for a
  // refused number.
  EXPECT_EQ(paths, (std::vector<std::string>{"/openaccess/user/phonecheck", "/openaccess/user/phonecheck",
                                             "/openaccess/user/phonecheck", "/openaccess/user/phonegetcode"}));
}

TEST_F(PhoneFlowTest, TheCountdownRunsFromSixtyAndOffersTheResendAfterIt) {
  // Time for the countdown is moved by the advance() calls, so the label can be read at exact
  // seconds without waiting a minute.
  useManualClock();
  useNumber(kLinPhone);
  auto code = QZCodeConfirmViewController::init();
  code->setShouldResetTimer(true);
  code->setPhoneNumber(kLinPhone);
  showStep(code);
  EXPECT_EQ(code->countLabel()->text(), "60秒");
  EXPECT_TRUE(code->resendCodeButton()->isHidden());
  advance(1);
  runFor(0.01);
  EXPECT_EQ(code->countLabel()->text(), "59秒");
  // With the second already gone this makes 1 + 58 = 59, so the label must read 1 and the resend
  // button must still be hidden. The sixtieth second swaps the two.
  for (int i = 0; i < 58; ++i) advance(1);
  runFor(0.01);
  EXPECT_EQ(code->countLabel()->text(), "1秒");
  EXPECT_TRUE(code->resendCodeButton()->isHidden());
  advance(1);
  runFor(0.01);
  EXPECT_FALSE(code->resendCodeButton()->isHidden());
  EXPECT_TRUE(code->countLabel()->isHidden());
  EXPECT_EQ(code->resendCodeButton()->titleForState(platform::ui::kControlStateNormal), "重新发送 >>");
  // "收不到验证码?" is offered except when binding from the settings.
  EXPECT_FALSE(code->buttonSMS()->isHidden());
  auto fromSettings = QZCodeConfirmViewController::init();
  fromSettings->setFromType(QZCodeConfirmViewController::kFromSettings);
  showStep(fromSettings);
  EXPECT_TRUE(fromSettings->buttonSMS()->isHidden());
}

// Follows a forgotten password from the entry page to the code step and on to a second password
// page in set mode, then checks what was sent, reported and stored.
TEST_F(PhoneFlowTest, AWrongCodeShowsTheServersTextAndTheRightOneOpensTheSetPasswordStep) {
  useNumber(kLinPhone);
  auto entry = QZPwdConfirmViewController::init();
  entry->setPwdType(QZPwdConfirmViewController::kEntryMode);
  entry->setDelegate(flow);
  showStep(entry);
  EXPECT_TRUE(entry->pwdTextField()->isSecureTextEntry());
  // "忘记密码 >>": confirmation, the code request, the code step.
  entry->forgetPassword();
  tapAlertButton("我们将发送验证码短信到这个号码\n+86  13800000001", 1);
  ASSERT_TRUE(runUntil([&] { return std::dynamic_pointer_cast<QZCodeConfirmViewController>(nav->topViewController()) != nullptr; }, 10));
  auto code = std::dynamic_pointer_cast<QZCodeConfirmViewController>(nav->topViewController());
  runFor(0.4);
  // Each refused code is one line at the default level, without the code.
  auto refusedLines = [&] {
    size_t n = 0;
    for (const auto& e : logs().entries())
      if (e.level >= platform::log::Level::Info && e.message.find("code for the phone number was refused: 验证码错误") != std::string::npos) ++n;
    return n;
  };
  // Two refusals in a row show that the step still accepts input after an error. Dismissing the
  // alert inside the loop matters: otherwise the second wait would end at once on the first alert.
  for (const char* wrong : {"000000", "000001"}) {
    code->codeTextField()->setText(wrong);
    code->next();
    ASSERT_TRUE(runUntil([&] { return !alertMessages().empty(); }, 10));
    EXPECT_EQ(alertMessages(), std::vector<std::string>{"验证码错误"});
    dismissAlerts();
  }
  EXPECT_EQ(refusedLines(), 2u) << logs().text();
  EXPECT_FALSE(logs().contains("000001"));
  code->codeTextField()->setText(cloud->openSystem().lastCodeFor(kLinPhone));
  code->next();
  // Both conditions are needed. While the code step is on top the cast gives null, which already
  // differs from `entry`, so the null check keeps the wait going; the comparison with `entry`
  // rules out a return to the first password page, which has the same type.
  ASSERT_TRUE(runUntil([&] { return std::dynamic_pointer_cast<QZPwdConfirmViewController>(nav->topViewController()) != entry &&
                                    std::dynamic_pointer_cast<QZPwdConfirmViewController>(nav->topViewController()) != nullptr; }, 10));
  auto set = std::dynamic_pointer_cast<QZPwdConfirmViewController>(nav->topViewController());
  EXPECT_EQ(set->pwdType(), QZPwdConfirmViewController::kSetMode);
  runFor(0.4);
  // Set mode shows the characters until "显示密码" is unticked.
  EXPECT_FALSE(set->pwdTextField()->isSecureTextEntry());
  set->toggleShowPassword();
  EXPECT_TRUE(set->pwdTextField()->isSecureTextEntry());
  set->pwdTextField()->setText("newpass1");
  set->next();
  // Waiting for an alert as well lets a refused change end the wait early; the check of
  // `confirmed` then fails without the full ten seconds passing.
  ASSERT_TRUE(runUntil([&] { return flow->confirmed > 0 || !alertMessages().empty(); }, 10));
  EXPECT_EQ(flow->confirmed, 1);
  auto change = cloud->server().lastRequest("/openaccess/user/phonechangepwd");
  ASSERT_TRUE(change);
  // The new password travels twice in the request, and both fields must agree whatever form they
  // are sent in.
  EXPECT_EQ((*change->json())["password"], (*change->json())["passwordack"]);
  EXPECT_EQ(PUXSetting::sharedSetting()->userName, kLinPhone);
  EXPECT_EQ(PUXSetting::sharedSetting()->password, "newpass1");
}

TEST_F(PhoneFlowTest, TheReverseSmsSendsTheCodePollsWhileShownAndConfirms) {
  useManualClock();
  useNumber(kLinPhone);
  auto code = QZCodeConfirmViewController::init();
  code->setShouldResetTimer(true);
  code->setDelegate(flow);
  code->setFromType(QZCodeConfirmViewController::kFromPrompt);
  showStep(code);
  // No client and an empty result stand for a request that failed; the step must answer with its
  // retry text and not touch the missing client.
  code->smsGetCodeWithPhoneResult(nullptr, {});
  EXPECT_EQ(alertMessages(), std::vector<std::string>{"短信验证失败，请重试"});
  dismissAlerts();

  auto sheet = platform::ui::ActionSheet::initWithTitle("", {}, std::string("取消"), std::string("发短信给iBrenx验证"), {});
  // The sheet is built by the test and passed straight to the handler. Its destructive button is
  // the one that sends the SMS, and asking the sheet for the index avoids relying on the button
  // order.
  code->actionSheetClickedButtonAtIndex(*sheet, sheet->destructiveButtonIndex());
  ASSERT_TRUE(runUntil([&] { return code->presentedViewController() != nullptr; }, 10));
  auto composer = std::dynamic_pointer_cast<platform::device::MessageComposeViewController>(code->presentedViewController());
  ASSERT_TRUE(composer);
  // Three different access numbers come back here; the next test shows that equal ones are merged
  // into one recipient.
  EXPECT_EQ(composer->recipients().size(), 3u);
  EXPECT_EQ(composer->body(), JXOpenConfig::sharedConfig()->smsCode);
  composer->simulateSend();
  runFor(0.1);
  ASSERT_TRUE(code->hub());
  EXPECT_EQ(code->hub()->labelText(), "验证中");
  EXPECT_TRUE(code->isPolling());
  // The first poll does not find it, the second one (10 s later) does.
  ASSERT_TRUE(runUntil([&] { return cloud->server().requestCount("/openaccess/user/valicheckcode") == 1; }, 10));
  runFor(0.1);
  EXPECT_TRUE(alertMessages().empty());
  advance(10);
  ASSERT_TRUE(runUntil([&] { return !alertMessages().empty(); }, 10));
  EXPECT_EQ(alertMessages(), std::vector<std::string>{"短信验证成功"});
  EXPECT_FALSE(code->isPolling());
  // Success takes the code that was sent by SMS over as the confirmed code, as if it had been
  // typed in.
  EXPECT_EQ(JXOpenConfig::sharedConfig()->code, JXOpenConfig::sharedConfig()->smsCode);
  tapAlertButton("短信验证成功", 0);
  EXPECT_EQ(flow->confirmed, 1);
}

TEST_F(PhoneFlowTest, ReverseSmsDataDecidesTheRecipientsAndACancelledComposerStartsNothing) {
  // The three answers cover a single access number, three equal ones that collapse to one
  // recipient, and a null one that leaves no recipient. The last must show the alert and open no
  // composer.
  struct Case {
    Value data;
    std::vector<std::string> recipients;
    std::string alert;
  } cases[] = {
      {{{"code", "c"}, {"token", "t"}, {"ctAccessNumber", "106"}}, {"106"}, ""},
      {{{"code", "c"}, {"token", "t"}, {"cmAccessNumber", "1"}, {"cuAccessNumber", "1"}, {"ctAccessNumber", "1"}}, {"1"}, ""},
      {{{"code", "c"}, {"token", "t"}, {"cmAccessNumber", nullptr}}, {}, "获取网关号失败"},
  };
  useNumber(kLinPhone);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.recipients.size());
    auto code = QZCodeConfirmViewController::init();
    showStep(code);
    PUXConnectResult r;
    // The answer is assembled by hand in the shape of a server reply and handed to the callback,
    // so the recipients depend on `data` alone.
    r.envelope = PUXResultDataModel::initWithDictionary({{"success", true}, {"error", ""}, {"errorCode", 0}, {"data", c.data}});
    code->smsGetCodeWithPhoneResult(JXOpenSystemClient::initWithTargetAction(nullptr, {}), r);
    runFor(0.3);
    auto composer = std::dynamic_pointer_cast<platform::device::MessageComposeViewController>(code->presentedViewController());
    if (!c.alert.empty()) {
      EXPECT_EQ(alertMessages(), std::vector<std::string>{c.alert});
      EXPECT_FALSE(composer);
      dismissAlerts();
      continue;
    }
    ASSERT_TRUE(composer) << (alertMessages().empty() ? "" : alertMessages()[0]);
    EXPECT_EQ(composer->recipients(), c.recipients);
    composer->simulateCancel();
    runFor(0.3);
    // Polling and its progress display belong to a sent message; after a cancel neither may be
    // there.
    EXPECT_FALSE(code->isPolling());
    EXPECT_FALSE(code->hub());
  }
}

TEST_F(PhoneFlowTest, PhoneWayOfTheSignInScreenGoesThroughThePasswordPageAndTheChooser) {
  showSignIn(QZAuthViewController::kPhoneNumberLogin);
  screen->userNameTextField()->setText(kLinPhone);
  screen->signIn();
  // Waits for the transition to end as well as for the page to be presented, so the next step is
  // not started in the middle of an animation.
  ASSERT_TRUE(runUntil([&] { return presented<QZPwdConfirmViewController>() && !screen->isTransitioning(); }, 10));
  auto page = presented<QZPwdConfirmViewController>();
  EXPECT_EQ(page->pwdType(), QZPwdConfirmViewController::kEntryMode);
  platform::testing::saveSnapshot(DIVadovOduZedorida::getAppDelegate()->window(), "signin_password_page");
  page->pwdTextField()->setText(kDemoPassword);
  page->next();
  ASSERT_TRUE(runUntil([&] { return presented<QZCompanyChoseViewController>() && !screen->isTransitioning(); }, 15));
  EXPECT_TRUE(PUXConfig::sharedConfig()->isLoginWithOpenAccount);
  presented<QZCompanyChoseViewController>()->done();
  // An alert ends the wait too, so a failed sign-in shows its text in the check below.
  ASSERT_TRUE(runUntil([&] { return !recorder->events.empty() || !alertMessages().empty(); }, 15));
  // GoogleTest evaluates the streamed message only when the check fails, that is when there is an
  // alert, so `[0]` does not index an empty list.
  EXPECT_TRUE(alertMessages().empty()) << alertMessages()[0];
  EXPECT_EQ(recorder->events.back(), "loginFinished");
  EXPECT_EQ(PUXSetting::sharedSetting()->userName, kLinPhone);
}

// A number the company imported is that person's once signed up: the road
// goes on into the company. One imported into no company has an account
// but nothing to enter, and the terminal says so too.
TEST_F(PhoneFlowTest, SignUpOfAnImportedNumberEntersItsCompanyAndOneOfNoCompanyEndsInTheNoCompanyText) {
  // This number is added without a company, which is what leads to the refusal. The second case's
  // number is not imported here, so the fixture's own data must hold it already.
  cloud->openSystem().importNumber("吴未", "13900000009");
  const struct {
    const char* phone;
    const char* alert;  // nullptr: signed in
  } cases[] = {{"13900000009", "未加入任何工作圈"}, {"13900000002", nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.phone);
    // The warning counts below must belong to this case alone; the first case logs a warning that
    // would otherwise fail the second.
    logs().clear();
    showSignIn(QZAuthViewController::kPhoneNumberLogin);
    screen->userNameTextField()->setText(c.phone);
    screen->signIn();
    ASSERT_TRUE(runUntil([&] { return !alertMessages().empty(); }, 10));
    // This text is not the one from the number entry: it has a full-width colon before the line
    // break and one space after +86, where the other has no colon and two spaces. The lookup needs
    // the exact form.
    const std::string confirm = std::string("我们将发送验证码短信到这个号码：\n+86 ") + c.phone;
    EXPECT_EQ(alertMessages(), std::vector<std::string>{confirm});
    EXPECT_EQ(platform::ui::AlertView::visibleAlerts()[0]->title(), "确认手机号码");
    tapAlertButton(confirm, 1);
    ASSERT_TRUE(runUntil([&] { return presented<QZCodeConfirmViewController>() && !screen->isTransitioning(); }, 10));
    auto code = presented<QZCodeConfirmViewController>();
    EXPECT_TRUE(code->isRegister());
    ASSERT_TRUE(code->agreeButton());
    // Unticking the terms disables "下一步".
    code->codeTextField()->setText("1");
    code->textFieldDidChange();
    code->toggleAgreement();
    // The button may be absent, and the check is skipped then. The second toggle ticks the terms
    // again before next() is called.
    if (code->nextButton()) EXPECT_FALSE(code->nextButton()->isEnabled());
    code->toggleAgreement();
    code->codeTextField()->setText(cloud->openSystem().lastCodeFor(c.phone));
    code->next();
    // The sign-in screen keeps these steps in its own navigation controller, `verifyNav()`; the
    // fixture's `nav` plays no part here.
    ASSERT_TRUE(runUntil([&] { return std::dynamic_pointer_cast<QZPwdConfirmViewController>(screen->verifyNav()->topViewController()) != nullptr; }, 10));
    auto set = presented<QZPwdConfirmViewController>();
    runFor(0.4);
    set->pwdTextField()->setText("start123");
    set->next();
    ASSERT_TRUE(runUntil([&] { return !alertMessages().empty() || !recorder->events.empty(); }, 15));
    // The verification steps must be gone in both outcomes, also when the account has no company
    // to enter.
    EXPECT_FALSE(screen->verifyNav());
    if (!c.alert) {
      EXPECT_TRUE(alertMessages().empty()) << alertMessages()[0];
      EXPECT_EQ(recorder->events.back(), "loginFinished");
      EXPECT_EQ(PUXSetting::sharedSetting()->userName, c.phone);
      EXPECT_EQ(PUXSetting::sharedSetting()->cust3gNo, "102");
      EXPECT_EQ(logs().count(platform::log::Level::Warning), 0u) << logs().text();
    } else {
      EXPECT_EQ(alertMessages(), std::vector<std::string>{c.alert});
      EXPECT_TRUE(recorder->events.empty());
      // Counts the log entries that carry the alert's text. Each must be a warning and there must
      // be exactly one, so the same text logged again at another level fails both checks.
      size_t told = 0;
      for (const auto& entry : logs().entries())
        if (entry.message.find(c.alert) != std::string::npos) {
          ++told;
          EXPECT_EQ(entry.level, platform::log::Level::Warning) << entry.message;
        }
      EXPECT_EQ(told, 1u) << logs().text();
    }
    // The next round first waits for any alert at all, so one left over from this round would end
    // that wait too early.
    dismissAlerts();
  }
}

}  // namespace

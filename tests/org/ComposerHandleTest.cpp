// The module's mail and text hand-offs: the composer each request presents,
// the alerts of devices that cannot send and of failed sends, and a screen
// released before it could present.
#include "contacts/JXMAILHandle.h"
#include "contacts/JXSMSHandle.h"
#include "platform/core/Intents.h"
#include "platform/device/Device.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "support/PlatformTest.h"
#include "support/RunLoopDriving.h"

#include <gtest/gtest.h>

namespace {

using platform::device::MailComposeViewController;
using platform::device::MessageComposeViewController;

// Puts the shared mail and text handles in front of an on-screen view controller and checks what
// they present, what alerts they raise and which intents are recorded. Each test hands over the
// screen with setController, calls a send method, then runs the main loop until the composer is up
// and the transition has ended. The outcome is simulated on the composer itself and read back
// through alerts() and the intent list. The handles, the device facts, the intents and the visible
// alerts are shared by all cases, so a loop sets or clears what it depends on before its next
// round.
class ComposerHandleTest : public platform::testing::PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    screen_ = platform::ui::ViewController::init();
    window_ = platform::ui::Window::initWithFrame(platform::ui::Screen::mainScreen().bounds());
    window_->setRootViewController(screen_);
    window_->makeKeyAndVisible();
  }
  void TearDown() override {
    // An assertion that stops a test early can leave an alert up, so whatever is visible is
    // dismissed without animation. The window then lets go of the screen before both are dropped,
    // and the main queue is drained while the base fixture is still set up.
    for (const auto& a : platform::ui::AlertView::visibleAlerts()) a->dismissWithClickedButtonIndexAnimated(0, false);
    window_->setRootViewController(nullptr);
    screen_.reset();
    window_.reset();
    platform::testing::drainMainQueue();
    PlatformTest::TearDown();
  }
  // Joins title and message with "|", so an alert without a title starts with the bar, as in
  // "|您的设备不支持发邮件".
  static std::vector<std::string> alerts() {
    std::vector<std::string> out;
    for (const auto& a : platform::ui::AlertView::visibleAlerts()) out.push_back(a->title() + "|" + a->message());
    return out;
  }
  // Changes two facts in a copy and writes the whole set back, which leaves the other facts as
  // they were.
  void setFacts(bool mail, bool text) {
    auto facts = platform::device::Device::currentDevice().facts();
    facts.canSendMail = mail;
    facts.canSendText = text;
    platform::device::Device::currentDevice().setFacts(facts);
  }
  template <class T>
  std::shared_ptr<T> composer() const {
    // Null both when nothing is presented and when the presented controller is of another type, so
    // waiting on this also fails if the wrong composer comes up.
    return std::dynamic_pointer_cast<T>(screen_->presentedViewController());
  }
  bool settled() const { return !screen_->isTransitioning(); }

  std::shared_ptr<platform::ui::ViewController> screen_;
  std::shared_ptr<platform::ui::Window> window_;
};

// "(010) 8888-6666 " loses brackets, spaces and dash to become the recipient 01088886666, while
// the title keeps even the trailing space. An empty or absent number must give an empty recipient
// list, not a list holding one empty string.
TEST_F(ComposerHandleTest, ANumberIsCleanedForTheRecipientAndShownAsWrittenInTheTitle) {
  struct Case {
    std::optional<std::string> number, body;
    std::vector<std::string> recipients;
    std::string title, text;
  } cases[] = {
      {"(010) 8888-6666 ", std::nullopt, {"01088886666"}, "(010) 8888-6666 ", ""},
      {"", "邀请你", {}, "", "邀请你"},
      {std::nullopt, std::nullopt, {}, "", ""},
  };
  auto sms = JXSMSHandle::sharedSMSHandle();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    sms->setController(screen_);
    sms->smsWithPhoneNumbelContent(c.number, c.body);
    ASSERT_TRUE(platform::testing::runUntil([&] { return composer<MessageComposeViewController>() && settled(); }));
    auto shown = composer<MessageComposeViewController>();
    EXPECT_EQ(shown->recipients(), c.recipients);
    EXPECT_EQ(shown->title(), c.title);
    EXPECT_EQ(shown->body(), c.text);
    shown->simulateCancel();
    // The next case presents on the same screen, so the dismissal has to be complete before the
    // loop goes round.
    ASSERT_TRUE(platform::testing::runUntil([&] { return !screen_->presentedViewController() && settled(); }));
    EXPECT_TRUE(alerts().empty()) << "a cancel says nothing";
  }
  // Checked once after all the cases: a cancelled message leaves no intent behind.
  EXPECT_TRUE(platform::testing::intents().empty());
}

TEST_F(ComposerHandleTest, SendsAreRecordedAndFailuresAndMissingComposersAreSaid) {
  struct Case {
    bool canSend;
    int outcome;  // 0 send, 1 fail
    std::vector<std::string> alerts;
  } mailCases[] = {
      {true, 0, {}},
      {true, 1, {"失败|邮件发送失败"}},
      {false, 0, {"|您的设备不支持发邮件"}},
  };
  auto mail = JXMAILHandle::sharedMAILHandle();
  for (const auto& c : mailCases) {
    SCOPED_TRACE(c.alerts.empty() ? "sent" : c.alerts[0]);
    setFacts(c.canSend, true);
    // Cleared for each case, so the count below belongs to this hand-off alone.
    platform::testing::clearIntents();
    mail->setController(screen_);
    // An address with "?" and "&" stays one recipient.
    mail->mailWithEmailAddress("wang?x&y@example.com");
    // A device that cannot send gets no composer, so there is nothing to wait for and the alert is
    // expected as soon as the call returns. The outcome value is not read in that case.
    if (c.canSend) {
      ASSERT_TRUE(platform::testing::runUntil([&] { return composer<MailComposeViewController>() && settled(); }));
      auto shown = composer<MailComposeViewController>();
      EXPECT_EQ(shown->toRecipients(), std::vector<std::string>{"wang?x&y@example.com"});
      c.outcome == 0 ? shown->simulateSend() : shown->simulateFailure();
      ASSERT_TRUE(platform::testing::runUntil([&] { return !screen_->presentedViewController() && settled(); }));
    }
    EXPECT_FALSE(screen_->presentedViewController());
    EXPECT_EQ(alerts(), c.alerts);
    auto intents = platform::testing::intents();
    // An intent and an alert exclude each other here: a successful send records one intent, while
    // a failure or a missing composer records none.
    EXPECT_EQ(intents.size(), c.alerts.empty() ? 1u : 0u);
    // "?" becomes %3F and "&" becomes %26, since either could otherwise be read as the start or a
    // separator of the mailto query. The "@" stays as it is.
    if (!intents.empty()) EXPECT_EQ(intents[0].url, "mailto:wang%3Fx%26y@example.com");
    // alerts() lists everything visible, so an alert left from this case would spoil the
    // comparison in the next one.
    for (const auto& a : platform::ui::AlertView::visibleAlerts()) a->dismissWithClickedButtonIndexAnimated(0, false);
  }

  Case smsCases[] = {
      {true, 0, {}},
      {true, 1, {"失败|短信发送失败"}},
      {false, 0, {"|您的设备不支持发短信"}},
  };
  auto sms = JXSMSHandle::sharedSMSHandle();
  for (const auto& c : smsCases) {
    SCOPED_TRACE(c.alerts.empty() ? "sent" : c.alerts[0]);
    // Mail stays available throughout, so only the text capability decides these cases.
    setFacts(true, c.canSend);
    platform::testing::clearIntents();
    sms->setController(screen_);
    sms->smsWithPhoneNumbel("138-0013-8000");
    if (c.canSend) {
      ASSERT_TRUE(platform::testing::runUntil([&] { return composer<MessageComposeViewController>() && settled(); }));
      auto shown = composer<MessageComposeViewController>();
      c.outcome == 0 ? shown->simulateSend() : shown->simulateFailure();
      ASSERT_TRUE(platform::testing::runUntil([&] { return !screen_->presentedViewController() && settled(); }));
    }
    EXPECT_EQ(alerts(), c.alerts);
    auto intents = platform::testing::intents();
    EXPECT_EQ(intents.size(), c.alerts.empty() ? 1u : 0u);
    // The URL carries the cleaned number: 138-0013-8000 becomes 13800138000.
    if (!intents.empty()) EXPECT_EQ(intents[0].url, "sms:13800138000");
    for (const auto& a : platform::ui::AlertView::visibleAlerts()) a->dismissWithClickedButtonIndexAnimated(0, false);
  }
}

TEST_F(ComposerHandleTest, AReleasedScreenPresentsNothing) {
  auto gone = platform::ui::ViewController::init();
  JXMAILHandle::sharedMAILHandle()->setController(gone);
  JXSMSHandle::sharedSMSHandle()->setController(gone);
  // Drops the test's own reference after both handles were given the screen and before either is
  // asked to send.
  gone.reset();
  JXMAILHandle::sharedMAILHandle()->mailWithEmailAddress("a@example.com");
  JXSMSHandle::sharedSMSHandle()->smsWithContent("x");
  // There is no event to wait for when nothing should happen, so the loop runs for a fixed time in
  // which an unwanted composer or alert could still appear.
  platform::testing::runFor(0.2);
  EXPECT_FALSE(screen_->presentedViewController());
  EXPECT_TRUE(alerts().empty());
}

}  // namespace

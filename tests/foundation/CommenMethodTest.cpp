/*
 * Exercises text shortening, label measuring, profile navigation, an observer notification and
 * phone dialling, reading the results back from the platform's recorded intents, alerts and
 * navigation stack. The fixture switches the device's ability to call and filters the recorded
 * intents down to phone calls. A dialling test therefore sets the ability first, dials, and then
 * finds either a call intent or an alert. The navigation test has its own order: a controller must
 * sit on a navigation stack and be registered as the top one before a profile is opened.
 */
#include "lorvist_common/tool/CommenMethod.h"
#include "lorvist_common/tool/JXTELHandle.h"

#include "auth/ProfileViewController.h"
#include "dazarur_common/Classes/Model/V2/QZUser.h"
#include "dazarur_common/Classes/Services/Model/QZUserManager.h"
#include "module/QZDefaultViewControllerContext.h"
#include "platform/core/Intents.h"
#include "platform/core/Testing.h"
#include "platform/core/Encoding.h"
#include "platform/device/Device.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "support/PlatformTest.h"

namespace {

class CommenMethodTest : public PlatformTest {
 protected:
  // Changes one field in a copy of the device facts and stores the whole set again, so the other
  // facts keep their values.
  void setCanCall(bool can) {
    auto facts = platform::device::Device::currentDevice().facts();
    facts.canMakeCalls = can;
    platform::device::Device::currentDevice().setFacts(facts);
  }
  std::vector<platform::Intent> calls() {
    std::vector<platform::Intent> out;
    for (auto& i : platform::testing::intents())
      if (i.url.rfind("tel:", 0) == 0) out.push_back(i);
    return out;
  }
};

TEST_F(CommenMethodTest, TextsJoinWithCommas) {
  EXPECT_EQ(CommenMethod::getStringSeperaByCommaWithStrArr({"a", "b", "c"}), "a,b,c");
  EXPECT_EQ(CommenMethod::getStringSeperaByCommaWithStrArr({}), "");
}

TEST_F(CommenMethodTest, ShorteningKeepsWhatFitsAndEndsInDotsOtherwise) {
  const std::string shortText = "投票";
  const std::string longText(300, 'w');
  EXPECT_EQ(CommenMethod::getTheRightStringWithOringStringLineFontSizeWidthIsFirstCheck(shortText, 2, 14, 200, true),
            shortText);
  auto cut = CommenMethod::getTheRightStringWithOringStringLineFontSizeWidthIsFirstCheck(longText, 2, 14, 200, true);
  // Guards the next line: with fewer than three bytes, size() - 3 would wrap round and substr
  // would throw.
  ASSERT_GT(cut.size(), 3u);
  EXPECT_EQ(cut.substr(cut.size() - 3), "...");
  EXPECT_LT(cut.size(), longText.size());
  EXPECT_TRUE(CommenMethod::isSmallThanMaxHeightLineFontSizeWidth(cut, 2, 14, 200));
  // With the last argument false, even a text that fits gets the dots: the same two characters
  // that came back whole above now lose the second one.
  auto again = CommenMethod::getTheRightStringWithOringStringLineFontSizeWidthIsFirstCheck(shortText, 2, 14, 200, false);
  EXPECT_EQ(again, "投...");
  // With no line at all not even the dots fit.
  EXPECT_EQ(CommenMethod::getTheRightStringWithOringStringLineFontSizeWidthIsFirstCheck(longText, 0, 14, 200, true), "");
  // A missing text counts as fitting.
  EXPECT_TRUE(CommenMethod::isSmallThanMaxHeightLineFontSizeWidth(std::nullopt, 1, 14, 200));
}

TEST_F(CommenMethodTest, ShorteningNeverCutsAnEmojiInHalf) {
  const std::string text = std::string(200, 'w') + "😀😀";
  auto cut = CommenMethod::getTheRightStringWithOringStringLineFontSizeWidthIsFirstCheck(text, 1, 14, 100, true);
  // An emoji takes four bytes in UTF-8, and a cut between them would leave ill-formed text that a
  // lossy decode could not give back unchanged.
  EXPECT_EQ(platform::text::decodeLossy(std::string_view(cut)), cut);
}

TEST_F(CommenMethodTest, LabelHeightIsLimitedToItsLines) {
  EXPECT_EQ(CommenMethod::getHeightByLableWithMaxHeightLable(100, nullptr), 0);
  auto label = platform::ui::Label::initWithFrame({0, 0, 100, 20});
  label->setText(std::string(200, 'w'));
  label->setNumberOfLines(2);
  const double two = CommenMethod::getHeightByLableWithMaxHeightLable(1000, label);
  // Zero lines means no limit, so the same 200 letters must now measure taller than they did with
  // two lines.
  label->setNumberOfLines(0);
  const double all = CommenMethod::getHeightByLableWithMaxHeightLable(1000, label);
  EXPECT_GT(two, 0);
  EXPECT_GT(all, two);
  // The label still has no line limit here, which leaves the first argument as the cap on the
  // height.
  EXPECT_LE(CommenMethod::getHeightByLableWithMaxHeightLable(30, label), 30);
}

TEST_F(CommenMethodTest, TheProfileOpensByRecordWhenKnownAndByNameOtherwise) {
  auto root = platform::ui::ViewController::init();
  auto navigation = platform::ui::NavigationController::initWithRootViewController(root);
  // The calls below pass nothing but a name, so the place to push onto has to be known through
  // this context.
  QZDefaultViewControllerContext::defaultViewControllerContext()->setTopViewController(root);
  auto known = QZUser::init();
  known->userId = "u1";
  known->username = "zhang";
  QZManagerContext::globalManagerContext().userManager().addUser(known);

  CommenMethod::jumToProfileViewControllerWithUserName(std::string("zhang"));
  CommenMethod::jumToProfileViewControllerWithUserName(std::string("stranger"));
  CommenMethod::jumToProfileViewControllerWithUserName(std::nullopt);
  auto stack = navigation->viewControllers();
  // Three calls but only two pushes: the root, the profile for "zhang" and the one for "stranger".
  // The missing name adds nothing.
  ASSERT_EQ(stack.size(), 3u);
  auto byRecord = std::dynamic_pointer_cast<ProfileViewController>(stack[1]);
  auto byName = std::dynamic_pointer_cast<ProfileViewController>(stack[2]);
  ASSERT_TRUE(byRecord && byName);
  EXPECT_EQ(byRecord->user(), known);
  // An unknown name leaves the user null and hands over the name alone.
  EXPECT_EQ(byName->user(), nullptr);
  EXPECT_EQ(byName->userName(), "stranger");
}

TEST_F(CommenMethodTest, TheVersionCheckNotificationReachesItsObservers) {
  int seen = 0;
  int observer = 0;
  // The observer's address serves as its identity, so removal must pass the same address. The
  // action captures a local by reference and has to be removed before this test returns.
  CommenMethod::addCheckVesionFinishNotificationAction(&observer, [&] { ++seen; });
  CommenMethod::postCheckVesionFinishNotification();
  CommenMethod::removeCheckVesionFinishNotification(&observer);
  // Posted after the removal, so the count must stay at 1.
  CommenMethod::postCheckVesionFinishNotification();
  EXPECT_EQ(seen, 1);
}

TEST_F(CommenMethodTest, PhoneNumbersLoseTheirPunctuation) {
  EXPECT_EQ(JXTELHandle::cleanPhoneNumber("(021) 5555-0199"), "02155550199");
  // Digits stay, and a plus sign stays only at the front: "12+34" loses it and "++1" keeps one.
  // The digits of an extension are not cut off, so "10086;ext=1" becomes "100861".
  struct Case {
    const char* shown;
    const char* dialled;
  } cases[] = {
      {"(021) 5555-0199", "02155550199"},
      {"+86 138-0000-0000", "+8613800000000"},
      {"10086;ext=1", "100861"},
      {"*#06#", "06"},
      {"138,,1234", "1381234"},
      {"12+34", "1234"},
      {"++1", "+1"},
  };
  for (const auto& c : cases) EXPECT_EQ(JXTELHandle::dialableNumber(c.shown), c.dialled) << c.shown;
}

TEST_F(CommenMethodTest, ACallGoesOutWithDigitsOnly) {
  setCanCall(true);
  JXTELHandle::sharedTELHandle()->telWithPhoneNumbel("(021) 5555-0199;#1");
  auto placed = calls();
  ASSERT_EQ(placed.size(), 1u);
  // The trailing 1 after ";#" is joined to the number: 02155550199 and 1 give 021555501991.
  EXPECT_EQ(placed[0].url, "tel://021555501991");
  EXPECT_TRUE(platform::ui::AlertView::visibleAlerts().empty());
}

TEST_F(CommenMethodTest, ADeviceThatCannotCallSaysSo) {
  setCanCall(false);
  JXTELHandle::sharedTELHandle()->telWithPhoneNumbel("10086");
  EXPECT_TRUE(calls().empty());
  auto alerts = platform::ui::AlertView::visibleAlerts();
  // Stops the test here if no alert is showing, since the lines below index the first one.
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0]->title(), "");
  EXPECT_EQ(alerts[0]->message(), "您的设备不支持打电话");
  EXPECT_EQ(alerts[0]->buttonTitleAtIndex(0), "确定");
  alerts[0]->tapButtonAtIndex(0);
}

}  // namespace

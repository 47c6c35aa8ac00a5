// The sign-in screen: what each type shows, the hints, the switch of ways,
// and the list of accounts signed in on this device.
#include "SignInFixture.h"

#include "dazarur_common/Classes/Model/V2/QZLoggedInUser.h"
#include "module/DIVadovOduZedorida.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"
#include "support/Snapshot.h"

using namespace signin;

namespace {

// Reads the hint from the label in the field's left view. An empty result means either a label
// without text or a left view that is no label.
std::string screenHintOf(const platform::ui::TextField& field) {
  auto label = std::dynamic_pointer_cast<platform::ui::Label>(field.leftView());
  return label ? label->text() : "";
}

// Stores the accounts as if signed in one after the other, the first one latest: the times run
// 1000, 999, 998 and so on down the list. The stored list replaces whatever was there.
void screenStoreAccounts(const std::vector<std::pair<std::string, bool>>& accounts) {
  auto list = std::make_shared<QZLoggedInUser::Users>();
  unsigned time = 1000;
  for (const auto& [name, phone] : accounts) {
    auto u = QZLoggedInUser::initWithIdentifierLoggedInTimeAndAvatarURL(name, time--, "http://127.0.0.1/a/" + name);
    u->isPhone = phone;
    list->push_back(u);
  }
  QZLoggedInUser::storeLoggedInUsers(list);
}

class SignInScreenTest : public SignInTest {};

// Each row names a type, then what must be visible (true means shown), then the texts. The flags
// are compared with the negated isHidden() of the control.
TEST_F(SignInScreenTest, EachTypeShowsItsFieldsButtonsHintsAndLinks) {
  struct Case {
    int type;
    bool userName, password, name, forget, switchAccount, opBtn;
    std::string button, userHint, opTitle;
  } cases[] = {
      {1, true, false, false, false, false, true, "下一步", "        请使用手机号码注册或登录", "使用其他方式登录 >>"},
      {2, false, true, true, true, true, false, "登录", "", ""},
      {3, false, true, false, false, false, false, "登录", "", ""},
      {4, true, true, false, false, false, true, "登录", "8位工号", "使用手机号码登录 >>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    showSignIn(c.type);
    EXPECT_EQ(!screen->userNameTextField()->isHidden(), c.userName);
    EXPECT_EQ(!screen->passwordTextField()->isHidden(), c.password);
    EXPECT_EQ(!screen->nameLabel()->isHidden(), c.name);
    EXPECT_EQ(!screen->forgetPasswordBtn()->isHidden(), c.forget);
    EXPECT_EQ(!screen->signUpBtn()->isHidden(), c.switchAccount);
    EXPECT_EQ(!screen->opBtn()->isHidden(), c.opBtn);
    EXPECT_EQ(screen->signInBtn()->titleForState(platform::ui::kControlStateNormal), c.button);
    EXPECT_EQ(screen->forgetPasswordBtn()->titleForState(platform::ui::kControlStateNormal), "忘记密码");
    EXPECT_EQ(screen->signUpBtn()->titleForState(platform::ui::kControlStateNormal), "切换账号 >>");
    // The hint and the link title are checked only where their control is shown. The password hint
    // is checked for each type, even when that field is hidden.
    if (c.userName) EXPECT_EQ(screenHintOf(*screen->userNameTextField()), c.userHint);
    if (c.opBtn) EXPECT_EQ(screen->opBtn()->titleForState(platform::ui::kControlStateNormal), c.opTitle);
    EXPECT_EQ(screenHintOf(*screen->passwordTextField()), "Portal密码");
    // A field shown alone sits where the user name would be.
    if (!c.userName) EXPECT_EQ(screen->passwordTextField()->frame().y(), screen->userNameTextField()->frame().y());
    if (c.type == 1 || c.type == 4) platform::testing::saveSnapshot(screen->view(), "signin_type" + std::to_string(c.type));
  }
}

// Calls the field's delegate methods directly, without the keyboard. While editing, the hint is
// empty and the left view narrows from 255 to 55, which leaves room for the text.
TEST_F(SignInScreenTest, BeginningToEditShrinksTheHintAndAnEmptyFieldGetsItBack) {
  showSignIn(QZAuthViewController::kPhoneNumberLogin);
  auto field = screen->userNameTextField();
  screen->textFieldShouldBeginEditing(*field);
  EXPECT_EQ(screenHintOf(*field), "");
  EXPECT_EQ(field->leftView()->frame().width(), 55);
  EXPECT_FALSE(screen->phoneLable()->isHidden());
  screen->textFieldShouldEndEditing(*field);
  EXPECT_EQ(screenHintOf(*field), QZAuthViewController::kPhoneHint);
  EXPECT_EQ(field->leftView()->frame().width(), 255);
  // With "138" in the field the end of editing must not bring the hint back, as it would stand
  // beside the typed number.
  field->setText("138");
  screen->textFieldShouldBeginEditing(*field);
  screen->textFieldShouldEndEditing(*field);
  EXPECT_EQ(screenHintOf(*field), "");
}

TEST_F(SignInScreenTest, TheSwitchLinkShowsTheOtherWaysScreen) {
  showSignIn(QZAuthViewController::kJobNumberLogin);
  screen->opClick();
  // Looked up through the window, because `screen` still points at the screen whose link was
  // tapped.
  auto root = std::dynamic_pointer_cast<platform::ui::NavigationController>(
      DIVadovOduZedorida::getAppDelegate()->window()->rootViewController());
  ASSERT_TRUE(root);
  auto other = std::dynamic_pointer_cast<QZAuthViewController>(root->viewControllers().front());
  ASSERT_TRUE(other);
  EXPECT_EQ(other->loginType(), QZAuthViewController::kPhoneNumberLogin);
}

// The seven accounts get the times 1000 down to 994 in the order given. Type 1 lists the phone
// numbers, and type 4 the others, where u4 falls out as the fourth. Type 2 takes both kinds, so
// its newest three are 1000, 999 and 998: a number, u1 and a number.
TEST_F(SignInScreenTest, AccountsOfTheScreensKindNewestThreeWithADropDown) {
  screenStoreAccounts({{"13800000009", true}, {"u1", false}, {"13800000008", true}, {"u2", false}, {"u3", false},
                       {"u4", false}, {"13800000007", true}});
  struct Case {
    int type;
    std::vector<std::string> listed;
  } cases[] = {
      {1, {"13800000009", "13800000008", "13800000007"}},
      {4, {"u1", "u2", "u3"}},
      {2, {"13800000009", "u1", "13800000008"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    showSignIn(c.type);
    std::vector<std::string> listed;
    for (const auto& u : *screen->userList()) listed.push_back(u->identifier.value_or(""));
    EXPECT_EQ(listed, c.listed);
    EXPECT_TRUE(screen->userNameTextField()->rightView());
  }
}

TEST_F(SignInScreenTest, TheDropDownPicksAnAccountAndRemovingTheLastGivesTheClearButton) {
  screenStoreAccounts({{"u1", false}, {"u2", false}});
  showSignIn(QZAuthViewController::kJobNumberLogin);
  screen->showLoggedInUsernameList();
  runFor(0.3);
  ASSERT_TRUE(screen->authViewControllerFlags().signedUsersPickerVisible);
  // Two stored accounts give a list exactly two rows high.
  EXPECT_EQ(screen->tableView()->frame().height(), 2 * QZAuthViewController::kAccountRowHeight);
  platform::testing::saveSnapshot(DIVadovOduZedorida::getAppDelegate()->window(), "signin_type4_dropdown");
  // Section 0, row 1 is the second account, u2. Picking it fills the user name and closes the
  // list, hence the second showLoggedInUsernameList() below.
  screen->tableViewDidSelectRowAtIndexPath(*screen->tableView(), {0, 1});
  runFor(0.3);
  EXPECT_EQ(screen->userNameTextField()->text(), "u2");
  EXPECT_FALSE(screen->authViewControllerFlags().signedUsersPickerVisible);
  // In type 4 a picked account leaves the focus in the password field.
  EXPECT_TRUE(screen->passwordTextField()->isFirstResponder());

  screen->showLoggedInUsernameList();
  runFor(0.3);
  for (int i = 0; i < 2; ++i) {
    // Row 0 is fetched anew in each round: once u1 is removed, u2 moves up into its place.
    auto cell = screen->tableView()->cellForRowAtIndexPath({0, 0});
    ASSERT_TRUE(cell);
    auto remove = std::dynamic_pointer_cast<platform::ui::Control>(cell->accessoryView());
    ASSERT_TRUE(remove);
    // The method gets the row's own accessory control, the one a tap would come from, and works
    // out the account from it.
    screen->removeLoggedInUser(*remove);
    runFor(0.3);
  }
  // With the last account gone the list closes by itself, and the field trades its drop-down for
  // the plain clear button, as on a device without accounts.
  EXPECT_FALSE(screen->authViewControllerFlags().signedUsersPickerVisible);
  EXPECT_FALSE(screen->userNameTextField()->rightView());
  EXPECT_EQ(screen->userNameTextField()->clearButtonMode(), platform::ui::TextFieldViewMode::WhileEditing);
  // The removal must reach the stored list too, not just the one on screen; otherwise the accounts
  // would be back on the next screen.
  auto stored = QZLoggedInUser::getLoggedInUsersIsPhone(false);
  EXPECT_TRUE(!stored || stored->empty());
}

TEST_F(SignInScreenTest, WithoutAccountsTheFieldHasAClearButtonAndAKnownAccountKeepsItsPlace) {
  showSignIn(QZAuthViewController::kJobNumberLogin);
  EXPECT_FALSE(screen->userNameTextField()->rightView());
  EXPECT_EQ(screen->userNameTextField()->clearButtonMode(), platform::ui::TextFieldViewMode::WhileEditing);
  // An empty user name is not stored, even with an avatar address.
  screen->storeToLoggedInUserAndAvatarURL("", "http://x");
  EXPECT_TRUE(screen->userList()->empty());
  screen->storeToLoggedInUserAndAvatarURL("u1", "http://a");
  screen->storeToLoggedInUserAndAvatarURL("u2", "http://b");
  screen->storeToLoggedInUserAndAvatarURL("u1", "http://c");
  ASSERT_EQ(screen->userList()->size(), 2u);
  EXPECT_EQ((*screen->userList())[0]->identifier, "u1");
  EXPECT_EQ(screen->fetchLoggedInUserAvatarURLWithUserName("u1"), "http://c");
}

}  // namespace

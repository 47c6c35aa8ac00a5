// The colleague's actions: the menu by what the colleague has, the direct
// message, calls and texts with their URLs, a device that cannot call or
// text, and saving into the device address book (kept as a vCard file in
// the app's Library): the match, the merge offer, the merge without
// duplicates, a refused save, a new contact, damaged books.
#include "ColleagueFixture.h"
#include "contacts/QZABPersonActionHelper.h"
#include "contacts/QZABPersonDetailsViewController.h"
#include "dazarur_common/Classes/Views/QZNotificationView.h"
#include "feed/dm/QZDMConversationViewController.h"
#include "platform/core/Intents.h"
#include "platform/device/Device.h"
#include "support/Snapshot.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using platform::device::AddressBook;
using platform::device::Person;
using platform::device::PersonProperty;
using platform::testing::runFor;
using platform::testing::runUntil;
using Card = QZABPersonDetailsViewController;
using Helper = QZABPersonActionHelper;

// Counts the cancellations the helper reports, so a test can check both that a cancel arrives and
// that other choices do not count as one.
struct ColleagueActionsCancelCount : QZABPersonActionHelperDelegate {
  int cancelled = 0;
  void cancleMenuClicked() override { ++cancelled; }
};

class ColleagueActionsTest : public ColleagueTest {
 protected:
  std::shared_ptr<Card> card_;
  std::shared_ptr<Helper> helper_;

  // Replaces the card and the helper together, so both members belong to the colleague shown last.
  // The picked person has to be set here because phoneCallOut and sendSMS take no person of their
  // own. A failed ASSERT leaves only this method, and the calling test goes on.
  void showCardOf(const std::shared_ptr<QZABPerson>& person) {
    card_ = show(Card::initWithABPerson(person));
    helper_ = card_->actionHelper();
    ASSERT_TRUE(helper_);
    helper_->setPickedPerson(person);
  }
  // Replaces the whole book. The parent folder is made first, since an ofstream creates no
  // folders, and binary mode keeps "\r\n" and odd bytes as given. The stream is a temporary, so
  // the file is closed and complete before the method returns.
  static void writeBook(const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(AddressBook::path()).parent_path());
    std::ofstream(AddressBook::path(), std::ios::binary) << text;
  }
  static void writeDemoBook() { writeBook(readSource("tools/demo_backend/data/device-address-book.vcf")); }
  static std::string bookFile() { return readFile(AddressBook::path()); }
  // A file that cannot be opened reads as an empty string, so comparing two results cannot tell a
  // missing book from an empty one.
  static std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Titles in index order, with cancel among them; the result is empty when no sheet is up. The
  // positions are the indexes that click() takes.
  std::vector<std::string> buttons() const {
    std::vector<std::string> out;
    auto sheet = helper_->actionSheet();
    if (sheet)
      for (int i = 0; i < sheet->numberOfButtons(); ++i) out.push_back(sheet->buttonTitleAtIndex(i));
    return out;
  }
  void click(int index) {
    // The local pointer keeps the sheet alive during the tap, even when the tap makes the helper
    // drop it, as cancel does.
    auto sheet = helper_->actionSheet();
    ASSERT_TRUE(sheet);
    sheet->tapButtonAtIndex(index);
  }
  static size_t intentsOf(const std::string& kind) {
    size_t n = 0;
    for (const auto& i : platform::testing::intents()) n += i.kind == kind;
    return n;
  }
  // Waits for both the navigation controller and the card, since a choice may push a screen or
  // present one. The wait is an EXPECT, so after a timeout the top controller is still returned
  // and the caller's own check follows.
  std::shared_ptr<platform::ui::ViewController> topWhenSettled() {
    EXPECT_TRUE(runUntil([&] { return !nav_->isTransitioning() && !card_->isTransitioning(); }));
    return nav_->topViewController();
  }
  // Mobiles and landlines share the one Phone property, so the expected lists mix both. A contact
  // without the property gives an empty list and not a null pointer.
  static std::vector<std::string> phonesOf(const Person& p) {
    auto values = p.multiValueForProperty(PersonProperty::Phone);
    return values ? values->copyArrayOfAllValues() : std::vector<std::string>{};
  }
  static std::vector<std::string> mailsOf(const Person& p) {
    auto values = p.multiValueForProperty(PersonProperty::Email);
    return values ? values->copyArrayOfAllValues() : std::vector<std::string>{};
  }
  static void setDevice(bool calls, bool texts) {
    // Works on a copy of the current facts and changes two flags, so that everything else about
    // the device stays as it was.
    auto facts = platform::device::Device::currentDevice().facts();
    facts.canMakeCalls = calls;
    facts.canSendText = texts;
    platform::device::Device::currentDevice().setFacts(facts);
  }
  // 张伟 as the server has him.
  static std::shared_ptr<QZABPerson> zhangWei() {
    return colleague("p06", "张伟", {"13800000006", "13900000066"}, {"010-88880006"}, {"zhangwei@lanhe.example"});
  }
};

TEST_F(ColleagueActionsTest, TheMenuOffersWhatTheColleagueHas) {
  // Calling needs a mobile or a phone line, texting needs a mobile, and the message and the card
  // are offered to all four. Entries that do not apply are left out and not greyed, so positions
  // shift: the card is at index 3 for 张伟, 2 for 李娜 and 1 for 新同事.
  const struct {
    const char* name;
    std::shared_ptr<QZABPerson> person;
    std::vector<std::string> menus;
  } cases[] = {
      {"mobiles and phones", zhangWei(), {"发短邮", "打电话", "发短信", "查看名片", "取消"}},
      {"a phone only", colleague("p03", "李娜", {}, {"010-88880003"}), {"发短邮", "打电话", "查看名片", "取消"}},
      {"a mobile only", colleague("p05", "刘洋", {"13800000005"}), {"发短邮", "打电话", "发短信", "查看名片", "取消"}},
      {"nothing", colleague("x1", "新同事"), {"发短邮", "查看名片", "取消"}},
  };
  for (const auto& c : cases) {
    showCardOf(c.person);
    helper_->showContactMainActionMenu(c.person);
    ASSERT_TRUE(helper_->actionSheet()) << c.name;
    EXPECT_EQ(buttons(), c.menus) << c.name;
    EXPECT_EQ(helper_->actionSheet()->title(), *c.person->name) << c.name;
    EXPECT_EQ(helper_->actionSheet()->tag(), Helper::kMainMenuTag) << c.name;
    // Cancel is the last button whatever was left out: five titles for 张伟 put it at 4, three for
    // 新同事 at 2.
    EXPECT_EQ(helper_->actionSheet()->cancelButtonIndex(), static_cast<int>(c.menus.size()) - 1) << c.name;
    click(static_cast<int>(c.menus.size()) - 1);
    EXPECT_FALSE(helper_->actionSheet()) << c.name;
  }
}

// Buttons are clicked by position. 张伟 has both mobiles and a phone line, so his menu is complete:
// 0 message, 1 call, 2 text, 3 card, 4 cancel.
TEST_F(ColleagueActionsTest, MenuButtonsMessageCallTextAndShowTheCard) {
  auto person = zhangWei();
  showCardOf(person);
  auto cancels = std::make_shared<ColleagueActionsCancelCount>();
  helper_->setDelegate(cancels);

  // The direct message: a thread with me and the colleague, in this order.
  helper_->showContactMainActionMenu(person);
  click(0);
  auto thread = std::dynamic_pointer_cast<QZDMConversationViewController>(topWhenSettled());
  ASSERT_TRUE(thread);
  ASSERT_EQ(thread->participants().size(), 2u);
  EXPECT_EQ(thread->participants()[0]->userId, "p01");
  EXPECT_EQ(thread->participants()[1]->userId, "p06");
  // Popped without animation, so the first card is on top again before the next menu is opened
  // from it.
  nav_->popViewControllerAnimated(false);

  // The card.
  helper_->showContactMainActionMenu(person);
  click(3);
  auto shown = std::dynamic_pointer_cast<Card>(topWhenSettled());
  ASSERT_TRUE(shown);
  // The menu opens a second card controller, yet both show the same person object, not an equal
  // copy.
  EXPECT_NE(shown, card_);
  EXPECT_EQ(shown->person(), person);
  nav_->popViewControllerAnimated(false);

  // Calls: three numbers, mobiles first, then a number menu; its second calls the second mobile.
  platform::testing::clearIntents();
  helper_->showContactMainActionMenu(person);
  click(1);
  // The number menu takes the place of the main menu behind the same actionSheet() accessor; the
  // tag tells which of them is up.
  EXPECT_EQ(helper_->actionSheet()->tag(), Helper::kCallMenuTag);
  EXPECT_EQ(buttons(), (std::vector<std::string>{"13800000006", "13900000066", "010-88880006", "取消"}));
  click(1);
  ASSERT_TRUE(runUntil([&] { return intentsOf("openURL") == 1; }));
  EXPECT_EQ(platform::testing::intents().back().url, "tel:13900000066");
  // Texts: two mobiles, a mobile menu; its choice goes to the composer.
  helper_->showContactMainActionMenu(person);
  click(2);
  EXPECT_EQ(helper_->actionSheet()->tag(), Helper::kSMSMenuTag);
  EXPECT_EQ(buttons(), (std::vector<std::string>{"13800000006", "13900000066", "取消"}));
  click(0);
  // The composer is presented over the card, not pushed, so it is looked for on card_ and not on
  // the navigation controller.
  auto composer = std::dynamic_pointer_cast<platform::device::MessageComposeViewController>(card_->presentedViewController());
  ASSERT_TRUE(composer);
  EXPECT_EQ(composer->recipients(), (std::vector<std::string>{"13800000006"}));
  // The presentation is allowed to finish before the composer is cancelled, and the next wait
  // makes sure it is gone before new menus open.
  ASSERT_TRUE(runUntil([&] { return !card_->isTransitioning(); }));
  composer->simulateCancel();
  ASSERT_TRUE(runUntil([&] { return !card_->presentedViewController(); }));

  // Each menu's cancel tells the delegate.
  for (int tag : {Helper::kMainMenuTag, Helper::kCallMenuTag, Helper::kSMSMenuTag}) {
    helper_->showContactMainActionMenu(person);
    if (tag == Helper::kCallMenuTag) click(1);
    if (tag == Helper::kSMSMenuTag) click(2);
    ASSERT_EQ(helper_->actionSheet()->tag(), tag);
    click(helper_->actionSheet()->cancelButtonIndex());
  }
  // Exactly three, one per menu: cancelling the composer above did not reach this delegate. The
  // count of URLs also stays at the one call made earlier.
  EXPECT_EQ(cancels->cancelled, 3);
  EXPECT_EQ(intentsOf("openURL"), 1u);
}

TEST_F(ColleagueActionsTest, OneNumberIsCalledOrTextedAtOnce) {
  auto phoneOnly = colleague("p03", "李娜", {}, {"010-88880003"});
  showCardOf(phoneOnly);
  platform::testing::clearIntents();
  // With a single number there is nothing to choose, so no sheet appears. The hyphen is dropped on
  // the way: "010-88880003" is dialled as 01088880003.
  helper_->phoneCallOut();
  EXPECT_FALSE(helper_->actionSheet());
  ASSERT_TRUE(runUntil([&] { return intentsOf("openURL") == 1; }));
  EXPECT_EQ(platform::testing::intents().back().url, "tel:01088880003");
  // Without a mobile the composer opens with no one to send to.
  helper_->sendSMS();
  auto composer = std::dynamic_pointer_cast<platform::device::MessageComposeViewController>(card_->presentedViewController());
  ASSERT_TRUE(composer);
  EXPECT_TRUE(composer->recipients().empty());
}

TEST_F(ColleagueActionsTest, TheDeviceOpensOnlyDialableSigns) {
  // Digits, "*" and "#" are kept, "+" only at the front, and the rest is dropped: "+86 (10) 123-4"
  // becomes +86101234 and "1+2" becomes 12. "#" is written as %23, because a bare one would start
  // a URL fragment. Without a digit the result is an empty string, even for "+".
  const struct {
    const char* number;
    const char* url;
  } calls[] = {
      {"138 0000 0006", "tel:13800000006"},
      {"+86 (10) 123-4", "tel:+86101234"},
      {"010-8888,123", "tel:0108888123"},
      {"*21#", "tel:*21%23"},
      {"1+2", "tel:12"},
      {"139?x=1&y=2", "tel:13912"},
      {"abc", ""},
      {"+", ""},
      {"", ""},
  };
  for (const auto& c : calls) EXPECT_EQ(Helper::telephoneURLForNumber(c.number), c.url) << c.number;

  // The recipient is cut down to dialable signs, so it cannot bring a query of its own:
  // "138;0000&body=x" leaves 1380000. The body is percent-encoded as UTF-8, so its "&" and "="
  // stay text. A missing recipient or body just leaves its part out, down to a bare "sms:".
  const struct {
    std::optional<std::string> to, body;
    const char* url;
  } texts[] = {
      {"+86 138-0000-0006", std::nullopt, "sms:+8613800000006"},
      {"138;0000&body=x", std::nullopt, "sms:1380000"},
      {std::nullopt, "hi there&x=1", "sms:?body=hi%20there%26x%3D1"},
      {"1+2", "张伟", "sms:12?body=%E5%BC%A0%E4%BC%9F"},
      {std::nullopt, std::nullopt, "sms:"},
  };
  for (const auto& t : texts)
    EXPECT_EQ(Helper::messageURLForRecipientBody(t.to, t.body), t.url) << t.to.value_or("-") << t.body.value_or("-");

  // A number without digits is not called at all.
  showCardOf(colleague("p99", "某人", {}, {"分机"}));
  platform::testing::clearIntents();
  helper_->phoneCallOut();
  // That nothing was opened can only be checked after the loop has had time to run, as a call is
  // not expected to be recorded at once.
  runFor(0.1);
  EXPECT_EQ(intentsOf("openURL"), 0u);
}

TEST_F(ColleagueActionsTest, ADeviceThatCannotCallOrTextSaysSo) {
  auto person = zhangWei();
  showCardOf(person);
  auto banner = QZNotificationView::defaultMessageNotificationView();
  platform::testing::clearIntents();
  // Only one ability is taken away at a time, so each message is tied to its own missing ability
  // and not to the other.
  setDevice(false, true);
  helper_->phoneCallOut();
  EXPECT_EQ(banner->message(), "您的设备不支持打电话");
  EXPECT_FALSE(helper_->actionSheet());
  // The call to a given number must refuse as well, not only the path through the picked person;
  // the count of URLs at the end covers both.
  helper_->phoneCallOutToRecipient("13800000006");
  setDevice(true, false);
  helper_->sendSMS();
  EXPECT_EQ(banner->message(), "您的设备不支持发短信");
  // Sharing a ready text takes another path than sendSMS, but it must present no composer either.
  helper_->shareViaMessageComposeBodySharingContact(std::nullopt, "text", true);
  EXPECT_FALSE(card_->presentedViewController());
  EXPECT_FALSE(helper_->actionSheet());
  runFor(0.1);
  EXPECT_EQ(intentsOf("openURL"), 0u);
}

TEST_F(ColleagueActionsTest, AColleagueIsMatchedByMobileFirstThenByName) {
  writeDemoBook();
  const auto contacts = Helper::_allLocalABContacts();
  ASSERT_EQ(namesOf(contacts), (std::vector<std::string>{"张伟", "王丽", "妈妈", "快递"}));
  // The key is the colleague's own value that led to the match, in its own writing:
  // "139-1234-5678" keeps its hyphens although the comparison ignores them. The mask tells whether
  // a mobile or the name matched. A name may match in part, as 丽 in 王丽, but an empty or blank one
  // must not match everybody.
  const struct {
    const char* name;
    std::shared_ptr<QZABPerson> person;
    std::vector<std::string> matched;
    std::optional<std::string> key;
    unsigned mask;
  } cases[] = {
      {"a mobile, written with a prefix", zhangWei(), {"张伟"}, "13800000006", Helper::kMobileMatchedMask},
      {"a mobile with signs", colleague("x1", "某人", {"139-1234-5678"}), {"王丽"}, "139-1234-5678", Helper::kMobileMatchedMask},
      {"the second mobile", colleague("x2", "某人", {"13700000000", "13912345678"}), {"王丽"}, "13912345678",
       Helper::kMobileMatchedMask},
      {"no mobile found, then the name", colleague("x3", "王丽", {"13700000000"}), {"王丽"}, "王丽", Helper::kNameMatchedMask},
      {"part of a name", colleague("x4", "丽"), {"王丽"}, "丽", Helper::kNameMatchedMask},
      {"a phone line is not looked for", colleague("x5", "某人", {}, {"0571-8888 0000"}), {}, std::nullopt, 0},
      {"an empty name", colleague("x6", ""), {}, std::nullopt, 0},
      {"a blank name", colleague("x7", "  "), {}, std::nullopt, 0},
      {"pattern signs are plain text", colleague("x8", ".*"), {}, std::nullopt, 0},
      {"a mobile without digits", colleague("x9", "某某", {"-"}), {}, std::nullopt, 0},
      {"nothing alike", colleague("x10", "赵六", {"13600000000"}), {}, std::nullopt, 0},
  };
  for (const auto& c : cases) {
    // Matching also writes to the person: the key and the mask are left there as properties for
    // later use. Each case has its own person, so nothing is carried over from an earlier match.
    const auto matched = Helper::_matchABPersonIn(c.person, contacts);
    EXPECT_EQ(namesOf(matched), c.matched) << c.name;
    const Value key = c.person->propertyForKey(Helper::kMatchedKey);
    const Value mask = c.person->propertyForKey(Helper::kMatchedMask);
    if (c.key) {
      EXPECT_EQ(key, Value(*c.key)) << c.name;
      EXPECT_EQ(mask, Value(c.mask)) << c.name;
    } else {
      // Without a match both properties must be absent, not empty or zero.
      EXPECT_TRUE(key.is_null()) << c.name;
      EXPECT_TRUE(mask.is_null()) << c.name;
    }
  }
  EXPECT_TRUE(Helper::_matchABPersonIn(zhangWei(), {}).empty());
}

TEST_F(ColleagueActionsTest, SavingOffersTheMatchAndMergesWithoutDuplicates) {
  writeDemoBook();
  auto person = zhangWei();
  showCardOf(person);
  auto cancels = std::make_shared<ColleagueActionsCancelCount>();
  helper_->setDelegate(cancels);
  card_->actionTabBarDidSelectAtIndex(*card_->actionBar(), 1);
  ASSERT_TRUE(helper_->actionSheet());
  EXPECT_EQ(helper_->actionSheet()->tag(), Helper::kExistsPersonMenuTag);
  EXPECT_EQ(helper_->actionSheet()->title(), "通讯录中已有手机号码“13800000006”的联系人：张伟");
  EXPECT_EQ(buttons(), (std::vector<std::string>{"新建联系人", "添加到已有联系人", "取消"}));
  // The contacts found are kept on the person while the sheet waits for an answer; cancelling and
  // merging must both remove them.
  auto items = person->objectsForExtensionClass(Helper::kMatchedItems);
  ASSERT_TRUE(items);
  EXPECT_EQ(items->size(), 1u);
  // Gives the sheet time to come up before the picture is taken.
  runFor(0.4);
  platform::testing::saveSnapshot(window_, "colleague-merge-prompt");
  // Cancel: the match is dropped and the delegate told; the book is untouched.
  const std::string before = bookFile();
  click(2);
  EXPECT_FALSE(person->objectsForExtensionClass(Helper::kMatchedItems));
  EXPECT_EQ(cancels->cancelled, 1);
  EXPECT_EQ(bookFile(), before);

  // Merge: the contact gains the second mobile, the phone line and the e-mail, not its own number again.
  card_->actionTabBarDidSelectAtIndex(*card_->actionBar(), 1);
  click(1);
  EXPECT_FALSE(person->objectsForExtensionClass(Helper::kMatchedItems));
  auto stored = AddressBook::create()->personWithRecordID(1);
  ASSERT_TRUE(stored);
  // The stored number is the same as the colleague's 13800000006 apart from prefix and signs, so
  // it is kept as written and not added. One stored number plus two new ones gives three.
  EXPECT_EQ(phonesOf(*stored), (std::vector<std::string>{"+86 138-0000-0006", "13900000066", "010-88880006"}));
  EXPECT_EQ(mailsOf(*stored), (std::vector<std::string>{"zhangwei@lanhe.example"}));
  // The four contacts of the demo book are still four, so the merge changed a contact and did not
  // add one.
  EXPECT_EQ(AddressBook::create()->allPeople().size(), 4u);
  auto view = std::dynamic_pointer_cast<platform::device::PersonViewController>(topWhenSettled());
  ASSERT_TRUE(view);
  EXPECT_EQ(view->displayedPerson()->recordID(), 1);
  EXPECT_TRUE(view->allowsEditing());
  // The merge pushed the contact's screen over the card; it has to go before the card's action bar
  // is used again.
  nav_->popViewControllerAnimated(false);

  // Merging once more adds nothing.
  const std::string merged = bookFile();
  card_->actionTabBarDidSelectAtIndex(*card_->actionBar(), 1);
  click(1);
  EXPECT_EQ(phonesOf(*AddressBook::create()->personWithRecordID(1)).size(), 3u);
  EXPECT_EQ(mailsOf(*AddressBook::create()->personWithRecordID(1)).size(), 1u);
  // Still the one cancellation from the first round: a merge is not reported as a cancel.
  EXPECT_EQ(cancels->cancelled, 1);
}

TEST_F(ColleagueActionsTest, ARefusedSaveIsLoggedAndUndone) {
  writeDemoBook();
  const std::string before = bookFile();
  auto person = zhangWei();
  showCardOf(person);
  // Locked only after the demo book was written and before the merge, so it is the merge that is
  // refused.
  platform::device::testing::setAddressBookWritable(false);
  card_->actionTabBarDidSelectAtIndex(*card_->actionBar(), 1);
  click(1);
  EXPECT_TRUE(logs().contains("save address book changes did fail with error = "));
  EXPECT_EQ(bookFile(), before);
  // Leaves time for a contact screen to be pushed, so that finding the card still on top means
  // something.
  runFor(0.4);
  EXPECT_EQ(nav_->topViewController(), card_);
  // The switch is set through a free function and not through this fixture, so the test turns it
  // back itself.
  platform::device::testing::setAddressBookWritable(true);
}

TEST_F(ColleagueActionsTest, SeveralMatchesAreNamedTogetherAndTheFirstIsMergedInto) {
  // Both contacts hold the same mobile, once plain and once with +86, so one colleague matches two
  // records. The ids 7 and 8 are chosen so that each can be read back by itself.
  writeBook(
      "BEGIN:VCARD\r\nVERSION:3.0\r\nN:张;伟;;;\r\nTEL;TYPE=mobile:13800000006\r\nX-RECORD-ID:7\r\nEND:VCARD\r\n"
      "BEGIN:VCARD\r\nVERSION:3.0\r\nN:张;大伟;;;\r\nTEL;TYPE=mobile:+8613800000006\r\nX-RECORD-ID:8\r\nEND:VCARD\r\n");
  auto person = zhangWei();
  showCardOf(person);
  card_->actionTabBarDidSelectAtIndex(*card_->actionBar(), 1);
  ASSERT_TRUE(helper_->actionSheet());
  EXPECT_EQ(helper_->actionSheet()->title(), "通讯录中已有手机号码“13800000006”的联系人：多个联系人");
  click(1);
  auto book = AddressBook::create();
  // Record 7 goes from one number to three, while record 8 keeps its single one: only the first
  // match is merged into.
  EXPECT_EQ(phonesOf(*book->personWithRecordID(7)).size(), 3u);
  EXPECT_EQ(phonesOf(*book->personWithRecordID(8)), (std::vector<std::string>{"+8613800000006"}));
}

TEST_F(ColleagueActionsTest, WithoutAMatchANewContactIsOfferedAndSaved) {
  auto person = colleague("p10", "吴强", {"13800000010"}, {"010-88880010"}, {"wuqiang@lanhe.example"});
  person->jobTitle = "设计师";
  showCardOf(person);
  card_->actionTabBarDidSelectAtIndex(*card_->actionBar(), 1);
  // The book is empty, so there is no match to ask about and the editor opens directly, inside a
  // navigation controller of its own.
  EXPECT_FALSE(helper_->actionSheet());
  auto nav = std::dynamic_pointer_cast<platform::ui::NavigationController>(card_->presentedViewController());
  ASSERT_TRUE(nav);
  auto editor = std::dynamic_pointer_cast<platform::device::NewPersonViewController>(nav->topViewController());
  ASSERT_TRUE(editor);
  // The editor starts out filled with the colleague's numbers, the mobile before the phone line.
  EXPECT_EQ(phonesOf(*editor->displayedPerson()), (std::vector<std::string>{"13800000010", "010-88880010"}));
  ASSERT_TRUE(runUntil([&] { return !card_->isTransitioning(); }));
  ASSERT_TRUE(editor->simulateSave());
  ASSERT_TRUE(runUntil([&] { return !card_->presentedViewController(); }));
  auto people = AddressBook::create()->allPeople();
  ASSERT_EQ(people.size(), 1u);
  // Reads the stored contact back through QZABPerson, so the name must survive being split up for
  // the record and joined again.
  EXPECT_EQ(QZABPerson::initWithABRecord(people.front())->name, "吴强");
  EXPECT_EQ(mailsOf(*people.front()), (std::vector<std::string>{"wuqiang@lanhe.example"}));
  EXPECT_EQ(people.front()->valueForProperty(PersonProperty::JobTitle), "设计师");

  // Saved once, the colleague is now found by mobile; "new contact" still makes a second one,
  // and cancelling the editor stores nothing.
  card_->actionTabBarDidSelectAtIndex(*card_->actionBar(), 1);
  ASSERT_TRUE(helper_->actionSheet());
  click(0);
  nav = std::dynamic_pointer_cast<platform::ui::NavigationController>(card_->presentedViewController());
  ASSERT_TRUE(nav);
  // Wait for the editor to be fully presented before cancelling, as with the save above.
  ASSERT_TRUE(runUntil([&] { return !card_->isTransitioning(); }));
  std::dynamic_pointer_cast<platform::device::NewPersonViewController>(nav->topViewController())->simulateCancel();
  ASSERT_TRUE(runUntil([&] { return !card_->presentedViewController(); }));
  EXPECT_EQ(AddressBook::create()->allPeople().size(), 1u);
}

TEST_F(ColleagueActionsTest, DamagedDeviceBooksAreReadAsFarAsTheyGo) {
  const struct {
    const char* name;
    // The "bytes" case gives its length, 16, because a plain literal would end at the first zero
    // byte. It is also split after \x01, since the B and E of BEGIN are hex digits and would be
    // read as part of the escape.
    std::string file;
    size_t contacts;
  } cases[] = {
      {"empty", "", 0},
      {"not a card", "hello\nworld\n", 0},
      {"bytes", std::string("\x00\xff\xfe\x01" "BEGIN:VCARD\x00", 16), 0},
      {"no end: read to the end of the file", "BEGIN:VCARD\nN:张;伟;;;\nTEL:13800000006\n", 1},
      {"end without begin", "N:张;伟;;;\nEND:VCARD\n", 0},
      {"a number without a value", "BEGIN:VCARD\nN:张;伟;;;\nTEL;TYPE=mobile:\nEND:VCARD\n", 1},
      {"a record id not a number", "BEGIN:VCARD\nN:张;伟;;;\nX-RECORD-ID:abc\nEND:VCARD\n", 1},
      {"the same record id twice",
       "BEGIN:VCARD\nN:张;伟;;;\nX-RECORD-ID:3\nEND:VCARD\nBEGIN:VCARD\nN:王;丽;;;\nX-RECORD-ID:3\nEND:VCARD\n", 2},
      {"a name of semicolons", "BEGIN:VCARD\nN:;;;;\nEND:VCARD\n", 1},
  };
  // Goes beyond reading: each book is also matched against and saved into. When a match is found,
  // index 1 merges into it; otherwise the editor for a new contact opens. Nothing about the
  // outcome is checked after the count, so the rest only has to run through, with a short pause
  // for what it started.
  for (const auto& c : cases) {
    writeBook(c.file);
    const auto contacts = Helper::_allLocalABContacts();
    EXPECT_EQ(contacts.size(), c.contacts) << c.name;
    auto person = zhangWei();
    Helper::_matchABPersonIn(person, contacts);
    showCardOf(person);
    card_->actionTabBarDidSelectAtIndex(*card_->actionBar(), 1);
    if (helper_->actionSheet()) click(1);
    runFor(0.05);
  }
}

}  // namespace

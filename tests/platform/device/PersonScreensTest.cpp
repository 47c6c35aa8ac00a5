// The device's contact screens: the new-contact editor saves into the book
// or leaves it as it was; the contact screen shows the lines, lets a tap on
// a value call or mail unless its delegate keeps it, and saves or reverts.
#include "platform/core/Intents.h"
#include "platform/device/AddressBook.h"
#include "platform/device/NewPersonViewController.h"
#include "platform/device/PersonViewController.h"
#include "support/PlatformTest.h"

#include <gtest/gtest.h>

using namespace platform::device;

namespace {

// One delegate serves both screens: it records how the editor finished and gives a settable answer
// to the contact screen.
struct PersonScreensDelegate : NewPersonViewControllerDelegate, PersonViewControllerDelegate {
  int completions = 0;
  // Stays null when the editor completes without a stored contact, so it is read together with
  // completions.
  std::shared_ptr<Person> saved;
  // The answer given on each tap; false keeps the screen from starting the call or mail.
  bool allowDefault = true;
  void newPersonViewControllerDidCompleteWithNewPerson(NewPersonViewController&,
                                                      const std::shared_ptr<Person>& person) override {
    ++completions;
    saved = person;
  }
  bool personViewControllerShouldPerformDefaultActionForPersonPropertyIdentifier(PersonViewController&, Person&,
                                                                                 PersonProperty, int) override {
    return allowDefault;
  }
};

// Makes a new contact on each call, so the cases do not share a record. One phone and one mail
// address mean that 0 is the sole valid index for either.
std::shared_ptr<Person> personScreensContact() {
  auto p = Person::create();
  EXPECT_TRUE(p->setValueForProperty(PersonProperty::LastName, "张"));
  EXPECT_TRUE(p->setValueForProperty(PersonProperty::FirstName, "伟"));
  MultiValue phones;
  phones.addValueAndLabel("13800000006", kPersonMobileLabel);
  EXPECT_TRUE(p->setMultiValueForProperty(PersonProperty::Phone, phones));
  MultiValue mails;
  mails.addValueAndLabel("zw@example.org", kPersonWorkLabel);
  EXPECT_TRUE(p->setMultiValueForProperty(PersonProperty::Email, mails));
  return p;
}

}  // namespace

class PersonScreensTest : public platform::testing::PlatformTest {
 protected:
  // Whether the book can be written is a process-wide switch. It is restored here because a failed
  // ASSERT leaves a test before its own restoring line.
  void TearDown() override {
    platform::device::testing::setAddressBookWritable(true);
    PlatformTest::TearDown();
  }
};

TEST_F(PersonScreensTest, TheNewContactEditorSavesOnceOrLeavesTheBook) {
  const struct {
    const char* name;
    // stored is the expected outcome: it is true just where the user saves and the book can be
    // written.
    bool writable, save, stored;
  } cases[] = {
      {"saved", true, true, true},
      {"cancelled", true, false, false},
      {"the disk refuses", false, true, false},
  };
  for (const auto& c : cases) {
    // Has to run before the case's own setting, because with writing switched off this save would
    // be refused.
    ASSERT_TRUE(AddressBook::create()->save());
    platform::device::testing::setAddressBookWritable(c.writable);
    auto delegate = std::make_shared<PersonScreensDelegate>();
    auto editor = NewPersonViewController::init();
    editor->setNewPersonViewDelegate(delegate);
    editor->setDisplayedPerson(personScreensContact());
    // simulateSave reports whether the contact was stored, so in the refused case it is pressed
    // and yields false.
    if (c.save) EXPECT_EQ(editor->simulateSave(), c.stored) << c.name;
    else editor->simulateCancel();
    // The delegate hears once from each of the three endings; a null contact marks both cancelling
    // and a refused save.
    EXPECT_EQ(delegate->completions, 1) << c.name;
    EXPECT_EQ(delegate->saved != nullptr, c.stored) << c.name;
    // A finished editor does nothing more.
    EXPECT_FALSE(editor->simulateSave()) << c.name;
    EXPECT_EQ(delegate->completions, 1) << c.name;
    // Writing is allowed again before the clean-up below, which has to save the book.
    platform::device::testing::setAddressBookWritable(true);
    // A newly created book reads what was stored, not what the editor still holds in memory.
    const auto people = AddressBook::create()->allPeople();
    ASSERT_EQ(people.size(), c.stored ? 1u : 0u) << c.name;
    if (c.stored) {
      EXPECT_EQ(people.front()->recordID(), delegate->saved->recordID());
      // The first line is the family name followed directly by the given name. Then come the
      // label, a space and the value, phones before mail addresses.
      EXPECT_EQ(PersonViewController::linesOfPerson(*people.front()),
                (std::vector<std::string>{"张伟", std::string(kPersonMobileLabel) + " 13800000006",
                                          std::string(kPersonWorkLabel) + " zw@example.org"}));
      // Takes the contact out again, since the following cases expect an empty book. The lambda is
      // called on the spot so that removing and saving count as one condition, and a failed
      // removal is not saved.
      ASSERT_TRUE([&] {
        auto book = AddressBook::create();
        return book->removeRecord(book->allPeople().front()) && book->save();
      }());
    }
  }
}

TEST_F(PersonScreensTest, TheContactScreenCallsMailsSavesAndReverts) {
  auto book = AddressBook::create();
  auto contact = personScreensContact();
  ASSERT_TRUE(book->addRecord(contact));
  ASSERT_TRUE(book->save());
  auto delegate = std::make_shared<PersonScreensDelegate>();
  auto screen = PersonViewController::init();
  screen->setPersonViewDelegate(delegate);
  screen->setDisplayedPerson(contact);
  // The screen gets the same book and contact objects that the test holds. Edits made on the
  // contact below are therefore the unsaved changes that the screen saves or reverts.
  screen->setAddressBook(book);
  EXPECT_EQ(screen->shownLines().front(), "张伟");

  platform::testing::clearIntents();
  EXPECT_TRUE(screen->simulateTapOnValue(PersonProperty::Phone, 0));
  EXPECT_TRUE(screen->simulateTapOnValue(PersonProperty::Email, 0));
  // The contact has one phone and one mail address, so index 1 and index -1 both miss. Neither tap
  // leaves an intent.
  EXPECT_FALSE(screen->simulateTapOnValue(PersonProperty::Phone, 1));
  EXPECT_FALSE(screen->simulateTapOnValue(PersonProperty::Email, -1));
  delegate->allowDefault = false;
  EXPECT_FALSE(screen->simulateTapOnValue(PersonProperty::Phone, 0));
  const auto intents = platform::testing::intents();
  // Of the five taps, the two with a valid index and a willing delegate left an intent.
  ASSERT_EQ(intents.size(), 2u);
  EXPECT_EQ(intents[0].kind, "call");
  EXPECT_EQ(intents[0].url, "tel:13800000006");
  EXPECT_EQ(intents[1].kind, "mail");
  EXPECT_EQ(intents[1].url, "mailto:zw@example.org");

  // An edit is saved only where editing is allowed; cancel takes it back.
  ASSERT_TRUE(contact->setValueForProperty(PersonProperty::JobTitle, "设计师"));
  // Editing is off until it is switched on, so this save is refused; the edit stays in the contact
  // and is saved two lines further on.
  EXPECT_FALSE(screen->simulateSave());
  screen->setAllowsEditing(true);
  EXPECT_TRUE(screen->simulateSave());
  EXPECT_EQ(AddressBook::create()->allPeople().front()->valueForProperty(PersonProperty::JobTitle), "设计师");
  ASSERT_TRUE(contact->setValueForProperty(PersonProperty::JobTitle, "经理"));
  // Cancelling drops "经理" from memory, so the book has no unsaved changes and the earlier saved
  // title remains.
  screen->simulateCancel();
  EXPECT_FALSE(book->hasUnsavedChanges());
  EXPECT_EQ(AddressBook::create()->allPeople().front()->valueForProperty(PersonProperty::JobTitle), "设计师");
  // A refused save is undone in the book.
  ASSERT_TRUE(book->allPeople().front()->setValueForProperty(PersonProperty::JobTitle, "经理"));
  // Switched off after the edit, so the change is already in the book's memory when saving fails.
  platform::device::testing::setAddressBookWritable(false);
  EXPECT_FALSE(screen->simulateSave());
  // A failed save reverts the edit as cancelling does. Otherwise a later save of the same book
  // would store it after all.
  EXPECT_FALSE(book->hasUnsavedChanges());
  platform::device::testing::setAddressBookWritable(true);
  EXPECT_EQ(AddressBook::create()->allPeople().front()->valueForProperty(PersonProperty::JobTitle), "设计师");
}

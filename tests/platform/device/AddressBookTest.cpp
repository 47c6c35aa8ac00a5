// The device address book: people kept as vCards in the app's Library.
#include "platform/core/Data.h"
#include "platform/device/AddressBook.h"
#include "support/PlatformTest.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using namespace platform::device;

// Adds nothing to the shared fixture; the class gives these tests a suite name of their own.
class AddressBookTest : public PlatformTest {};

TEST_F(AddressBookTest, PeopleSurviveSaveAndRevertDropsUnsavedChanges) {
  auto book = AddressBook::create();
  ASSERT_TRUE(book);
  EXPECT_TRUE(book->allPeople().empty());

  auto p = Person::create();
  // A person has no valid id until addRecord assigns one, which is checked below.
  EXPECT_EQ(p->recordID(), Person::kInvalidRecordID);
  ASSERT_TRUE(p->setValueForProperty(PersonProperty::FirstName, "San"));
  ASSERT_TRUE(p->setValueForProperty(PersonProperty::LastName, "Zhang"));
  // Semicolons and commas separate parts of a vCard value and a line break ends a property, so
  // these two texts come back intact only if they are escaped on writing and unescaped on reading.
  ASSERT_TRUE(p->setValueForProperty(PersonProperty::Department, "Sales; East, North"));
  ASSERT_TRUE(p->setValueForProperty(PersonProperty::Note, "line one\nline two"));
  MultiValue phones;
  phones.addValueAndLabel("+86 (10) 123-4", kPersonMobileLabel);
  phones.addValueAndLabel("010-5555", kPersonWorkLabel);
  ASSERT_TRUE(p->setMultiValueForProperty(PersonProperty::Phone, phones));
  // The hex escape stops at P, which is no hex digit, so the data is the byte 0x89 followed by
  // PNG. That byte is not valid UTF-8 here, which shows that images are kept as raw bytes.
  ASSERT_TRUE(p->setImageData(platform::Data::fromString("\x89PNG")));
  ASSERT_TRUE(book->addRecord(p));
  EXPECT_GT(p->recordID(), 0);
  EXPECT_TRUE(book->hasUnsavedChanges());
  ASSERT_TRUE(book->save());
  EXPECT_FALSE(book->hasUnsavedChanges());

  // A second book, filled from the file, so what follows checks the stored form and not the
  // objects in memory.
  auto again = AddressBook::create();
  ASSERT_EQ(again->allPeople().size(), 1u);
  auto read = again->personWithRecordID(p->recordID());
  ASSERT_TRUE(read);
  EXPECT_EQ(read->valueForProperty(PersonProperty::FirstName), "San");
  EXPECT_EQ(read->valueForProperty(PersonProperty::LastName), "Zhang");
  // A property that was never set reads as no value, not as an empty string.
  EXPECT_FALSE(read->valueForProperty(PersonProperty::MiddleName));
  EXPECT_EQ(read->valueForProperty(PersonProperty::Department), "Sales; East, North");
  EXPECT_EQ(read->valueForProperty(PersonProperty::Note), "line one\nline two");
  EXPECT_EQ(read->multiValueForProperty(PersonProperty::Phone), phones);
  EXPECT_EQ(read->imageData(), platform::Data::fromString("\x89PNG"));

  // A change not saved is gone after revert.
  ASSERT_TRUE(read->setValueForProperty(PersonProperty::JobTitle, "Boss"));
  EXPECT_TRUE(again->hasUnsavedChanges());
  int reverted = 0;
  again->registerExternalChangeCallback([&] { ++reverted; });
  // Going back to the saved state also calls the external change callback, once. The person is
  // fetched from the book again below instead of using the earlier pointer.
  again->revert();
  EXPECT_EQ(reverted, 1);
  EXPECT_FALSE(again->hasUnsavedChanges());
  EXPECT_FALSE(again->allPeople().front()->valueForProperty(PersonProperty::JobTitle));

  ASSERT_TRUE(again->removeRecord(again->allPeople().front()));
  // p was added to the other book, and the matching record in this one has just been removed, so
  // there is nothing to remove.
  EXPECT_FALSE(again->removeRecord(p));
  ASSERT_TRUE(again->save());
  EXPECT_TRUE(AddressBook::create()->allPeople().empty());
}

TEST_F(AddressBookTest, WrongKindsAndDeniedAccessFail) {
  auto p = Person::create();
  platform::Error error;
  // Phone holds a list of labelled values and FirstName a single one. Using the setter of the
  // other kind is refused, and the error gets a description if one is passed.
  EXPECT_FALSE(p->setValueForProperty(PersonProperty::Phone, "1", &error));
  EXPECT_FALSE(error.localizedDescription().empty());
  EXPECT_FALSE(p->setMultiValueForProperty(PersonProperty::FirstName, MultiValue()));
  EXPECT_FALSE(p->setImageData(platform::Data()));
  EXPECT_FALSE(p->multiValueForProperty(PersonProperty::Email));

  platform::device::testing::setAddressBookAccessGranted(false);
  // Without access there is no book at all, and the reason is given through the error.
  EXPECT_FALSE(AddressBook::create(&error));
  EXPECT_EQ(error.code, 3);
}

TEST_F(AddressBookTest, ReadsFoldedCardsFromOtherWriters) {
  // A line that begins with a space continues the one before it, and that space is dropped: "138
  // 0000" and "1111" join to "138 00001111". The N field lists the last name first, so Li is the
  // last name.
  const std::string cards =
      "BEGIN:VCARD\nVERSION:3.0\nN:Li;Si;;;\nTEL;TYPE=CELL,VOICE:138 0000\n 1111\nEMAIL:li@example.com\n"
      "END:VCARD\nBEGIN:VCARD\nVERSION:3.0\nFN:No Name\nEND:VCARD\ngarbage\n";
  ASSERT_TRUE(platform::Data::fromString(cards).writeToFileAtomically(AddressBook::path()));
  auto book = AddressBook::create();
  // The second card has no N field and still counts as a person; the stray line after it neither
  // adds one nor spoils the file.
  ASSERT_EQ(book->allPeople().size(), 2u);
  auto li = book->allPeople()[0];
  EXPECT_EQ(li->valueForProperty(PersonProperty::LastName), "Li");
  auto phones = li->multiValueForProperty(PersonProperty::Phone);
  ASSERT_TRUE(phones);
  EXPECT_EQ(phones->labelAtIndex(0), kPersonMobileLabel);
  EXPECT_EQ(phones->valueAtIndex(0), "138 00001111");
  // This address came without a TYPE, so it gets the "other" label.
  EXPECT_EQ(li->multiValueForProperty(PersonProperty::Email)->labelAtIndex(0), kPersonOtherLabel);
  // Neither card carries a record id, so the book has to give them different ones.
  EXPECT_NE(book->allPeople()[1]->recordID(), li->recordID());
}

TEST_F(AddressBookTest, IdsAtTheTopOfTheRangeLeaveFreeIdsForTheRest) {
  auto card = [](const char* id) {
    std::string c = "BEGIN:VCARD\nVERSION:3.0\nFN:Someone\n";
    if (id) c += std::string("X-RECORD-ID:") + id + "\n";
    return c + "END:VCARD\n";
  };
  // A null entry is a card without an id. 2147483647 is the largest 32-bit int, so "highest plus
  // one" has no room above it. Row two leaves a single higher id for two cards, row three repeats
  // an id, and row four puts a card without an id ahead of one that claims 1.
  const std::vector<std::vector<const char*>> files = {
      {"2147483647", nullptr},
      {"2147483646", nullptr, nullptr},
      {"2147483647", "2147483647", "1"},
      {nullptr, "1", "2147483647", nullptr},
  };
  for (const auto& ids : files) {
    std::string cards;
    for (const char* id : ids) cards += card(id);
    ASSERT_TRUE(platform::Data::fromString(cards).writeToFileAtomically(AddressBook::path()));
    auto book = AddressBook::create();
    ASSERT_EQ(book->allPeople().size(), ids.size()) << cards;
    // One more added after the file's: it too takes a free id.
    ASSERT_TRUE(book->addRecord(Person::create()));
    std::set<int> seen;
    for (const auto& person : book->allPeople()) {
      EXPECT_GT(person->recordID(), 0) << cards;
      // insert reports false in second when the id was seen before, so this fails on a duplicate.
      EXPECT_TRUE(seen.insert(person->recordID()).second) << cards;
    }
    // The first card keeps its id even if a later one repeats it. In the last row it has none and
    // gets 1, so the later card that claims 1 must take another.
    EXPECT_EQ(book->allPeople().front()->recordID(), ids.front() ? std::stoi(ids.front()) : 1) << cards;
    // The ids come back from the saved file as they were.
    ASSERT_TRUE(book->save());
    auto again = AddressBook::create();
    ASSERT_EQ(again->allPeople().size(), seen.size());
    // Together with the equal sizes above, this shows that saving and reading changed no id.
    for (const auto& person : again->allPeople()) EXPECT_TRUE(seen.count(person->recordID())) << cards;
  }
}

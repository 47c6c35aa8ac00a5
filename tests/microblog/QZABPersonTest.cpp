// Colleagues of the address book: from answers, from device contacts, into
// device contacts, archived and shared as text.
#include "dazarur_common/Classes/Database/QZCache.h"
#include "dazarur_common/Classes/Model/V2/QZABPerson.h"
#include "dazarur_common/Classes/Model/V2/QZABPersonParser.h"
#include "dazarur_common/Classes/Model/V2/QZABRecord.h"
#include "dazarur_common/Classes/Model/V2/QZUser.h"
#include "platform/core/Data.h"
#include "platform/core/FileManager.h"
#include "platform/core/Path.h"
#include "platform/core/Text.h"
#include "platform/device/AddressBook.h"
#include "support/PlatformTest.h"

using platform::Value;
using namespace platform::device;

namespace {
// Builds a device contact in memory without adding it to a book. A name part that is not given
// stays unset, and so does an empty list, so tests can tell a missing property from an empty one.
// Phones all get the mobile label and mails the work label.
std::shared_ptr<Person> contact(std::optional<std::string> first, std::optional<std::string> middle,
                                std::optional<std::string> last, std::vector<std::string> phones,
                                std::vector<std::string> mails = {}) {
  auto p = Person::create();
  if (first) (void)p->setValueForProperty(PersonProperty::FirstName, *first);
  if (middle) (void)p->setValueForProperty(PersonProperty::MiddleName, *middle);
  if (last) (void)p->setValueForProperty(PersonProperty::LastName, *last);
  MultiValue numbers, addresses;
  for (auto& n : phones) numbers.addValueAndLabel(n, kPersonMobileLabel);
  for (auto& m : mails) addresses.addValueAndLabel(m, kPersonWorkLabel);
  if (numbers.count()) (void)p->setMultiValueForProperty(PersonProperty::Phone, numbers);
  if (addresses.count()) (void)p->setMultiValueForProperty(PersonProperty::Email, addresses);
  return p;
}
using Texts = std::vector<std::string>;
}  // namespace

class QZABPersonTest : public PlatformTest {};

TEST_F(QZABPersonTest, DeviceContactGivesFamilyNameFirstDigitsOnlyAndAFingerprint) {
  auto full = QZABPerson::initWithABRecord(contact("San", "Xiao", "Zhang", {"+86 (10) 123-4", "138 0000"}, {"z@x"}));
  // The parts are joined as last, middle, first with no space between them.
  EXPECT_EQ(full->name, "ZhangXiaoSan");
  // Everything but digits is dropped, the plus sign too: "+86 (10) 123-4" becomes 86101234.
  EXPECT_EQ(full->mobiles, (Texts{"86101234", "1380000"}));
  // All numbers here carry the mobile label, so the other list stays null rather than empty.
  EXPECT_FALSE(full->phones);
  EXPECT_EQ(full->emails, (Texts{"z@x"}));
  EXPECT_EQ(full->type, 0u);
  EXPECT_TRUE(full->record());
  // A missing name part adds nothing, and a contact without numbers gives a null list.
  EXPECT_EQ(QZABPerson::initWithABRecord(contact("Si", std::nullopt, std::nullopt, {}))->name, "Si");
  EXPECT_FALSE(QZABPerson::initWithABRecord(contact("Si", std::nullopt, std::nullopt, {}))->mobiles);

  // These are separate contacts with equal content, so the fingerprint must come from the fields
  // and not from the object. The order of the numbers counts: swapping them gives another
  // fingerprint, though the person is the same.
  auto same = QZABPerson::initWithABRecord(contact("San", "Xiao", "Zhang", {"+86 (10) 123-4", "138 0000"}, {"z@x"}));
  auto swapped = QZABPerson::initWithABRecord(contact("San", "Xiao", "Zhang", {"138 0000", "+86 (10) 123-4"}, {"z@x"}));
  ASSERT_TRUE(full->md5String);
  // An MD5 digest has 16 bytes, written as 32 hex digits.
  EXPECT_EQ(full->md5String->size(), 32u);
  EXPECT_EQ(full->md5String, same->md5String);
  EXPECT_NE(full->md5String, swapped->md5String);
}

TEST_F(QZABPersonTest, MergeWritesTheFieldsAndKeepsWhatTheContactHeld) {
  auto book = AddressBook::create();
  // The old name parts and the number 8610 are there to show what the merge clears and what it
  // keeps.
  auto existing = contact("Old", "M", "Name", {"8610"});
  ASSERT_TRUE(book->addRecord(existing));

  auto person = QZABPerson::initWithType(2);
  person->name = "王五";
  person->jobTitle = "经理";
  person->department = "销售部";
  person->mobiles = Texts{"8610", "139"};
  person->phones = Texts{"021-1"};
  person->emails = Texts{"w@x"};
  person->profileImageURL = "http://h/avatar?id=1&spec=180";
  // The avatar the list already loaded goes into the contact too.
  auto path = QZCacheUtlities::avatarFullPathForCacheKey(*person->getAvatarCacheKey());
  // The cache key comes from the person, so the picture URL has to be set before the path is asked
  // for. The folder is created first because an atomic write does not make it.
  ASSERT_TRUE(path);
  platform::FileManager::createDirectoryAtPath(platform::path::parent(*path));
  ASSERT_TRUE(platform::Data::fromString("jpeg").writeToFileAtomically(*path));

  // With true the contact counts as existing: the full name goes into the first name, and the
  // other parts are cleared so that they do not show next to it.
  QZABPerson::mergeQZABPersonToIsExistsRecord(*person, existing, true);
  EXPECT_EQ(existing->valueForProperty(PersonProperty::FirstName), "王五");
  EXPECT_FALSE(existing->valueForProperty(PersonProperty::LastName));
  EXPECT_FALSE(existing->valueForProperty(PersonProperty::MiddleName));
  EXPECT_EQ(existing->valueForProperty(PersonProperty::JobTitle), "经理");
  EXPECT_EQ(existing->valueForProperty(PersonProperty::Department), "销售部");
  auto phones = existing->multiValueForProperty(PersonProperty::Phone);
  ASSERT_TRUE(phones);
  // Nothing is de-duplicated: the number already there stays twice.
  EXPECT_EQ(phones->copyArrayOfAllValues(), (Texts{"8610", "8610", "139", "021-1"}));
  // Index 0 is the contact's own number, 1 and 2 come from mobiles and 3 from phones. The label is
  // what keeps the two kinds apart once they share one list.
  EXPECT_EQ(phones->labelAtIndex(2), kPersonMobileLabel);
  EXPECT_EQ(phones->labelAtIndex(3), kPersonWorkLabel);
  EXPECT_EQ(existing->multiValueForProperty(PersonProperty::Email)->labelAtIndex(0), kPersonWorkLabel);
  // The bytes are handed over as they are; this text would not decode as a picture.
  EXPECT_EQ(existing->imageData(), platform::Data::fromString("jpeg"));
  // The merge changes the record only, so saving the book is left to the caller.
  EXPECT_TRUE(book->hasUnsavedChanges());

  // A new contact keeps its other name parts; a failed write is only logged.
  auto fresh = contact(std::nullopt, std::nullopt, "Keep", {});
  // With false the name parts are not cleared, so the last name stays beside the new first name.
  QZABPerson::mergeQZABPersonToIsExistsRecord(*person, fresh, false);
  EXPECT_EQ(fresh->valueForProperty(PersonProperty::LastName), "Keep");
  // Phone holds a multi-value, so writing a plain string to it is refused and the call returns
  // false.
  EXPECT_FALSE(QZABPerson::addValuePropertyIdToRecord("x", PersonProperty::Phone, fresh));
  EXPECT_TRUE(logs().contains("Error:"));
}

TEST_F(QZABPersonTest, ArchiveKeepsSixFields) {
  auto p = QZABPerson::initWithType(3);
  p->pId = "p1";
  p->userId = "u1";
  p->name = "Li";
  p->mobiles = Texts{"1", "2"};
  p->emails = Texts{"a@b"};
  p->md5String = "abc";
  // The phones, job title and favorite mark are set only to show that they do not survive the
  // archive.
  p->phones = Texts{"9"};
  p->jobTitle = "t";
  p->favorited = true;
  auto data = platform::KeyedArchiver::archivedDataWithRootObject(*p);
  ASSERT_TRUE(data);
  auto back = platform::KeyedArchiver::unarchiveObjectWithData(*data).objectOfClass<QZABPerson>();
  ASSERT_TRUE(back);
  EXPECT_EQ(back->pId, "p1");
  EXPECT_EQ(back->userId, "u1");
  EXPECT_EQ(back->name, "Li");
  EXPECT_EQ(back->mobiles, (Texts{"1", "2"}));
  EXPECT_EQ(back->emails, (Texts{"a@b"}));
  EXPECT_EQ(back->md5String, "abc");
  EXPECT_FALSE(back->phones);
  EXPECT_FALSE(back->jobTitle);
  EXPECT_FALSE(back->favorited);
  // The type went in as 3 and comes back as the default 0, so code that reads an archive cannot
  // rely on it.
  EXPECT_EQ(back->type, 0u);

  // Null fields stay null.
  auto empty = platform::KeyedArchiver::unarchiveObjectWithData(
                   *platform::KeyedArchiver::archivedDataWithRootObject(*QZABPerson::init()))
                   .objectOfClass<QZABPerson>();
  // A person with no fields set must still archive, and its nulls must not come back as empty
  // texts or lists.
  ASSERT_TRUE(empty);
  EXPECT_FALSE(empty->name);
  EXPECT_FALSE(empty->mobiles);
}

TEST_F(QZABPersonTest, NumbersTextsAndUser) {
  auto p = QZABPerson::init();
  // Null lists and empty lists both give null, so a caller has one case to check for "no number".
  EXPECT_FALSE(p->allMobileAndPhoneNumbers());
  p->mobiles = Texts{};
  p->phones = Texts{};
  EXPECT_FALSE(p->allMobileAndPhoneNumbers());
  p->phones = Texts{"021"};
  EXPECT_EQ(p->allMobileAndPhoneNumbers(), (Texts{"021"}));
  p->mobiles = Texts{"138"};
  // Mobiles come before phones, whichever was set first.
  EXPECT_EQ(p->allMobileAndPhoneNumbers(), (Texts{"138", "021"}));

  // The separator has three characters, so a plain comma inside a value does not split it. An
  // empty list gives null and an empty text gives null back, not a list with one empty value.
  EXPECT_EQ(QZABPerson::ABPersonCompositeValueToString(Texts{"1", "2"}), "1<,>2");
  EXPECT_FALSE(QZABPerson::ABPersonCompositeValueToString(Texts{}));
  EXPECT_EQ(QZABPerson::ABPersonCompositeValueFromString(std::string("1<,>2")), (Texts{"1", "2"}));
  EXPECT_FALSE(QZABPerson::ABPersonCompositeValueFromString(std::string("")));
  // A single value is written without a separator.
  EXPECT_EQ(p->mobileNumbers(), "138");

  auto one = QZABPerson::init();
  one->name = "Li";
  one->mobiles = Texts{"138"};
  auto body = one->formatAsMessageBody();
  // The last line ends in a newline too, so the text is trimmed before it is split; otherwise an
  // empty third part would follow the two lines.
  EXPECT_EQ(body, "Li\nAB_RECORD_MOBILE 138\n");
  EXPECT_EQ(platform::text::split(platform::text::trim(body), "\n").size(), 2u);

  one->userId = "u9";
  auto user = one->convertToUser();
  EXPECT_EQ(user->userId, "u9");
  // The one name fills both name fields of the user, and a missing picture stays null.
  EXPECT_EQ(user->username, "Li");
  EXPECT_EQ(user->screenName, "Li");
  EXPECT_FALSE(user->profileImageUrl);
}

TEST_F(QZABPersonTest, ParserGivesOnePersonPerElement) {
  auto parser = QZBaseParser::parserWithClass<QZABPersonParser>();
  // There is one parser per class, shared by all callers, so it must not keep anything from one
  // parse to the next.
  EXPECT_EQ(parser, QZBaseParser::parserWithClass<QZABPersonParser>());
  // An empty array and a null value both give null, not an empty list.
  EXPECT_FALSE(parser->parseType(Value::array(), 2));
  EXPECT_FALSE(parser->parseType(Value(), 2));
  auto list = parser->parseType(Value::parse(R"([
      {"id":"p1","userId":"u1","name":"Li","networkId":"n","jobTitle":"t","department":"d","collect":true,
       "headUrl":"http://h/a?id=1","mobiles":["138"],"phones":["021"],"emails":["a@b"]},
      {"headUrl":""}])"),
                                1);
  ASSERT_TRUE(list);
  ASSERT_EQ(list->size(), 2u);
  const auto& a = *list->at(0);
  // The type is not part of the answer: it is the second argument of the call, set on each person.
  EXPECT_EQ(a.type, 1u);
  EXPECT_EQ(a.pId, "p1");
  EXPECT_TRUE(a.favorited);
  // The size is added to the URL as one more query parameter, joined with "&" because this URL
  // already has a query.
  EXPECT_EQ(a.profileImageURL, "http://h/a?id=1&spec=180");
  EXPECT_EQ(a.mobiles, (Texts{"138"}));
  EXPECT_EQ(a.phones, (Texts{"021"}));
  EXPECT_TRUE(list->at(0)->hasImageSource());
  // An element with hardly any fields still gives a person, so positions match the answer. Its
  // empty headUrl becomes null instead of a bare size suffix, and missing keys stay null.
  const auto& b = *list->at(1);
  EXPECT_FALSE(b.profileImageURL);
  EXPECT_FALSE(b.pId);
  EXPECT_FALSE(b.mobiles);
}

// Two records with the same name are equal even when number and state differ, so equality cannot
// tell two people of one name apart.
TEST(QZABRecord, EqualByNameOnly) {
  QZABRecord a, b, c;
  a.name = b.name = "Li";
  a.phoneNumber = "1";
  b.phoneNumber = "2";
  b.state = 3;
  c.name = "Wang";
  EXPECT_TRUE(a.isEqual(b));
  EXPECT_FALSE(a.isEqual(c));
}

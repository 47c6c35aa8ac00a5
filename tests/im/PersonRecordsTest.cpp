/*
 * Exercises the person records: the simple person, the full person with contact ways, the list
 * page and the part-time post. Records are built from JSON, and some are then sent through the
 * keyed archiver to see which fields survive. Public accounts share the person class, and the
 * status decides whether their extra keys are read. Setters clean phone values, so the order in
 * which fields are set can change what is stored.
 */
#include "lorvist_common/net/ParttimejobDataModel.h"
#include "lorvist_common/net/PersonDataModel.h"
#include "lorvist_common/net/SimplePersonListDataModel.h"
#include "platform/core/Json.h"

#include <gtest/gtest.h>

#include <unordered_set>

using platform::Value;

namespace {

Value personRecordsTestParsed(const char* text) { return platform::json::parse(text).value(); }

// Archives the object and reads it back as T. A failed archive gives nullptr, so callers assert on
// the result before using it. The template keyword is required because the type of data depends on
// T.
template <class T>
std::shared_ptr<T> roundTrip(const T& object) {
  auto data = platform::KeyedArchiver::archivedDataWithRootObject(object);
  if (!data) return nullptr;
  return platform::KeyedArchiver::unarchiveObjectWithData(*data).template objectOfClass<T>();
}

}  // namespace

TEST(PersonSimpleDataModel, DefaultsAndWrongKinds) {
  for (const char* json : {
           "{}", "[]", "null", "12", R"("text")",
           R"({"nickName":1,"id":2,"name":[],"defaultPhone":138,"department":{},"photoUrl":true,"status":"abc",
               "fullPinyin":1,"jobTitle":1,"wbUserId":1,"isAdmin":"abc","eid":1,"oid":1,"oId":2})",
           R"({"nickName":null,"id":null,"name":null,"defaultPhone":null,"status":null,"isAdmin":null,
               "eid":null,"oid":null,"oId":null})"}) {
    SCOPED_TRACE(json);
    const auto record = PersonSimpleDataModel::initWithDictionary(personRecordsTestParsed(json));
    const PersonSimpleDataModel& p = *record;
    // Taking addresses works because these getters return references to stored strings. The
    // pointers stay valid as long as the record held above lives.
    for (const std::string* text : {&p.personId(), &p.personName(), &p.photoUrl(), &p.defaultPhone(),
                                    &p.department(), &p.jobTitle(), &p.fullPinyin(), &p.wbUserId(),
                                    &p.nickName(), &p.menu()}) {
      EXPECT_EQ(*text, "");
    }
    EXPECT_EQ(p.status(), 0);
    EXPECT_EQ(p.userId(), 0);
    EXPECT_FALSE(p.isAdmin());
    // Absence is visible for these three, whereas the texts above fall back to an empty string.
    EXPECT_FALSE(p.eid().has_value());
    EXPECT_FALSE(p.oid().has_value());
    EXPECT_FALSE(p.subscribe().has_value());
    EXPECT_FALSE(p.manager());
    // The one flag here that defaults to true, so it must be switched off explicitly.
    EXPECT_TRUE(p.share());
  }
}

TEST(PersonSimpleDataModel, ReadsPersonAndPublicAccountKeys) {
  auto both = PersonSimpleDataModel::initWithDictionary(personRecordsTestParsed(R"({"id":"p1","oid":"o1","oId":"o2","isAdmin":"true"})"));
  // When both spellings are present "oid" wins; "oId" is used if the first is missing or null.
  EXPECT_EQ(both->oid(), "o1");
  EXPECT_TRUE(both->isAdmin());
  EXPECT_EQ(PersonSimpleDataModel::initWithDictionary(personRecordsTestParsed(R"({"oId":"o2"})"))->oid(), "o2");
  EXPECT_EQ(PersonSimpleDataModel::initWithDictionary(personRecordsTestParsed(R"({"oid":null,"oId":"o2"})"))->oid(), "o2");

  // A format string whose %d receives the status, so the same keys can be tried with two statuses.
  // Another percent sign in it would have to be doubled.
  const char* publicKeys = R"({"id":"JX-1","status":%d,"menu":[{"name":"m"}],"note":"n","reply":"r",
    "subscribe":true,"canUnsubscribe":0,"manager":"1"})";
  char json[512];
  std::snprintf(json, sizeof json, publicKeys, 8);
  auto account = PersonSimpleDataModel::initWithDictionary(personRecordsTestParsed(json));
  EXPECT_TRUE(account->isPublicAccount());
  // The menu array is stored as pretty-printed text, not as a list.
  EXPECT_EQ(account->menu(), *platform::json::write(personRecordsTestParsed(R"([{"name":"m"}])"), platform::json::Style::Pretty));
  EXPECT_EQ(account->note(), "n");
  // These become text, true as "1" and 0 as "0", which leaves room for an absent value.
  EXPECT_EQ(account->subscribe(), "1");
  EXPECT_EQ(account->canUnsubscribe(), "0");
  EXPECT_TRUE(account->manager());
  EXPECT_TRUE(account->share());

  std::snprintf(json, sizeof json, publicKeys, 2);
  auto person = PersonSimpleDataModel::initWithDictionary(personRecordsTestParsed(json));
  // The id still begins with JX-, but status 2 makes this an ordinary person. The extra keys
  // present in the JSON are ignored.
  EXPECT_FALSE(person->isPublicAccount());
  EXPECT_EQ(person->menu(), "");
  EXPECT_FALSE(person->note().has_value());
  EXPECT_FALSE(person->subscribe().has_value());
  EXPECT_FALSE(person->manager());

  // Status 9 is 8 + 1 and still has the public account keys read. A menu that already is text is
  // taken over as it stands.
  auto text = PersonSimpleDataModel::initWithDictionary(personRecordsTestParsed(R"({"status":9,"menu":"[]","share":false})"));
  EXPECT_EQ(text->menu(), "[]");
  EXPECT_FALSE(text->share());
  EXPECT_TRUE(text->accountAvailable());
}

TEST(PersonSimpleDataModel, PhoneSetterStripsHyphensAndBlanks) {
  const struct {
    // Hyphens and spaces go, while a leading plus and a tab stay.
    std::string in, out;
  } cases[] = {{"12-34 56", "123456"}, {"+86 138-0013-8000", "+8613800138000"}, {"12\t34", "12\t34"}, {"", ""}};
  for (const auto& c : cases) {
    auto p = PersonSimpleDataModel::init();
    p->setDefaultPhone(c.in);
    EXPECT_EQ(p->defaultPhone(), c.out);
  }
  // Parsing cleans the number in the same way as the setter: "1-2 3" gives "123".
  EXPECT_EQ(PersonSimpleDataModel::initWithDictionary(personRecordsTestParsed(R"({"defaultPhone":"1-2 3"})"))->defaultPhone(), "123");
}

TEST(PersonSimpleDataModel, IdentityIsThePersonId) {
  auto a = PersonSimpleDataModel::initWithDictionary(personRecordsTestParsed(R"({"id":"p1","name":"甲"})"));
  auto b = PersonDataModel::initWithDictionary(personRecordsTestParsed(R"({"id":"p1","name":"乙"})"));
  auto c = PersonSimpleDataModel::initWithDictionary(personRecordsTestParsed(R"({"id":"p2","name":"甲"})"));
  // Equality holds in both directions between a simple and a full person, although their names
  // differ.
  EXPECT_TRUE(a->isEqual(b.get()));
  EXPECT_TRUE(b->isEqual(a.get()));
  // Equal persons must have equal hashes, or a hash set would keep both.
  EXPECT_EQ(a->hash(), b->hash());
  EXPECT_FALSE(a->isEqual(c.get()));
  EXPECT_FALSE(a->isEqual(ContactDataModel::init().get()));

  std::unordered_set<std::shared_ptr<PersonSimpleDataModel>, PersonSimpleDataModel::Hash, PersonSimpleDataModel::Equal>
      set{a, b, c};
  // Three pointers go in, but a and b share the id p1, so two entries remain.
  EXPECT_EQ(set.size(), 2u);

  a->toggleFavor();
  EXPECT_TRUE(a->hasFavor());
  a->toggleFavor();
  // The favourite mark is part of the status, and toggling twice brings the status back to 0.
  EXPECT_EQ(a->status(), 0);
}

TEST(PersonSimpleDataModel, PublicAccountIdsBeginWithThePrefix) {
  namespace ns = NSString_PersonSimpleDataModel;
  // This check looks at the id text alone, unlike the one on a record, which follows the status.
  // Case and position of the prefix both matter.
  EXPECT_TRUE(ns::isPublicAccount("JX-1001"));
  EXPECT_FALSE(ns::isPublicAccount(""));
  EXPECT_FALSE(ns::isPublicAccount("jx-1001"));
  EXPECT_FALSE(ns::isPublicAccount("A-JX-1"));
}

TEST(ContactDataModel, MobileValuesAreStrippedAndLabelled) {
  auto mobile = ContactDataModel::initWithDictionary(personRecordsTestParsed(R"({"type":1,"text":"x","value":"+86 138-0013"})"));
  // For kind 1 the plus is removed as well, unlike in the default phone. The mail address below
  // keeps its plus, blank and hyphen.
  EXPECT_EQ(mobile->cvalue(), "861380013");
  // Kinds 1, 2 and 3 have fixed labels, so the given "x" is ignored; kind 7 shows its own text.
  EXPECT_EQ(mobile->formatedTextName(), "手机");
  auto mail = ContactDataModel::initWithDictionary(personRecordsTestParsed(R"({"type":"3","value":"+a b-c@x"})"));
  EXPECT_EQ(mail->cvalue(), "+a b-c@x");
  EXPECT_EQ(mail->formatedTextName(), "邮箱地址");
  EXPECT_EQ(ContactDataModel::initWithDictionary(personRecordsTestParsed(R"({"type":2})"))->formatedTextName(), "固定电话");
  EXPECT_EQ(ContactDataModel::initWithDictionary(personRecordsTestParsed(R"({"type":7,"text":"传真"})"))->formatedTextName(), "传真");

  // Restoring sets the value before the kind, so it comes back as stored.
  auto stored = ContactDataModel::init();
  stored->setCtext("t");
  // Set while the kind is not yet 1, so nothing is stripped. Setting the kind afterwards leaves
  // the stored value alone.
  stored->setCvalue("1-2 3");
  stored->setCtype(1);
  auto restored = roundTrip(*stored);
  ASSERT_NE(restored, nullptr);
  EXPECT_EQ(restored->cvalue(), "1-2 3");
  EXPECT_EQ(restored->ctype(), 1);
  EXPECT_EQ(restored->ctext(), "t");
}

TEST(PersonDataModel, ContactWaysAndSmsCapability) {
  auto person = PersonDataModel::initWithDictionary(personRecordsTestParsed(R"({"id":"p1","orgId":"o1","contact":[
      {"type":2,"value":"010-1"},{"type":1,"value":""},5,{"type":1,"value":"138"}]})"));
  EXPECT_EQ(person->orgId(), "o1");
  // Of four elements two remain: the mobile entry with an empty value and the bare 5 are dropped,
  // unlike in the lists of persons.
  ASSERT_EQ(person->contact().size(), 2u);
  EXPECT_EQ(person->contact()[0]->cvalue(), "010-1");
  EXPECT_TRUE(person->canSms());

  auto landline = PersonDataModel::initWithDictionary(personRecordsTestParsed(R"({"contact":[{"type":2,"value":"1"}]})"));
  EXPECT_FALSE(landline->canSms());
  auto added = ContactDataModel::init();
  added->setCtype(1);
  landline->contact().push_back(added);
  EXPECT_FALSE(landline->canSms());  // the first answer stays

  // A single object is not accepted in place of the array.
  EXPECT_TRUE(PersonDataModel::initWithDictionary(personRecordsTestParsed(R"({"contact":{"type":1}})"))->contact().empty());
}

TEST(PersonDataModel, FromASimplePersonAndThroughAnArchive) {
  auto simple = PersonSimpleDataModel::initWithDictionary(personRecordsTestParsed(R"({"id":"JX-1","name":"号","status":8,
    "defaultPhone":"1-2","note":"n","subscribe":1,"wbUserId":"w","isAdmin":1})"));
  auto person = PersonDataModel::initWithPersonSimple(simple);
  EXPECT_EQ(person->personId(), "JX-1");
  // The hyphen was already removed when the simple person was parsed.
  EXPECT_EQ(person->defaultPhone(), "12");
  EXPECT_EQ(person->note(), "n");
  EXPECT_EQ(person->subscribe(), "1");
  // This value and the admin flag are not taken over from the simple person, though both were set
  // there.
  EXPECT_EQ(person->wbUserId(), "");
  EXPECT_FALSE(person->isAdmin());
  EXPECT_TRUE(person->contact().empty());
  // A null source gives an empty person, not a null pointer.
  EXPECT_EQ(PersonDataModel::initWithPersonSimple(nullptr)->personId(), "");

  auto full = PersonDataModel::initWithDictionary(personRecordsTestParsed(R"({"id":"p9","name":"名","status":3,"wbUserId":"w",
    "isAdmin":true,"eid":"e","orgId":"o","contact":[{"type":1,"text":"t","value":"138"}]})"));
  // Given a value other than its default 0, so that the archive can be seen to carry it.
  full->setUserId(42);
  auto restored = roundTrip(*full);
  ASSERT_NE(restored, nullptr);
  EXPECT_EQ(restored->personId(), "p9");
  EXPECT_EQ(restored->personName(), "名");
  EXPECT_EQ(restored->status(), 3);
  EXPECT_EQ(restored->userId(), 42);
  EXPECT_EQ(restored->orgId(), "o");
  // Contact ways are archived along with the person and come back as records of their own.
  ASSERT_EQ(restored->contact().size(), 1u);
  EXPECT_EQ(restored->contact()[0]->cvalue(), "138");
  // Fields without a key come back with their defaults.
  EXPECT_EQ(restored->wbUserId(), "");
  EXPECT_FALSE(restored->isAdmin());
  EXPECT_FALSE(restored->eid().has_value());
  EXPECT_TRUE(restored->share());
  EXPECT_FALSE(restored->smsChecked());
}

TEST(SimplePersonListDataModel, NonDictionaryElementsAddEmptyPersons) {
  auto page = SimplePersonListDataModel::initWithDictionary(personRecordsTestParsed(R"({"count":"20","list":[{"id":"a"},3]})"));
  // The count is taken from its key and not from the list, so it may be larger than the two
  // persons on this page.
  EXPECT_EQ(page->count(), 20);
  ASSERT_EQ(page->list().size(), 2u);
  EXPECT_EQ(page->list()[1]->personId(), "");
  EXPECT_TRUE(SimplePersonListDataModel::initWithDictionary(personRecordsTestParsed(R"({"list":"x"})"))->list().empty());
}

TEST(ParttimejobDataModel, ReadsAndArchivesThePost) {
  auto job = ParttimejobDataModel::initWithDictionary(personRecordsTestParsed(R"({"jobType":"1","orgId":"o","eName":"e",
    "department":"d","jobTitle":"j"})"));
  // The text "1" reads as true, while "abc" at the end of the test leaves the flag false.
  EXPECT_TRUE(job->jobType());
  auto restored = roundTrip(*job);
  ASSERT_NE(restored, nullptr);
  EXPECT_TRUE(restored->jobType());
  EXPECT_EQ(restored->eName(), "e");
  EXPECT_EQ(restored->jobTitle(), "j");
  EXPECT_FALSE(ParttimejobDataModel::initWithDictionary(personRecordsTestParsed(R"({"jobType":"abc"})"))->jobType());
}

#include "platform/core/KeyedArchive.h"

#include "platform/core/PropertyList.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>

using namespace platform;
namespace fs = std::filesystem;

namespace {

struct Person : Archivable {
  std::string name;
  int age = 0;
  long long id = 0;
  double score = 0;
  bool admin = false;
  Value extra;
  std::shared_ptr<Person> manager;
  std::vector<std::shared_ptr<Person>> reports;

  std::string archiveClassName() const override { return "TestPerson"; }
  void encodeWithCoder(KeyedEncoder& c) const override {
    c.encodeValueForKey(name, "name");
    c.encodeIntForKey(age, "age");
    c.encodeInt64ForKey(id, "id");
    c.encodeDoubleForKey(score, "score");
    c.encodeBoolForKey(admin, "admin");
    if (!extra.is_discarded()) c.encodeValueForKey(extra, "extra");
    c.encodeObjectForKey(manager, "manager");
    c.encodeObjectsForKey(reports, "reports");
  }
  static std::shared_ptr<Archivable> decode(const KeyedDecoder& d) {
    auto p = std::make_shared<Person>();
    p->name = d.decodeStringForKey("name").value_or("");
    p->age = d.decodeIntForKey("age");
    p->id = d.decodeInt64ForKey("id");
    p->score = d.decodeDoubleForKey("score");
    p->admin = d.decodeBoolForKey("admin");
    p->extra = d.decodeValueForKey("extra").value_or(Value(Value::value_t::discarded));
    p->manager = d.decodeObjectOfClassForKey<Person>("manager");
    p->reports = d.decodeObjectsOfClassForKey<Person>("reports");
    return p;
  }
};

class KeyedArchiveTest : public ::testing::Test {
 protected:
  void SetUp() override { KeyedArchiver::registerClass("TestPerson", &Person::decode); }
  static Data archiveOf(const Value& plainList) { return *PropertyList::serialize(plainList, PropertyListFormat::Binary); }
};

}  // namespace

TEST_F(KeyedArchiveTest, ObjectGraphSurvivesAFile) {
  auto boss = std::make_shared<Person>();
  boss->name = "老板";
  auto p = std::make_shared<Person>();
  p->name = "Li";
  p->age = -3;
  p->id = 1LL << 50;
  p->score = 2.5;
  p->admin = true;
  p->extra = {{"$class", "not an object"}, {"nil", nullptr}, {"list", {1, nullptr}}, {"$$x", 1},
              {"when", valueFromDate(Date(1000))}};
  p->manager = boss;
  p->reports = {std::make_shared<Person>(), std::make_shared<Person>()};
  p->reports[1]->name = "second";

  fs::path file = fs::temp_directory_path() / ("archive-" + std::to_string(::getpid()) + ".archive");
  ASSERT_TRUE(KeyedArchiver::archiveRootObjectToFile(*p, file.string()));
  auto result = KeyedArchiver::unarchiveObjectWithFile(file.string());
  fs::remove(file);
  ASSERT_EQ(result.status, UnarchiveStatus::Object);
  auto back = result.objectOfClass<Person>();
  ASSERT_TRUE(back);
  EXPECT_EQ(back->name, "Li");
  EXPECT_EQ(back->age, -3);
  EXPECT_EQ(back->id, 1LL << 50);
  EXPECT_EQ(back->score, 2.5);
  EXPECT_TRUE(back->admin);
  EXPECT_EQ(back->extra, p->extra);  // "$" keys and nulls come back as they were
  ASSERT_TRUE(back->manager);
  EXPECT_EQ(back->manager->name, "老板");
  EXPECT_FALSE(back->manager->manager);
  ASSERT_EQ(back->reports.size(), 2u);
  EXPECT_EQ(back->reports[1]->name, "second");
}

TEST_F(KeyedArchiveTest, ListAndValueRoots) {
  std::vector<std::shared_ptr<Person>> list = {std::make_shared<Person>(), std::make_shared<Person>()};
  list[0]->name = "a";
  auto result = KeyedArchiver::unarchiveObjectWithData(*KeyedArchiver::archivedDataWithRootObjects(list));
  ASSERT_TRUE(result.ok());
  ASSERT_EQ(result.objectsOfClass<Person>().size(), 2u);
  EXPECT_EQ(result.objectsOfClass<Person>()[0]->name, "a");

  Value map = {{"currentUserId", "u1"}, {"verifyCache", {{"k", 1}}}};
  result = KeyedArchiver::unarchiveObjectWithData(*KeyedArchiver::archivedDataWithRootValue(map));
  ASSERT_TRUE(result.ok());
  EXPECT_EQ(result.value, map);
  EXPECT_FALSE(result.object);
}

TEST_F(KeyedArchiveTest, MissingAndWronglyTypedKeysDecodeAsDefaults) {
  Value fields = {{"$class", "TestPerson"}, {"name", 5},       {"age", "12"},
                  {"id", "x"},              {"admin", "yes"}, {"manager", {{"$class", "Unknown"}}},
                  {"reports", "none"},      {"big", 1LL << 40}};
  KeyedDecoder d(fields);
  EXPECT_FALSE(d.decodeStringForKey("name"));
  EXPECT_EQ(d.decodeIntForKey("age"), 0);
  EXPECT_EQ(d.decodeInt64ForKey("id"), 0);
  EXPECT_FALSE(d.decodeBoolForKey("admin"));
  EXPECT_EQ(d.decodeDoubleForKey("missing"), 0);
  EXPECT_FALSE(d.decodeObjectForKey("manager"));
  EXPECT_TRUE(d.decodeObjectsForKey("reports").empty());
  EXPECT_FALSE(d.decodeValueForKey("missing"));
  EXPECT_FALSE(d.containsValueForKey("$class"));
  EXPECT_EQ(d.decodeIntForKey("big"), INT_MAX);  // beyond 32 bits: the limit
  EXPECT_EQ(d.decodeInt64ForKey("big"), 1LL << 40);
}

TEST_F(KeyedArchiveTest, NumbersBeyondTheTypeTakeItsLimits) {
  struct Case {
    Value stored;
    int asInt;
    long long asInt64;
  };
  const Case cases[] = {
      {Value(1e300), INT_MAX, LLONG_MAX},
      {Value(-1e300), INT_MIN, LLONG_MIN},
      {Value(18446744073709551615ULL), INT_MAX, LLONG_MAX},
      {Value(-5000000000LL), INT_MIN, -5000000000LL},
      {Value(std::nan("")), 0, 0},
      {Value(-2.5), -2, -2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(describe(c.stored));
    Value fields = {{"$class", "TestPerson"}, {"n", c.stored}};
    KeyedDecoder d(fields);
    EXPECT_EQ(d.decodeIntForKey("n"), c.asInt);
    EXPECT_EQ(d.decodeInt64ForKey("n"), c.asInt64);
  }
}

TEST_F(KeyedArchiveTest, TellsPlainListsFromDamagedArchives) {
  EXPECT_EQ(KeyedArchiver::unarchiveObjectWithData(archiveOf(Value{{"cust3gNo", "123"}})).status,
            UnarchiveStatus::NotAnArchive);
  auto xml = PropertyList::serialize(Value::array({1}), PropertyListFormat::XML);
  EXPECT_EQ(KeyedArchiver::unarchiveObjectWithData(*xml).status, UnarchiveStatus::NotAnArchive);

  Person p;
  Data good = *KeyedArchiver::archivedDataWithRootObject(p);
  Value header = {{"$archiver", "platform.keyed"}, {"$version", 1}};
  Value otherVersion = header;
  otherVersion["$version"] = 2;
  otherVersion["$root"] = Value::object();
  Value unknownClass = header;
  unknownClass["$root"] = {{"$class", "Nobody"}};
  for (const Data& bad : {good.subdata(0, good.length() / 2), Data::fromString("garbage"), Data(), archiveOf(header),
                          archiveOf(otherVersion), archiveOf(unknownClass)}) {
    auto result = KeyedArchiver::unarchiveObjectWithData(bad);
    EXPECT_EQ(result.status, UnarchiveStatus::Corrupt) << bad.length();
    EXPECT_FALSE(result.object);
  }
  EXPECT_EQ(KeyedArchiver::unarchiveObjectWithFile("/nonexistent/file").status, UnarchiveStatus::Corrupt);
}

TEST_F(KeyedArchiveTest, ACycleFailsInsteadOfLoopingForever) {
  auto a = std::make_shared<Person>();
  a->manager = a;
  EXPECT_FALSE(KeyedArchiver::archivedDataWithRootObject(*a));
  a->manager.reset();
}

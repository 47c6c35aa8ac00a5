/*
 * Feeds the person loader text files with one JSON object per line and checks the stored rows, the
 * returned count, the update time and the log. SetUp passes the ids u1 and e1 to the store, and
 * the tables queried afterwards end in e1. A test then goes through write, load and SQL, and some
 * load a second file over the first to see what survives.
 */
#include "ImStoreFixture.h"

#include "lorvist_common/net/PersonSimpleDataModel.h"
#include "lorvist_common/tool/PUXConfig.h"
#include "lorvist_common/tool/PUXLogger.h"

#include <fstream>
#include <sstream>

namespace {

class PersonLoadTest : public ImStoreTest {
 protected:
  void SetUp() override {
    ImStoreTest::SetUp();
    dao_->setOpenIdEId("u1", "e1");
    path_ = home_ + "/data.dat";
  }
  // The temporary stream closes at the end of the statement, so the text is written out before
  // load opens the file. Binary mode keeps line feeds as given, and a second call replaces the
  // earlier content.
  void write(const std::string& content) { std::ofstream(path_, std::ios::binary) << content; }
  int load(std::string* time = nullptr) { return dao_->initializeWithDataFilePathUpdateTime(path_, time); }
  std::string log() {
    std::ifstream in(PUXLogger::sharedLogger()->logPath());
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::string path_;
};

TEST_F(PersonLoadTest, CountAndUpdateTimeComeFromTheirLastLinesInAnyOrder) {
  write("{\"count\":\"12\",\"updateTime\":\"ignored\"}\n"
        "{\"id\":\"p1\",\"name\":\"a\",\"fullPinyin\":\"  zhang san \",\"status\":1}\n"
        "{\"count\":null,\"updateTime\":\"2026-12-01\"}\n"
        "{\"count\":3}\n"
        "{\"id\":\"p2\",\"name\":\"b\",\"defaultPhone\":\"138-0013 8000\"}");
  std::string time = "before";
  EXPECT_EQ(load(&time), 3);
  EXPECT_EQ(time, "2026-12-01");
  EXPECT_EQ(text("SELECT fullPinyin FROM person_e1 WHERE personId = 'p1'"), "ZHANG SAN");
  // The last line had no line feed.
  EXPECT_EQ(text("SELECT defaultPhone FROM person_e1 WHERE personId = 'p2'"), "13800138000");

  // A count may also be a numeric string. Since this line has a non-null count, its updateTime is
  // passed over and time keeps the caller's value; in the first file the null count let the date
  // through.
  write("{\"id\":\"p3\",\"name\":\"c\"}\n{\"count\":\"12\",\"updateTime\":\"t\"}\n");
  time = "before";
  EXPECT_EQ(load(&time), 12);
  EXPECT_EQ(time, "before");
  EXPECT_EQ(dao_->initializeWithDataFilePathUpdateTime("", &time), 0);
  EXPECT_EQ(dao_->initializeWithDataFilePathUpdateTime(home_ + "/missing", &time), 0);
}

TEST_F(PersonLoadTest, BadLinesAreLoggedAndSkippedAndLongLinesLoadWhole) {
  std::string name;
  // Each of these characters takes three bytes in UTF-8, so the name alone is 3000 bytes and would
  // be cut by a short line buffer.
  for (int i = 0; i < 1000; ++i) name += "张";
  write("\n[1,2]\nnot json\n{\"id\":\"p1\",\"name\":\"" + name + "\"}\n{\"id\":5,\"name\":\"number id\"}\n");
  // The result is the count stated in the file, not the number of rows stored: without a count
  // line it is 0, although p1 was inserted.
  EXPECT_EQ(load(), 0);
  EXPECT_EQ(text("SELECT personName FROM person_e1 WHERE personId = 'p1'"), name);
  EXPECT_EQ(number("SELECT count(*) FROM person_e1"), 1);
  std::string logged = log();
  EXPECT_NE(logged.find("Json parser t9 data error. line = \n"), std::string::npos);
  EXPECT_NE(logged.find("Json parser t9 data error. line = [1,2]"), std::string::npos);
  EXPECT_NE(logged.find("Json parser t9 data error. line = not json"), std::string::npos);

  std::filesystem::create_directory(home_ + "/folder");
  EXPECT_EQ(dao_->initializeWithDataFilePathUpdateTime(home_ + "/folder", nullptr), 0);
  EXPECT_NE(log().find("Fail to read t9 data."), std::string::npos);
}

TEST_F(PersonLoadTest, AStoredPersonKeepsItsRowIdAndItsOtherColumns) {
  write("{\"id\":\"p1\",\"name\":\"a\"}\n");
  load();
  long long id = number("SELECT id FROM person_e1 WHERE personId = 'p1'");
  sql("UPDATE person_e1 SET menu = 'm', note = 'n', share = 0, oid = 'o1' WHERE personId = 'p1'");
  sql("INSERT INTO contact_e1 (personId, type, text, value) VALUES ('p1', 1, 't', 'v')");
  // This line carries only id and name, so the row has to be updated in place. Deleting and
  // reinserting it would lose menu, note, share and oid.
  write("{\"id\":\"p1\",\"name\":\"new\"}\n");
  load();
  EXPECT_EQ(number("SELECT id FROM person_e1 WHERE personId = 'p1'"), id);
  EXPECT_EQ(text("SELECT menu || note || share || oid || personName FROM person_e1"), "mn0o1new");
  EXPECT_EQ(number("SELECT count(*) FROM contact_e1"), 1);
}

TEST_F(PersonLoadTest, APersonThatFailsUndoesTheLoadAndGivesNoUpdateTime) {
  // In SQLite, ABORT undoes only the failing statement. That p1 is gone as well therefore shows
  // that the loader rolled back its whole transaction.
  sql("CREATE TRIGGER refuse BEFORE INSERT ON person_e1 WHEN NEW.personId = 'bad' BEGIN SELECT RAISE(ABORT, 'refused'); END");
  write("{\"id\":\"p1\",\"name\":\"a\"}\n{\"id\":\"bad\",\"name\":\"b\"}\n{\"count\":2}\n{\"updateTime\":\"t\"}\n");
  std::string time = "before";
  EXPECT_EQ(load(&time), 0);
  EXPECT_EQ(time, "before");
  EXPECT_EQ(number("SELECT count(*) FROM person_e1"), 0);
}

TEST_F(PersonLoadTest, TheSignedInUserIsReadBackAndManyPersonsLoadInOneTransaction) {
  auto self = PersonSimpleDataModel::init();
  // p7 is one of the ids generated below, so the load has to replace the name "old" held by the
  // configuration with "n7".
  self->setPersonId("p7");
  self->setPersonName("old");
  PUXConfig::sharedConfig()->setCurrentUser(self);
  std::string content = "{\"count\":20000}\n";
  for (int i = 0; i < 20000; ++i)
    content += "{\"id\":\"p" + std::to_string(i) + "\",\"name\":\"n" + std::to_string(i) + "\",\"status\":1}\n";
  write(content);
  EXPECT_EQ(load(), 20000);
  EXPECT_EQ(number("SELECT count(*) FROM person_e1"), 20000);
  EXPECT_EQ(PUXConfig::sharedConfig()->currentUser()->personName(), "n7");
}

// Lines of the wrong shape give defaults or are skipped, never a crash.
TEST_F(PersonLoadTest, WrongTypesInLinesGiveDefaults) {
  // Unlike insertPersonSimple, the loader accepts a person without a usable name: p1 is stored
  // with empty texts and zeros. The null id and the array id add no row.
  write("{\"id\":\"p1\",\"name\":5,\"status\":\"x\",\"isAdmin\":[1],\"fullPinyin\":{}}\n"
        "{\"id\":null,\"count\":true}\n"
        "{\"id\":[\"p2\"],\"updateTime\":7}\n"
        "{\"count\":\"many\",\"updateTime\":null}\n"
        "null\n\"text\"\n");
  std::string time = "before";
  int count = load(&time);
  EXPECT_GE(count, 0);
  EXPECT_EQ(time, "before");
  EXPECT_EQ(number("SELECT count(*) FROM person_e1"), 1);
  EXPECT_EQ(text("SELECT personName || '|' || status || '|' || isAdmin || '|' || fullPinyin FROM person_e1"), "|0|0|");
}

}  // namespace

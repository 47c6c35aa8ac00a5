#pragma once
// A fresh IM store for the signed-in test user, filled with persons of the
// demo data set's shape in one transaction, and the search engine over it.
#include "lorvist/Function/T9/T9.h"
#include "lorvist/Utils/JXDataBaseDao.h"
#include "lorvist_common/net/PersonSimpleDataModel.h"
#include "platform/core/Json.h"
#include "platform/core/Path.h"
#include "support/PlatformTest.h"

#include <fstream>
#include <string>

class PersonSearchTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    dao()->setOpenIdEId("u1", "e1");
  }
  static std::shared_ptr<JXDataBaseDao> dao() { return JXDataBaseDao::sharedDatabaseDaoInstance(); }

  // Persons as [{"id", "name", "fullPinyin", "defaultPhone", "status", ...}].
  void loadPersons(const platform::Value& persons) {
    std::string path = platform::path::append(appHome(), "persons-" + std::to_string(++loads_) + ".dat");
    {
      std::ofstream out(path, std::ios::binary);
      for (const platform::Value& p : persons) out << platform::json::write(p).value_or("{}") << "\n";
      out << platform::json::write(platform::Value{{"count", persons.size()}}).value_or("{}") << "\n";
    }
    std::string time;
    ASSERT_GT(dao()->initializeWithDataFilePathUpdateTime(path, &time), -1);
  }
  static platform::Value person(const std::string& id, const std::string& name, const std::string& pinyin,
                                const std::string& phone = "", int status = 3) {
    platform::Value p = {{"id", id}, {"name", name}, {"fullPinyin", pinyin}, {"status", status}};
    if (!phone.empty()) p["defaultPhone"] = phone;
    return p;
  }
  int rowIdOf(const std::string& personId) {
    auto p = dao()->queryPersonWithPersonId(personId);
    return p ? p->userId() : -1;
  }

  int loads_ = 0;
};

/*
 * Checks that server answers and data set files of the wrong shape turn into defaults. Raw answers
 * go through PUXConnect::resultFromAnswer, and the data of the resulting envelope is then read as
 * a SendDataModel, so a bad value is followed through both layers. The remaining tests load files
 * into FakeImServer and inspect the data set it makes of them.
 */
#include "ImNetFixture.h"

#include "lorvist_common/net/SendDataModel.h"
#include "platform/core/Json.h"

using namespace imnet;

namespace {

// Server answers of the wrong shape read as defaults, never a crash.
TEST(AnswerReadingTest, WrongTypesGiveDefaults) {
  struct Case {
    const char* answer;
    bool envelope;
    bool success;
    int errorCode;
    std::string msgId;  // of the send data read from the envelope
  };
  // An envelope appears when the dictionary has success, error and errorCode, even if they are
  // null; the sixth answer lacks the last two and gets none. An errorCode that cannot be read as a
  // number becomes 1, while the text "7" becomes 7.
  const Case cases[] = {
      {R"({"success":"true","error":5,"errorCode":"7","data":{"msgId":"m1"}})", true, true, 7, "m1"},
      {R"({"success":[1],"error":{},"errorCode":[],"data":{"msgId":12}})", true, false, 1, ""},
      {R"({"success":null,"error":null,"errorCode":null,"data":null})", true, false, 1, ""},
      {R"({"success":1,"error":"","errorCode":"abc","data":["msgId"]})", true, true, 1, ""},
      {R"({"success":true,"error":"","errorCode":0,"data":"text"})", true, true, 0, ""},
      {R"({"success":true,"data":{"msgId":"m"}})", false, false, 0, ""},
      {R"([{"success":true,"error":"","errorCode":0,"data":{}}])", false, false, 0, ""},
      {R"("success")", false, false, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    // Starts at a value the call must overwrite, so the 0 below cannot be left over.
    int code = -1;
    auto result = PUXConnect::resultFromAnswer(200, "application/json", platform::Data::fromString(c.answer), code);
    EXPECT_EQ(code, 0);
    ASSERT_EQ(result.envelope != nullptr, c.envelope);
    // An answer without an envelope is not an error: its parsed value is handed over instead, and
    // the remaining columns do not apply.
    if (!c.envelope) {
      EXPECT_TRUE(result.value);
      continue;
    }
    EXPECT_EQ(result.envelope->success(), c.success);
    EXPECT_EQ(result.envelope->errorCode(), c.errorCode);
    EXPECT_EQ(SendDataModel::initWithDictionary(result.envelope->data())->msgId(), c.msgId);
  }
}

TEST(AnswerReadingTest, SendDataFieldsTakeOnlyTexts) {
  // The inner braces make sendTime an array with one text. It is not unwrapped, and the number is
  // not converted either.
  auto m = SendDataModel::initWithDictionary(Value{{"groupId", 5}, {"msgId", nullptr}, {"sendTime", {"x"}}});
  EXPECT_EQ(m->groupId(), "");
  EXPECT_EQ(m->msgId(), "");
  EXPECT_EQ(m->sendTime(), "");
  EXPECT_EQ(SendDataModel::initWithDictionary(Value::array())->msgId(), "");
}

class FakeImDataSetTest : public PlatformTest {};

TEST_F(FakeImDataSetTest, ADataSetFileOfTheWrongShapeGivesDefaults) {
  std::string path = appHome() + "/dataset.json";
  // Of the three persons only the first is usable: "junk" is no object and the last has no id, so
  // both are dropped.
  Value odd = {{"company", "not an object"},
               {"persons", {{{"id", 7}, {"name", {"x"}}, {"token", "t7"}, {"status", "2"}}, "junk", {{"name", "no id"}}}},
               {"groups", {{{"groupId", "g"}, {"participantIds", "p"}, {"messages", {{{"msgId", "m"}, {"msgType", "2"}}}}}}},
               {"orgs", 5}};
  ASSERT_TRUE(platform::Data::fromString(*platform::json::write(odd)).writeToFileAtomically(path));
  auto server = FakeImServer::fromDataSetFile(path);
  ASSERT_TRUE(server);
  Value data = server->dataSet();
  ASSERT_EQ(data["persons"].size(), 1u);
  // Values are converted where possible: the id 7 becomes the text "7", the array becomes its JSON
  // text, and the status "2" becomes 2.
  EXPECT_EQ(data["persons"][0]["id"], "7");
  EXPECT_EQ(data["persons"][0]["name"], "[\"x\"]");
  EXPECT_EQ(data["persons"][0]["status"], 2);
  EXPECT_EQ(data["groups"][0]["participantIds"], Value::array());
  EXPECT_EQ(data["groups"][0]["messages"][0]["msgType"], 2);
  EXPECT_TRUE(data["orgs"].empty());
  // The token is looked up by the converted id, so the text "7" finds the person whose id was a
  // number.
  EXPECT_EQ(server->tokenOf("7"), "t7");

  // Broken syntax is treated differently from a wrong shape: no server is made at all, just as for
  // a missing file.
  ASSERT_TRUE(platform::Data::fromString("[1,2").writeToFileAtomically(path));
  EXPECT_FALSE(FakeImServer::fromDataSetFile(path));
  EXPECT_FALSE(FakeImServer::fromDataSetFile(appHome() + "/missing.json"));
}

TEST_F(FakeImDataSetTest, TheDefaultDataSetHasACompanyADozenPersonsAndConversations) {
  // The data set can be read without starting the server.
  FakeImServer server;
  Value data = server.dataSet();
  EXPECT_FALSE(data["company"]["name"].get<std::string>().empty());
  EXPECT_EQ(data["persons"].size(), 12u);
  EXPECT_GE(data["groups"].size(), 3u);
  for (const Value& g : data["groups"]) EXPECT_FALSE(g["messages"].empty());
}

}  // namespace

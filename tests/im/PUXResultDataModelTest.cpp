/*
 * Covers the common answer envelope: recognising it, then reading it. The first test needs only
 * the presence of four keys, the second checks which values are applied and which defaults remain.
 * Reading does not depend on recognition, since initWithDictionary also accepts input that is no
 * envelope and then reports a failure.
 */
#include "lorvist_common/net/PUXResultDataModel.h"

#include "platform/core/Json.h"

#include <gtest/gtest.h>

using platform::Value;

namespace {
Value resultDataModelTestParsed(const char* text) { return platform::json::parse(text).value(); }
}  // namespace

TEST(PUXResultDataModel, OnlyADictionaryWithAllFourKeysIsAnEnvelope) {
  const struct {
    const char* json;
    // Presence of the keys decides, not their values: four nulls pass and an extra key does no
    // harm, but one missing key or a surrounding array fails.
    bool envelope;
  } cases[] = {
      {R"({"success":true,"error":null,"errorCode":0,"data":{}})", true},
      {R"({"success":null,"error":null,"errorCode":null,"data":null})", true},
      {R"({"success":true,"error":"","errorCode":0,"data":5,"extra":1})", true},
      {R"({"success":true,"data":[]})", false},
      {R"({"success":true,"error":"","errorCode":0})", false},
      {R"([{"success":true,"error":"","errorCode":0,"data":1}])", false},
      {R"("text")", false},
      {"null", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    EXPECT_EQ(PUXResultDataModel::isPUXResultDataModelClass(resultDataModelTestParsed(c.json)), c.envelope);
  }
}

TEST(PUXResultDataModel, AppliesPresentValuesAndKeepsDefaultsForTheRest) {
  const struct {
    const char* json;
    // The number 1 and the text "true" count as success; an array leaves the default, false.
    bool success;
    std::string error;
    // Text is converted, even with a leading blank: " 7" gives 7. The default is 1, so unreadable
    // input cannot pass for code 0.
    int errorCode;
    // Any kind is passed through unchanged, so callers must check it themselves. Null gives an
    // empty Value.
    Value data;
  } cases[] = {
      // The null error is not applied: callers read it only when success is NO.
      {R"({"success":true,"error":null,"errorCode":0,"data":{"a":1}})", true, "未知错误", 0, Value::object({{"a", 1}})},
      {R"({"success":false,"error":"账号不存在","errorCode":"2","data":null})", false, "账号不存在", 2, Value()},
      {R"({"success":1,"error":"","errorCode":0,"data":5})", true, "", 0, Value(5)},
      {R"({"success":"true","error":"x","errorCode":" 7","data":"d"})", true, "x", 7, Value("d")},
      // Wrong kinds keep the defaults.
      {R"({"success":[1],"error":3,"errorCode":"abc","data":null})", false, "未知错误", 1, Value()},
      {"[]", false, "未知错误", 1, Value()},
      {R"("text")", false, "未知错误", 1, Value()},
      {"null", false, "未知错误", 1, Value()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    auto result = PUXResultDataModel::initWithDictionary(resultDataModelTestParsed(c.json));
    EXPECT_EQ(result->success(), c.success);
    EXPECT_EQ(result->error(), c.error);
    EXPECT_EQ(result->errorCode(), c.errorCode);
    EXPECT_EQ(result->data(), c.data);
    // Reading an answer leaves this field null, even when "data" holds a dictionary.
    EXPECT_TRUE(result->dictJSON().is_null());
  }
}

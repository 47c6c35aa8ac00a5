/*
 * Builds menu and update records from literal JSON and compares their getters with the expected
 * values. The same path is followed throughout: text is parsed to a Value, initWithDictionary
 * makes the record, and nested parts are then reached through it. Well-formed input comes first in
 * a test, followed by nulls and wrong kinds, which must end in defaults and not in failures.
 */
#include "lorvist_common/net/JXmenuModel.h"
#include "lorvist_common/net/NeedUpdateDataModel.h"
#include "platform/core/Json.h"

#include <gtest/gtest.h>

using platform::Value;

namespace {
// Unwraps the parse result unchecked, so a literal passed in has to be valid JSON.
Value menuRecordsTestParsed(const char* text) { return platform::json::parse(text).value(); }
}  // namespace

TEST(JXmenuModel, ReadsItemsAndSubItems) {
  auto item = JXmenuModel::initWithDictionary(menuRecordsTestParsed(R"({"name":"服务","id":"7","key":"k1","type":"click",
    "url":"http://x","appid":"a","ios":"app://","sub":[{"name":"s","id":"8","url":"http://y#z","appid":"b"}]})"));
  EXPECT_EQ(item->key(), "k1");
  EXPECT_EQ(item->ID(), "7");
  EXPECT_EQ(item->appId(), "a");
  ASSERT_TRUE(item->sub().is_array());
  // The menu keeps its sub-items as raw JSON, so the caller turns an element into a model itself.
  auto sub = JXMenuEachModel::initWithDictionary(item->sub()[0]);
  EXPECT_EQ(sub->ID(), "8");
  EXPECT_EQ(sub->appId(), "b");
  EXPECT_EQ(sub->type(), "");

  auto empty = JXmenuModel::initWithDictionary(menuRecordsTestParsed(R"({"name":null,"sub":{"a":1},"key":5})"));
  EXPECT_FALSE(empty->name().has_value());
  EXPECT_FALSE(empty->key().has_value());
  // An object under "sub" is not kept as a list of one; the getter answers null.
  EXPECT_TRUE(empty->sub().is_null());
}

TEST(NeedUpdateDataModel, PublicAccountPart) {
  auto answer = NeedUpdateDataModel::initWithDictionary(menuRecordsTestParsed(R"({"flag":true,"pubAccount":{"flag":"1",
    "unreadTotal":4,"list":[{"publicId":"JX-1","flag":1,"unreadCount":"3"},{"publicId":"JX-2"}]}})"));
  EXPECT_TRUE(answer->flag());
  ASSERT_NE(answer->pubAccount(), nullptr);
  EXPECT_TRUE(answer->pubAccount()->flag());
  EXPECT_EQ(answer->pubAccount()->unreadTotal(), 4);
  ASSERT_EQ(answer->pubAccount()->list().size(), 2u);
  EXPECT_EQ(answer->pubAccount()->list()[0]->unreadCount(), 3);
  EXPECT_FALSE(answer->pubAccount()->list()[1]->flag());

  // Text in place of the part still gives a record, filled with defaults. A JSON null gives no
  // record at all, so callers must test the pointer.
  auto oddPub = NeedUpdateDataModel::initWithDictionary(menuRecordsTestParsed(R"({"pubAccount":"text"})"));
  ASSERT_NE(oddPub->pubAccount(), nullptr);
  EXPECT_FALSE(oddPub->pubAccount()->flag());
  EXPECT_TRUE(PubAccountList::initWithDictionary(menuRecordsTestParsed(R"({"list":{"publicId":"x"}})"))->list().empty());
  EXPECT_EQ(NeedUpdateDataModel::initWithDictionary(menuRecordsTestParsed(R"({"pubAccount":null})"))->pubAccount(), nullptr);
}

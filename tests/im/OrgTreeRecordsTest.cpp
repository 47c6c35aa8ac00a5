/*
 * Checks organization tree nodes built from JSON: how root and leaf are decided, and how nested
 * children and persons are read. One initWithDictionary call on the top node builds the levels
 * below it, which the tests then reach through optional lists. A table of small inputs covers the
 * decisions, and one larger tree covers order and conversions.
 */
#include "lorvist_common/net/JXOrgTreeDataModel.h"
#include "platform/core/Json.h"

#include <gtest/gtest.h>

using platform::Value;

namespace {
Value orgTreeRecordsTestParsed(const char* text) { return platform::json::parse(text).value(); }
}  // namespace

TEST(JXOrgTreeDataModel, RootAndLeafRules) {
  const struct {
    const char* json;
    // A root has neither an id nor a parent id. Values of the wrong kind count as empty, so an id
    // of 5 with an array as parent still gives a root.
    bool root;
    bool leaf;
    // Tells an absent list from an empty one: [] has a value and is still a leaf, while null or a
    // lone object gives no list.
    bool hasChildren;
  } cases[] = {
      {R"({})", true, true, false},
      {R"({"id":"","parentId":""})", true, true, false},
      {R"({"id":"o1"})", false, true, false},
      {R"({"id":"","parentId":"p"})", false, true, false},
      {R"({"id":"o1","children":[]})", false, true, true},
      {R"({"id":"o1","children":{"id":"c"}})", false, true, false},
      {R"({"id":"o1","children":[{"id":"c1"},7]})", false, false, true},
      {R"({"id":5,"parentId":[],"children":null})", true, true, false},
      {R"([{"id":"o1"}])", true, true, false},
      {"null", true, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    auto node = JXOrgTreeDataModel::initWithDictionary(orgTreeRecordsTestParsed(c.json));
    EXPECT_EQ(node->isRootOrganization(), c.root);
    EXPECT_EQ(node->isLeafOrganization(), c.leaf);
    EXPECT_EQ(node->children().has_value(), c.hasChildren);
  }
}

TEST(JXOrgTreeDataModel, ChildrenAndPersonsKeepTheirOrder) {
  auto node = JXOrgTreeDataModel::initWithDictionary(orgTreeRecordsTestParsed(R"({"id":"o1","name":"研发部","parentId":"root",
    "children":[{"id":"c1","name":"一组","personCount":12},{"id":"c2","personCount":"12"},{"personCount":[1]},3],
    "personlist":[{"id":"p1"},{"id":"JX-2","status":8,"menu":[]},{"id":"p3","status":2,"note":"n"}]})"));
  EXPECT_EQ(node->orgName(), "研发部");
  ASSERT_TRUE(node->children().has_value());
  ASSERT_EQ(node->children()->size(), 4u);
  // A count given as the number 12 and one given as the text "12" both end up as text; an array
  // gives an empty string.
  EXPECT_EQ((*node->children())[0]->personCount(), "12");
  EXPECT_EQ((*node->children())[1]->personCount(), "12");
  EXPECT_EQ((*node->children())[2]->personCount(), "");
  // The bare 3 becomes an empty node, so the four entries keep their positions.
  EXPECT_EQ((*node->children())[3]->orgId(), "");
  ASSERT_TRUE(node->personIds().has_value());
  ASSERT_EQ(node->personIds()->size(), 3u);
  EXPECT_EQ((*node->personIds())[0]->personId(), "p1");
  // Status 8 makes the person keep its menu, stored as text. The next one has status 2, so its
  // note is dropped.
  EXPECT_EQ((*node->personIds())[1]->menu(), "[]");
  EXPECT_FALSE((*node->personIds())[2]->note().has_value());
}

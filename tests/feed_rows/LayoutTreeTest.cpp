// The layouter trees of statuses: which nodes a status gets, where they
// sit, and that a record keeps its first tree.
#include "FeedRowsFixture.h"

#include "dazarur_common/Classes/Model/V2/QZCompositeImageSource.h"
#include "feed/layout/QZLayouter.h"
#include "feed/layout/QZStatusLayouter.h"

#include <typeindex>
#include <typeinfo>

namespace feed_rows {
namespace {

class LayoutTreeTest : public PlatformTest {};

// The width handed to the trees. A node inset by 10 on both sides is then 284 wide, written as
// kWidth - 20 below.
constexpr double kWidth = 304;

// Names the direct children of a node in their order, without going deeper. A type that is not in
// the table comes out as "?", so a new kind of node makes a comparison fail instead of dropping
// out of the list.
std::vector<std::string> layoutTreeKinds(const QZLayouter& node) {
  static const std::vector<std::pair<std::type_index, const char*>> kNames = {
      {typeid(QZStatusHeaderLayouter), "QZStatusHeaderLayouter"},
      {typeid(QZGroupFlagLayouter), "QZGroupFlagLayouter"},
      {typeid(QZStatusCoreTextLayouter), "QZStatusCoreTextLayouter"},
      {typeid(QZVoteLayouter), "QZVoteLayouter"},
      {typeid(QZExtendStatusLayouter), "QZExtendStatusLayouter"},
      {typeid(QZStatusThumbnailsLayouter), "QZStatusThumbnailsLayouter"},
      {typeid(QZStatusDocumentLayouter), "QZStatusDocumentLayouter"},
      {typeid(QZLocationLayouter), "QZLocationLayouter"},
      {typeid(QZSubStatusLayouter), "QZSubStatusLayouter"},
      {typeid(QZFooterLayoutr), "QZFooterLayoutr"},
  };
  std::vector<std::string> kinds;
  for (const auto& child : node.subLayouters()) {
    // Takes the type of the object itself, not of the pointer. The match is exact, so a class
    // derived from a listed one would also come out as "?".
    const std::type_index type = typeid(*child);
    std::string name = "?";
    for (const auto& [t, n] : kNames)
      if (t == type) name = n;
    kinds.push_back(name);
  }
  return kinds;
}

TEST_F(LayoutTreeTest, APlainStatusIsHeaderTextAndFooterAtTheWorkedPositions) {
  auto s = parseStatus(statusJson("s1", "今天的发布会很成功"));
  auto root = QZStatusLayouter::statusLayouterConstrainedWidth(s, kWidth);
  ASSERT_TRUE(root);
  ASSERT_EQ(root->subLayouters().size(), 3u);
  const double h = limitedTextHeight("今天的发布会很成功", kWidth - 20, 16);
  // Guards the sums below: with a height of 0 they would hold even if the text took no room.
  ASSERT_GT(h, 0);
  // The header's 44, a gap of 4, the text's h and the footer's 37 add up to the root's 85 + h.
  EXPECT_TRUE(sameRect(root->subLayouters()[0]->frame(), {0, 0, kWidth, 44}));
  EXPECT_TRUE(sameRect(root->subLayouters()[1]->frame(), {10, 48, kWidth - 20, h}));
  EXPECT_TRUE(sameRect(root->subLayouters()[2]->frame(), {0, 48 + h, kWidth, 37}));
  EXPECT_TRUE(sameRect(root->frame(), {8, 10, kWidth, 85 + h}));
  // The record keeps the tree; the tree does not keep the record.
  EXPECT_EQ(QZStatusLayouter::storedLayouter(*s), root);
  EXPECT_EQ(root->data(), s);
  // The status holds its tree, so a strong pointer back from the tree would close a cycle, and
  // neither weak pointer would expire after the test lets go of its own two.
  std::weak_ptr<QZStatus> weak = s;
  std::weak_ptr<QZLayouter> weakRoot = root;
  root.reset();
  s.reset();
  EXPECT_TRUE(weak.expired());
  EXPECT_TRUE(weakRoot.expired());
}

TEST_F(LayoutTreeTest, AForwardAddsTheForwardedBoxAndMovesTheFooterDown) {
  Value json = statusJson("s2", "转发一下");
  Value inner = statusJson("s1", "原文内容");
  inner["retweeted_status"] = statusJson("s0", "更早的原文");  // only one level shows
  json["retweeted_status"] = inner;
  // The parsed status is a temporary and is gone after this statement. Only root keeps the tree
  // alive from here on, so the test reads nodes and frames but not data().
  auto root = QZStatusLayouter::statusLayouterConstrainedWidth(parseStatus(json), kWidth);
  ASSERT_EQ(root->subLayouters().size(), 4u);
  const double h = limitedTextHeight("转发一下", kWidth - 20, 16);
  // The forwarded text is measured with its author's name in front, and at 264: the box is 284
  // wide and insets its text by 10 on both sides.
  const double f = limitedTextHeight("张伟: 原文内容", kWidth - 40, 15);
  const auto& box = root->subLayouters()[2];
  // The box has 10 above its text and nothing below, hence 10 + f. The footer follows 10 after the
  // box, at 48 + h + 10 + f + 10.
  EXPECT_TRUE(sameRect(box->frame(), {10, 48 + h, kWidth - 20, 10 + f}));
  ASSERT_EQ(box->subLayouters().size(), 1u);
  EXPECT_TRUE(sameRect(box->subLayouters()[0]->frame(), {10, 10, kWidth - 40, f}));
  EXPECT_TRUE(sameRect(root->subLayouters()[3]->frame(), {0, 48 + h + f + 20, kWidth, 37}));
}

TEST_F(LayoutTreeTest, WhichNodesAStatusGets) {
  struct Case {
    const char* what;
    std::function<void(Value&)> change;
    std::vector<std::string> kinds;
  };
  // Each change is made to the same plain status, so every node besides header, text and footer
  // comes from that change. The expected lists fix the order of the nodes as well as their
  // presence.
  const std::vector<Case> cases = {
      {"a group status from a timeline gets the flag", [](Value& j) { j["group_id"] = "g1"; j["group_Name"] = "移动开发部"; },
       {"QZStatusHeaderLayouter", "QZGroupFlagLayouter", "QZStatusCoreTextLayouter", "QZFooterLayoutr"}},
      {"a vote", [](Value& j) { j["msgExtra"] = {{"type", "vote"}, {"refId", "v1"}}; },
       {"QZStatusHeaderLayouter", "QZStatusCoreTextLayouter", "QZVoteLayouter", "QZFooterLayoutr"}},
      {"pictures, documents and a place",
       [](Value& j) {
         j["pictures"] = picturesJson(4);
         j["attachment"] = attachmentsJson({"a.pdf", "b.doc"});
         j["address"] = "上海";
       },
       {"QZStatusHeaderLayouter", "QZStatusCoreTextLayouter", "QZStatusThumbnailsLayouter", "QZStatusDocumentLayouter",
        "QZLocationLayouter", "QZFooterLayoutr"}},
      {"a video: its cover and no documents",
       [](Value& j) {
         j["pictures"] = picturesJson(1);
         // The attachment is still in the data, yet it gives no document node, because it makes
         // the status a video.
         j["attachment"] = attachmentsJson({"clip.mp4"});
       },
       {"QZStatusHeaderLayouter", "QZStatusCoreTextLayouter", "QZStatusThumbnailsLayouter", "QZFooterLayoutr"}},
      {"shared content",
       [](Value& j) {
         j["msgExtra"] = {{"type", "connector"}, {"properties", {{"content", "一篇文章"}, {"senderName", "王"}}}};
       },
       {"QZStatusHeaderLayouter", "QZStatusCoreTextLayouter", "QZExtendStatusLayouter", "QZFooterLayoutr"}},
  };
  for (const auto& c : cases) {
    Value json = statusJson("s", "文字");
    c.change(json);
    auto root = QZStatusLayouter::statusLayouterConstrainedWidth(parseStatus(json), kWidth);
    EXPECT_EQ(layoutTreeKinds(*root), c.kinds) << c.what;
  }
}

TEST_F(LayoutTreeTest, TheGroupFlagIsNameWidePlus72And26High) {
  Value json = statusJson("s1", "组里的动态");
  json["group_id"] = "g1";
  json["group_Name"] = "移动开发部";
  auto root = QZStatusLayouter::statusLayouterConstrainedWidth(parseStatus(json), kWidth);
  auto flag = root->subLayouters()[1];
  EXPECT_EQ(flag->frame().height(), 26);
  // Only the bounds are checked: the name has some width of its own, so the flag must be wider
  // than the fixed 72.
  EXPECT_GT(flag->frame().width(), 72);
  EXPECT_LE(flag->frame().width(), kWidth - 20);
  // A name far too long for the row shows the upper limit: the flag stops at 284, the width of the
  // text, and does not grow to a second line.
  json["group_Name"] = std::string(400, 'x');
  auto wide = QZStatusLayouter::statusLayouterConstrainedWidth(parseStatus(json), kWidth)->subLayouters()[1];
  EXPECT_EQ(wide->frame().height(), 26);
  EXPECT_LE(wide->frame().width(), kWidth - 20);
  // The same status as a group's own status has none.
  auto group = parseGroupStatus(json);
  // Checked first, since the missing flag means nothing unless the status really was read as a
  // group's own.
  ASSERT_TRUE(group && group->isGroup());
  auto own = QZStatusLayouter::statusLayouterConstrainedWidth(group, kWidth);
  EXPECT_EQ(layoutTreeKinds(*own),
            (std::vector<std::string>{"QZStatusHeaderLayouter", "QZStatusCoreTextLayouter", "QZFooterLayoutr"}));
}

TEST_F(LayoutTreeTest, AnEmptyExtendNodeIsOnlyItsBottomInset) {
  Value json = statusJson("s1", "文字");
  json["msgExtra"] = {{"type", "connector"}, {"properties", Value::object()}};
  auto s = parseStatus(json);
  ASSERT_TRUE(s->extendStatus);
  // The extend part exists even with empty properties. Its content is cleared by hand, which
  // leaves the node nothing to show.
  s->extendStatus->content.reset();
  auto root = QZStatusLayouter::statusLayouterConstrainedWidth(s, kWidth);
  auto extend = root->subLayouters()[2];
  EXPECT_TRUE(extend->subLayouters().empty());
  EXPECT_EQ(extend->frame().height(), 0);
  // In a plain status the footer starts right at the bottom of the text, so the 10 between them
  // here is all that the empty node adds.
  EXPECT_TRUE(sameRect(root->subLayouters()[3]->frame(),
                       {0, root->subLayouters()[1]->frame().maxY() + 10, kWidth, 37}));
}

TEST_F(LayoutTreeTest, TextsStopAtSixLinesAndASecondCallKeepsTheFirstTree) {
  // Seven lines is just over the limit and twelve well over it, so both must be cut to the same
  // height.
  std::string seven, twelve;
  for (int i = 0; i < 7; ++i) seven += "第一行文字\n";
  for (int i = 0; i < 12; ++i) twelve += "第一行文字\n";
  auto a = QZStatusLayouter::statusLayouterConstrainedWidth(parseStatus(statusJson("a", seven)), kWidth);
  auto s = parseStatus(statusJson("b", twelve));
  auto b = QZStatusLayouter::statusLayouterConstrainedWidth(s, kWidth);
  EXPECT_EQ(a->subLayouters()[1]->frame().height(), b->subLayouters()[1]->frame().height());
  auto one = QZStatusLayouter::statusLayouterConstrainedWidth(parseStatus(statusJson("c", "第一行文字")), kWidth);
  // Equal heights alone would also hold for a lower limit. Being taller than five single lines
  // rules that out.
  EXPECT_GT(b->subLayouters()[1]->frame().height(), 5 * one->subLayouters()[1]->frame().height());
  // The status already holds a tree, so the new width of 100 is ignored and the tree made for 304
  // comes back.
  auto again = QZStatusLayouter::statusLayouterConstrainedWidth(s, 100);
  EXPECT_EQ(again, b);
  EXPECT_EQ(again->constrainedWidth(), kWidth);
}

TEST_F(LayoutTreeTest, AVideoReservesOneSquareOf100) {
  Value json = statusJson("v", "视频");
  json["pictures"] = picturesJson(1);
  json["attachment"] = attachmentsJson({"clip.mp4"}, 512000);
  auto s = parseStatus(json);
  ASSERT_TRUE(s->hasVideo());
  auto root = QZStatusLayouter::statusLayouterConstrainedWidth(s, kWidth);
  auto pictures = std::dynamic_pointer_cast<QZStatusThumbnailsLayouter>(root->subLayouters()[2]);
  ASSERT_TRUE(pictures);
  // The cover starts right at the bottom of the text and takes 100 by 100, the same room as a
  // single picture.
  EXPECT_TRUE(sameRect(pictures->frame(), {10, root->subLayouters()[1]->frame().maxY(), 100, 100}));
  // The player reads what to play from the picture source.
  EXPECT_TRUE(pictures->imageSource()->propertyForKey("attachments").is_array());
  // The source carries the id of its status, here "v".
  EXPECT_EQ(pictures->imageSource()->propertyForKey("dataId"), Value("v"));
}

TEST_F(LayoutTreeTest, GenericNodeRules) {
  auto root = QZLayouter::init();
  // The insets are read as top, left, bottom, right: 5 from the top becomes y and 7 from the left
  // becomes x.
  root->setEdgeInsets({5, 7, 0, 0});
  EXPECT_TRUE(sameRect(root->frame(), {7, 5, 0, 0}));  // no children, no size
  // A node refuses itself as a child; otherwise it would own itself and a walk down the tree would
  // never end.
  root->addSubLayouter(root);
  EXPECT_TRUE(root->subLayouters().empty());
  auto parent = QZLayouter::init();
  // Set before the children are added, because they derive their own width from it.
  parent->setConstrainedWidth(200);
  parent->setEdgeInsets({0, 30, 0, 30});  // never narrows its own children twice
  auto first = std::make_shared<QZLocationLayouter>(), second = std::make_shared<QZLocationLayouter>();
  parent->addSubLayouter(first);
  parent->addSubLayouter(second);
  // 200 less the child's own 10 on both sides. If the parent's insets of 30 counted too, only 120
  // would be left.
  EXPECT_EQ(first->constrainedWidth(), 180);
  EXPECT_TRUE(sameRect(first->frame(), {10, 0, 180, 26}));
  // The first node takes 26 plus 10 below it, so the second starts at 36. Two such steps give the
  // parent's height of 72.
  EXPECT_TRUE(sameRect(second->frame(), {10, 36, 180, 26}));
  EXPECT_EQ(second->preLayouter(), first);
  EXPECT_EQ(first->preLayouter(), nullptr);
  EXPECT_EQ(parent->bounds().height(), 72);
  auto unset = QZLayouter::init();
  auto child = QZLayouter::init();
  unset->addSubLayouter(child);
  EXPECT_EQ(unset->constrainedWidth(), 0);
  EXPECT_EQ(child->constrainedWidth(), 0);  // derived from a width never set
}

TEST_F(LayoutTreeTest, ALongTextIsMeasuredFromTheStartSixLinesCanShow) {
  const std::string x2000(2000, 'x');
  std::string han2000, han2001;
  for (int i = 0; i < 2000; ++i) han2000 += "中";
  han2001 = han2000 + "中";
  // The limit is 2000 characters, not bytes: the 2000 Chinese characters take three bytes each in
  // UTF-8 and still come back whole. One character more of either kind is dropped, and never in
  // part.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", ""}, {"短", "短"}, {x2000, x2000}, {x2000 + "y", x2000}, {han2001, han2000}, {x2000 + "中", x2000}};
  for (const auto& [text, shown] : cases)
    EXPECT_EQ(QZLimitedCoreTextLayouter::shownPart(text), shown) << text.size();
  // Measuring only the first 2000 letters must not change the result, so the text of 60000 and the
  // one already cut have to give the same height.
  auto longOne = parseStatus(statusJson("l1", std::string(60000, 'x')));
  auto cut = parseStatus(statusJson("l2", x2000));
  const double w = 304;
  EXPECT_DOUBLE_EQ(QZStatusLayouter::statusLayouterConstrainedWidth(longOne, w)->bounds().height(),
                   QZStatusLayouter::statusLayouterConstrainedWidth(cut, w)->bounds().height());
}

}  // namespace
}  // namespace feed_rows

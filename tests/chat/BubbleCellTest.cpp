// The message cell: where it places the bubble, the avatar, the header and
// the state marks for each kind of message, and the bubble subviews.
#include "chat/ChatFixture.h"

#include "lorvist/Controller/Chat/BubbleTitleLabel.h"
#include "lorvist/Controller/Chat/BubbleVoiceView.h"
#include "lorvist/Controller/Chat/JXNewsImage.h"
#include "platform/ui/Image.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/Snapshot.h"

#include <algorithm>
#include <filesystem>

#include <gtest/gtest.h>

namespace chat {
namespace {

using platform::ui::Rect;
using platform::ui::Size;

// Builds one message cell at a time and lets the tests read its frames, hidden flags and texts. A
// message dictionary becomes a record, the chat screen turns the record into a row with its
// height, and a cell 320 wide is given that row. Tests that change the record or the row
// afterwards call setupInternalData to have the cell read it again, or setDataInternal to give it
// another row. The last screen made stays in a member, so a test can build further rows in the
// same conversation.
class BubbleCellTest : public ChatTest {
 protected:
  // The base fixture is set up first. The manual clock then makes time pass only where a test
  // calls advance, so the voice animation can be checked step by step.
  void SetUp() override {
    ChatTest::SetUp();
    useManualClock();
  }
  // A cell laid out for one message of a conversation of `type`.
  std::shared_ptr<BubbleTableViewCell> cellFor(const Value& message, int type = GroupDataModel::kMultiPerson,
                                               bool withHeader = false) {
    // Each call replaces the screen, so a later screen->buildRows in a test works on the
    // conversation of the cell made last. Sent messages in these tests come from p01, received
    // ones from others such as p02.
    screen = JXChatViewController::initWithGroupPubAccountMode(group("g1", "研发部", type, {"p02", "p03"}), nullptr, 1);
    auto built = screen->buildRows({RecordDataModel::initWithDictionary(message)});
    EXPECT_EQ(built.rows.size(), 1u);
    auto row = built.rows.front();
    if (!withHeader) {
      // The header takes 35 of the row's height. This must come before the reset below, since it
      // looks at row->header to tell whether there is any height to take off; a row built without
      // a header keeps its height.
      if (row->header) row->cellHeight -= 35;
      row->header.reset();
    }
    return cellShowing(row);
  }
  std::shared_ptr<BubbleTableViewCell> cellShowing(const std::shared_ptr<BubbleDataInternal>& row) {
    // The identifier here holds the message id, so each message gets its own. The identifier the
    // cell class itself gives, reuseIdentifierForRecord, can be the same for two messages, as the
    // reuse test checks.
    auto cell = BubbleTableViewCell::initWithStyleReuseIdentifier(platform::ui::TableViewCellStyle::Default,
                                                                   "tblBubbleCell_" + row->record->msgId());
    cell->setChatViewController(screen);
    // The width of 320 is what the right-hand positions in the tests are counted from. It is set
    // before the data because the tests read frames straight after this helper returns, mostly
    // with no layout pass between.
    cell->setFrame({0, 0, 320, row->cellHeight});
    cell->setDataInternal(row);
    return cell;
  }
  std::shared_ptr<JXChatViewController> screen;
};

TEST_F(BubbleCellTest, ReceivedAndSentBubblesStandBesideTheirAvatars) {
  Value received = chatMessage("r", "p02", 0, 3, "[语音]");
  auto cell = cellFor(received, GroupDataModel::kOneToOne);
  // The avatar is 39 wide from x 10 and so ends at 49; the bubble begins 3 further on, at 52.
  EXPECT_EQ(cell->headerView()->frame(), (Rect{10, 10, 39, 39}));
  EXPECT_DOUBLE_EQ(cell->bubbleImage()->frame().origin.x, 52);
  EXPECT_DOUBLE_EQ(cell->bubbleImage()->frame().origin.y, 10);

  Value sent = chatMessage("s", "p01", 0, 3, "[语音]");
  cell = cellFor(sent, GroupDataModel::kOneToOne);
  // The mirror of the received side: 320 - 10 - 39 = 271 for the avatar, and the bubble's right
  // edge 3 before it, at 268. The right edge is checked rather than x, so the test need not know
  // the bubble's width.
  EXPECT_DOUBLE_EQ(cell->headerView()->frame().origin.x, 320 - 49);
  const Rect b = cell->bubbleImage()->frame();
  EXPECT_DOUBLE_EQ(b.origin.x + b.size.width, 320 - 49 - 3);
  // A header moves everything down to 46.
  cell = cellFor(sent, GroupDataModel::kOneToOne, true);
  EXPECT_DOUBLE_EQ(cell->bubbleImage()->frame().origin.y, 46);
  EXPECT_FALSE(cell->headerLabel()->isHidden());
}

TEST_F(BubbleCellTest, SendStateAndVoiceMarksFollowTheRecord) {
  // Each line gives three record values and the marks they lead to. Request state 1 shows the
  // spinner and 2 the failure button; play type 1 shows the failure button even at request state
  // 0. Status 0 shows the red dot, but not on p01's voice. The sender comes last so that lines
  // about p02 can leave it out.
  struct Case {
    int requestState, status, playType;
    bool spinner, failed, dot;
    const char* from = "p02";
  } cases[] = {{1, 1, 0, true, false, false}, {2, 1, 0, false, true, false}, {0, 1, 0, false, false, false},
               {0, 0, 0, false, false, true}, {0, 1, 1, false, true, false},
               // The user's own voice as the poll brings it back, unread.
               {0, 0, 0, false, false, false, "p01"}};
  for (const auto& c : cases) {
    Value m = chatMessage("v", c.from, 0, 3, "[语音]");
    m["status"] = c.status;
    auto cell = cellFor(m);
    cell->dataInternal()->record->setMsgRequestState(c.requestState);
    cell->dataInternal()->record->setMsgPlayType(c.playType);
    // The cell was already set up from the record as built, so it has to be set up again to show
    // the request state and play type written just above. The status needs no such step, being in
    // the message before the record is made.
    cell->setupInternalData();
    EXPECT_EQ(!cell->activityIndicatorView()->isHidden(), c.spinner) << c.requestState;
    EXPECT_EQ(!cell->sendFailueButton()->isHidden(), c.failed) << c.requestState;
    EXPECT_EQ(!cell->redDotImageView()->isHidden(), c.dot) << c.status << " from " << c.from;
    // The marks stand beside the voice view and never replace it: it stays visible in every case
    // of the table.
    EXPECT_FALSE(cell->voiceView()->isHidden());
  }
}

TEST_F(BubbleCellTest, SourceLineAndTypeOneAndNine) {
  auto cell = cellFor(chatMessage("t", "p02", 0, 2, "分享", {{"appName", "轻应用"}}));
  EXPECT_FALSE(cell->shareSourceAppLabel()->isHidden());
  EXPECT_EQ(cell->shareSourceAppLabel()->text(), "来自:  轻应用");
  // For a text an empty application name hides the whole source line. A link differs: it keeps the
  // label visible with an empty text.
  cell = cellFor(chatMessage("t", "p02", 0, 2, "分享", {{"appName", ""}}));
  EXPECT_TRUE(cell->shareSourceAppLabel()->isHidden());
  // Type 9 is an empty bubble with an avatar, type 1 one without.
  cell = cellFor(chatMessage("e", "p02", 0, 9, "事件"));
  EXPECT_FALSE(cell->headerView()->isHidden());
  // The message does carry a text, yet the label stays hidden: the type decides this, not the
  // content.
  EXPECT_TRUE(cell->textContentLabel()->isHidden());
  cell = cellFor(chatMessage("o", "p02", 0, 1, "旧"));
  EXPECT_TRUE(cell->headerView()->isHidden());
}

// A text is laid out once for its row's height; its cell shows that layout,
// time keywords (links the measure need not know of) and all, and lays out
// no text of its own again.
TEST_F(BubbleCellTest, ATextCellDrawsTheLayoutItsRowWasMeasuredWith) {
  // cellFor is not used here because the row must exist before the cell does: the counter of
  // laid-out bytes is read between the two.
  screen = JXChatViewController::initWithGroupPubAccountMode(group("g1", "研发部", GroupDataModel::kOneToOne, {"p02"}),
                                                             nullptr, 1);
  // Both texts begin with time words that become links. The second also has a run of 90 letters
  // without a space, which gives the layout a long stretch with no word break.
  const std::string texts[] = {"明天上午见 7d1c", std::string("下午开会，") + std::string(90, 'x') + " 请准时参加 7d1c"};
  for (const std::string& text : texts) {
    auto row = screen->buildRows({RecordDataModel::initWithDictionary(chatMessage("k", "p02", 0, 2, text))}).rows.front();
    row->header.reset();
    // The counter belongs to the TextLayout class and not to one view, so only a difference means
    // anything. Reading it after buildRows leaves out the work of measuring the row.
    const uint64_t before = platform::ui::TextLayout::bytesLaidOut();
    auto cell = cellShowing(row);
    // The layout pass lies inside the measured stretch, so that text work put off until layout is
    // counted too.
    cell->layoutIfNeeded();
    // Proves that the label really shows a layout with links. Without this, a cell that drew no
    // text at all would pass the byte check below.
    ASSERT_FALSE(cell->textContentLabel()->contentView()->linkViews().empty()) << text;
    // The limit is the text's own size and not zero, which leaves room for short texts in other
    // labels. The first text is 20 bytes in UTF-8 (five Chinese characters of 3 bytes, a space and
    // four letters), so laying it out once more would already fail.
    EXPECT_LT(platform::ui::TextLayout::bytesLaidOut() - before, text.size()) << text;
  }
}

TEST_F(BubbleCellTest, AttachmentCardShowsOneButtonPerItemUpToTwo) {
  auto attach = [](int n) {
    Value list = Value::array();
    for (int i = 0; i < n; ++i) list.push_back({{"name", "项" + std::to_string(i)}});
    return Value{{"attach", list}};
  };
  auto one = cellFor(chatMessage("a", "p02", 0, 5, "请审批", attach(1)));
  EXPECT_FALSE(one->actionButton1()->isHidden());
  EXPECT_TRUE(one->actionButton2()->isHidden());
  EXPECT_EQ(one->actionButton1()->titleForState(0), std::optional<std::string>("项0"));
  // The card starts at 15, where a received voice bubble starts at 52, so it leaves no column for
  // an avatar on its left.
  EXPECT_DOUBLE_EQ(one->bubbleImage()->frame().origin.x, 15);
  auto two = cellFor(chatMessage("a", "p02", 0, 5, "请审批", attach(2)));
  EXPECT_FALSE(two->actionButton2()->isHidden());
  // The second button starts one point above the first one's bottom edge. With the first at y 100
  // and 40 high, the second would start at 139.
  EXPECT_DOUBLE_EQ(two->actionButton2()->frame().origin.y,
                   two->actionButton1()->frame().origin.y + two->actionButton1()->frame().size.height - 1);
  auto three = cellFor(chatMessage("a", "p02", 0, 5, "请审批", attach(3)));
  // With three items neither button is shown, rather than the first two; only the text of the card
  // remains.
  EXPECT_TRUE(three->actionButton1()->isHidden());
  EXPECT_TRUE(three->actionButton2()->isHidden());
  EXPECT_FALSE(three->contentLabel()->isHidden());
}

TEST_F(BubbleCellTest, LinksWithAndWithoutTitle) {
  auto titled = cellFor(chatMessage("l", "p02", 0, 7, "链接",
                                    {{"title", "季度回顾"}, {"content", "精彩内容"}, {"appName", ""}, {"webpageUrl", "http://x"}}));
  EXPECT_FALSE(titled->shareTitleLabel()->isHidden());
  EXPECT_EQ(titled->shareThumbImageView()->frame(), (Rect{12, 39, 55, 55}));
  EXPECT_EQ(titled->contentLabel()->numberOfLines(), 4);
  // Always a source line for a link, even without a name; without one it
  // reads nothing (no "来自:" before an empty place).
  EXPECT_FALSE(titled->shareSourceAppLabel()->isHidden());
  EXPECT_EQ(titled->shareSourceAppLabel()->text(), "");
  auto named = cellFor(chatMessage("l", "p02", 0, 7, "链接", {{"title", "季度回顾"}, {"content", "精彩内容"}, {"appName", "轻应用"}}));
  EXPECT_EQ(named->shareSourceAppLabel()->text(), "来自:  轻应用");
  // A title equal to the content is not shown twice. The title goes, the picture moves up and
  // shrinks from 55 to 48, and the content gets two lines instead of four. Its x of 68 is the
  // picture's 10 + 48 and a gap of 10.
  auto same = cellFor(chatMessage("l", "p02", 0, 7, "链接", {{"title", "规范"}, {"content", "规范"}}));
  EXPECT_TRUE(same->shareTitleLabel()->isHidden());
  EXPECT_EQ(same->shareThumbImageView()->frame(), (Rect{10, 10, 48, 48}));
  EXPECT_EQ(same->contentLabel()->numberOfLines(), 2);
  EXPECT_DOUBLE_EQ(same->contentLabel()->frame().origin.x, 68);
}

// An application card as the chooser sends it (no thumbnail address): its
// picture is the no-picture placeholder as the application ships it, which
// a user reads as a picture's place, not a blank box.
TEST_F(BubbleCellTest, AnApplicationCardShowsAPicturePlaceholder) {
  // PROJECT_SOURCE_DIR must be set in the environment, since a std::string cannot be made from the
  // null that getenv returns otherwise. Overwriting lets the test run again over a copy left in
  // the resources directory.
  std::filesystem::copy_file(std::string(std::getenv("PROJECT_SOURCE_DIR")) + "/app/resources/Cell_Thumbnail_Large@2x.png",
                             resourcesPath() + "/Cell_Thumbnail_Large@2x.png",
                             std::filesystem::copy_options::overwrite_existing);
  // Drops images already looked up by name, so that the card's lookup finds the file just copied
  // and not an earlier result for that name.
  platform::ui::Image::clearNamedCache();
  auto card = cellFor(chatMessage("a", "p02", 0, 7, "轻应用示例",
                                  {{"title", "轻应用示例"}, {"content", "打开轻应用示例看看"}, {"thumbData", ""},
                                   {"webpageUrl", "http://x/lightapp/10299.html"}, {"lightAppId", "10299"},
                                   {"pubAccId", "lightapp"}}));
  platform::ui::View::runLayoutPass();
  auto thumb = card->shareThumbImageView();
  // An assertion that ends the test, because the snapshot below has nothing to show without an
  // image.
  ASSERT_TRUE(thumb->image());
  auto shot = platform::ui::snapshotView(thumb, 1, false);
  ASSERT_TRUE(shot);
  // Over the card's white: the picture's own pixels, its clear corners left out.
  int farthest = 0;
  for (int y = 0; y < shot->pixelHeight(); ++y)
    for (int x = 0; x < shot->pixelWidth(); ++x) {
      uint8_t p[4];
      shot->rgbaAt(x, y, p);
      // Only nearly opaque pixels count. A clear pixel stored with colour 0 would measure 255 away
      // from white and let a blank picture pass.
      if (p[3] < 250) continue;
      // Keeps the largest distance of any colour channel from white. A pixel of 200, 120, 230
      // gives 55, 135 and 25, so 135, which passes the limit of 100; a pale grey of 240 gives only
      // 15.
      farthest = std::max({farthest, 255 - p[0], 255 - p[1], 255 - p[2]});
    }
  EXPECT_GT(farthest, 100) << "the card's picture is a blank pale box";
}

TEST_F(BubbleCellTest, PublicAccountHeadersStandLeftWithoutRules) {
  auto cell = cellFor(chatMessage("h", "JX-10001", 0, 2, "通知"), GroupDataModel::kNoTodo, true);
  EXPECT_EQ(cell->headerLabel()->frame(), (Rect{15, 2, 200, 24}));
  EXPECT_TRUE(cell->headerLabel()->bHideLines());
  EXPECT_TRUE(cell->headerLabel()->line1()->isHidden());
  cell = cellFor(chatMessage("h", "p02", 0, 2, "通知"), GroupDataModel::kMultiPerson, true);
  EXPECT_FALSE(cell->headerLabel()->bHideLines());
  const Rect f = cell->headerLabel()->frame();
  // An ordinary header is centred in the cell, at half of 320. The middle is compared with a small
  // tolerance because half of a width taken from the text need not be exact.
  EXPECT_NEAR(f.origin.x + f.size.width / 2, 160, 0.01);
  EXPECT_DOUBLE_EQ(f.size.height, 12);
}

TEST_F(BubbleCellTest, PicturesAreFittedIntoTheBubble) {
  struct Case {
    Size picture, drawn;
  } cases[] = {{{400, 300}, {120, 90}}, {{100, 50}, {100, 50}}, {{1000, 100}, {200, 20}}, {{0, 10}, {0, 0}}};
  // The expected sizes agree with a box 200 wide and 90 high and a kept ratio. 400 by 300 is
  // scaled by 0.3 because height is the tighter limit, 1000 by 100 by 0.2 because width is. A
  // smaller picture is not enlarged, and a zero side gives a zero size.
  for (const auto& c : cases) EXPECT_EQ(BubbleTableViewCell::fittedPictureSize(c.picture), c.drawn);
  auto cell = cellFor(chatMessage("p", "p02", 0, 4, "[图片]"));
  EXPECT_DOUBLE_EQ(cell->thumbnailImageView()->frame().origin.x, 17);
  cell->pictureDidLoad({400, 300}, 10);
  // The picture is drawn at 120 by 90. The bubble adds 17 on the left and 10 on the right, making
  // 147, and 20 in height, making 110. The size is also written to the row's data, not only to the
  // view.
  EXPECT_EQ(cell->dataInternal()->bubbleLabelSize, (Size{147, 110}));
  EXPECT_EQ(cell->bubbleImage()->frame().size, (Size{147, 110}));
  auto sent = cellFor(chatMessage("p", "p01", 0, 4, "[图片]"));
  // In a sent bubble the picture starts 7 further left than in a received one, 10 instead of 17.
  EXPECT_DOUBLE_EQ(sent->thumbnailImageView()->frame().origin.x, 10);
  // A picture file is drawn as a picture from its thumbnail address.
  auto file = cellFor(chatMessage("f", "p02", 0, 8, "[文件]", {{"ext", "png"}, {"name", "a.png"}, {"file_id", "f1"}}));
  EXPECT_FALSE(file->thumbnailImageView()->isHidden());
  EXPECT_TRUE(file->fileBackgroundView()->isHidden());
  ASSERT_TRUE(file->pictureAddress());
}

TEST_F(BubbleCellTest, FileBubbleHeightsFollowTheName) {
  auto cell = cellFor(chatMessage("f", "p02", 0, 8, "[文件]", {{"ext", "pdf"}, {"name", "report.pdf"}, {"size", "2048"}}));
  EXPECT_FALSE(cell->fileBackgroundView()->isHidden());
  EXPECT_DOUBLE_EQ(cell->bubbleImage()->frame().size.height, 62);
  // The size arrives as a string of bytes and is shown in units of 1024: 2048 / 1024 gives 2.0.
  EXPECT_EQ(cell->fileSize()->text(), "2.0 K");
  // Stands in for a long name by giving the row a label size of 100 by 60 directly. The bubble
  // grows with it, to 60 + 15 = 75 in height and 100 + 58 = 158 in width.
  cell->dataInternal()->bubbleLabelSize = {100, 60};
  cell->setupInternalData();
  EXPECT_DOUBLE_EQ(cell->bubbleImage()->frame().size.height, 75);
  EXPECT_DOUBLE_EQ(cell->bubbleImage()->frame().size.width, 158);
}

TEST_F(BubbleCellTest, CardsByModel) {
  auto article = [](const std::string& name, int buttons = 0) {
    Value a = {{"title", "标题"}, {"text", "正文"}, {"date", "2026-12-01"}, {"name", name}, {"url", "http://n"}};
    Value list = Value::array();
    for (int i = 0; i < buttons; ++i) list.push_back({{"title", "按钮" + std::to_string(i)}, {"event", "e"}});
    // With no buttons the key is left out altogether instead of holding an empty list.
    if (buttons) a["button"] = list;
    return a;
  };
  // Several articles: list rows 74 apart, tagged 1 to 3.
  auto several = cellFor(chatMessage("n", "JX-news", 0, 6, "新闻",
                                     {{"model", 3}, {"list", Value::array({article("a"), article(""), article("b"), article("")})}}));
  // Four articles give only three list rows, 222 high together; one article is not part of this
  // list.
  EXPECT_DOUBLE_EQ(several->newsbackview()->frame().size.height, 74 * 3);
  std::vector<std::pair<double, int>> buttons;
  // Collects the y and tag of each button in subview order and passes over other subviews. The
  // comparison below therefore also fails when the buttons are added in another order.
  for (const auto& v : several->newsbackview()->subviews())
    if (auto b = std::dynamic_pointer_cast<platform::ui::Button>(v)) buttons.emplace_back(b->frame().origin.y, b->tag());
  EXPECT_EQ(buttons, (std::vector<std::pair<double, int>>{{0, 1}, {74, 2}, {148, 3}}));
  // Five buttons show three, right-aligned thirds.
  auto five = cellFor(chatMessage("n", "JX-news", 0, 6, "新闻", {{"model", 1}, {"list", Value::array({article("", 5)})}}));
  const double cardWidth = five->newsview()->frame().size.width, third = cardWidth / 3;
  int shown = 0;
  for (const auto& b : five->eventButtons()) shown += !b->isHidden();
  EXPECT_EQ(shown, 3);
  EXPECT_DOUBLE_EQ(five->eventButtons()[0]->frame().origin.x, 0);
  EXPECT_DOUBLE_EQ(five->eventButtons()[2]->frame().size.width, third);
  auto one = cellFor(chatMessage("n", "JX-news", 0, 6, "新闻", {{"model", 1}, {"list", Value::array({article("", 1)})}}));
  // A single button takes the last third and not the first. On a card 300 wide it would start at
  // 200.
  EXPECT_DOUBLE_EQ(one->eventButtons()[0]->frame().origin.x, cardWidth - third);
  EXPECT_FALSE(one->eventLine()->isHidden());
  // An empty or missing list, or an unknown model: frame and background only.
  for (Value param : {Value{{"model", 2}, {"list", Value::array()}}, Value{{"model", 2}},
                      Value{{"model", 7}, {"list", Value::array({article("a")})}}}) {
    // The card has to cope with a list that is empty or absent. Under model 7 the list does hold
    // an article, but neither title nor button is shown for it.
    auto cell = cellFor(chatMessage("n", "JX-news", 0, 6, "新闻", param));
    EXPECT_FALSE(cell->newsview()->isHidden());
    EXPECT_TRUE(cell->newstitle()->isHidden());
    EXPECT_TRUE(cell->newsbtn()->isHidden());
  }
}

TEST_F(BubbleCellTest, TodoCardsShowTheirLines) {
  auto todo = [](const char* status, Value fields) {
    Value param = {{"model", 1}, {"todoNotify", true}, {"sysfrom", "OA"},
                   {"list", Value::array({{{"title", "报销"}, {"text", "差旅报销"}, {"date", "2026-12-01"}}})}};
    // The given fields are laid over the common ones, so a case could also replace one of those.
    // The status, by contrast, goes on the message itself and not into its parameters.
    for (auto& [k, v] : fields.items()) param[k] = v;
    Value m = chatMessage("d", "JX-10001", 0, 6, "待办", param);
    m["todoStatus"] = status;
    return m;
  };
  auto pending = cellFor(todo("undo", {{"field1", "张伟"}, {"field2", "12-01"}, {"field3", ""}, {"field4", "业务"},
                                       {"field5", ""}, {"field6", "收款"}}),
                         GroupDataModel::kNoTodo);
  const double titleBottom = pending->newstitle()->frame().origin.y + pending->newstitle()->frame().size.height;
  EXPECT_TRUE(pending->cny()->isHidden());
  EXPECT_TRUE(pending->payview()->isHidden());
  // Empty fields leave no gap. field3 and field5 are empty, and the cny and pay lines are hidden;
  // the business line stands 20 below the title's bottom and the collect line directly after it,
  // at 40.
  EXPECT_DOUBLE_EQ(pending->businessview()->frame().origin.y, titleBottom + 20);
  EXPECT_DOUBLE_EQ(pending->collectview()->frame().origin.y, titleBottom + 40);
  // Without a header the to-do fills the row on white.
  EXPECT_DOUBLE_EQ(pending->newsview()->frame().origin.x, 0);
  EXPECT_DOUBLE_EQ(pending->newsview()->frame().size.width, 320);
  auto finished = cellFor(todo("done", {{"opinion", ""}}), GroupDataModel::kNoTodo);
  // A finished to-do keeps its opinion line even when the opinion is empty, unlike the empty
  // fields of the pending one.
  EXPECT_FALSE(finished->opinionview()->isHidden());
  auto withHeader = cellFor(todo("done", {{"opinion", "同意"}}), GroupDataModel::kNoTodo, true);
  EXPECT_DOUBLE_EQ(withHeader->newsview()->frame().origin.x, 13.5);
}

TEST_F(BubbleCellTest, BubbleSubviews) {
  auto title = BubbleTitleLabel::initWithFrame({0, 0, 200, 12});
  EXPECT_DOUBLE_EQ(title->line1()->frame().origin.x, 0);
  // The right-hand rule is 33 long and ends at the label's right edge, so in a width of 200 it
  // starts at 167.
  EXPECT_DOUBLE_EQ(title->line2()->frame().origin.x + 33, 200);
  title->setBHideLines(true);
  EXPECT_EQ(title->textAlignment(), platform::ui::TextAlignment::Left);

  // Waves: sent points one way, received the other; the animation steps and stops.
  auto voice = BubbleVoiceView::init();
  voice->setMessageDirection(1);
  voice->layoutIfNeeded();
  EXPECT_EQ(voice->wave(3)->frame().origin.x, 0);
  voice->setMessageDirection(0);
  voice->layoutIfNeeded();
  EXPECT_EQ(voice->wave(1)->frame().origin.x, 0);
  voice->startAnimations();
  // A second start must change nothing. If it set a second animation going, two waves could be
  // showing after the first 0.3 seconds.
  voice->startAnimations();
  EXPECT_TRUE(voice->wave(1)->isHidden() && voice->wave(2)->isHidden() && voice->wave(3)->isHidden());
  advance(0.3);
  EXPECT_FALSE(voice->wave(1)->isHidden());
  EXPECT_TRUE(voice->wave(2)->isHidden());
  // Makes 0.9 seconds in all, which fits one more wave for each 0.3.
  advance(0.6);
  EXPECT_FALSE(voice->wave(3)->isHidden());
  voice->stopAnimations();
  voice->stopAnimations();
  EXPECT_FALSE(voice->isAnimation());
  // At rest all three waves are visible, so stopping has to bring back those the animation had
  // hidden. The second stop must not disturb that.
  EXPECT_FALSE(voice->wave(1)->isHidden() || voice->wave(2)->isHidden() || voice->wave(3)->isHidden());

  // A picture named "(null)" is no picture.
  auto news = JXNewsImage::init();
  EXPECT_EQ(news->frame(), (Rect{0, 0, 270, 130}));
  auto a = MessageNewsEachDataModel::initWithDictionary({{"name", "(null)"}});
  news->setImagev(a);
  EXPECT_FALSE(news->requestedUrl());
  news->setImagev(MessageNewsEachDataModel::initWithDictionary({{"name", "http://127.0.0.1/p.jpg"}}));
  EXPECT_EQ(news->requestedUrl(), std::optional<std::string>("http://127.0.0.1/p.jpg"));
}

TEST_F(BubbleCellTest, ACellShowingAnotherMessageOfItsKindKeepsNothingOfTheLast) {
  // A text by someone known only by the nickname the message carries, then
  // one by an unknown sender without any: no name of the first stays.
  Value named = chatMessage("t1", "p09", 0, 2, "甲");
  named["nickname"] = "老周";
  auto cell = cellFor(named);
  EXPECT_EQ(cell->headerView()->personNameLabel()->text(), "老周");
  auto row = screen->buildRows({RecordDataModel::initWithDictionary(chatMessage("t2", "p08", 60, 2, "乙"))}).rows.front();
  // The two texts must share an identifier, or a table view would not hand the first one's cell to
  // the second and the reuse tried here could not happen.
  EXPECT_EQ(BubbleTableViewCell::reuseIdentifierForRecord(*row->record),
            BubbleTableViewCell::reuseIdentifierForRecord(*RecordDataModel::initWithDictionary(named)));
  cell->setDataInternal(row);
  EXPECT_EQ(cell->textContentLabel()->text(), "乙");
  // With no name to be found the label must be set to empty; leaving it alone would keep 老周 on
  // another sender's message.
  EXPECT_EQ(cell->headerView()->personNameLabel()->text(), "");

  // A voice fetch begun for one message answers after the cell shows another:
  // the answer is not taken as the other's voice.
  auto voice = cellFor(chatMessage("v1", "p02", 0, 3, "[语音]"));
  voice->getContent();
  auto other = screen->buildRows({RecordDataModel::initWithDictionary(chatMessage("v2", "p02", 60, 3, "[语音]"))}).rows.front();
  const int state = other->record->msgRequestState();
  voice->setDataInternal(other);
  PUXConnectResult answer;
  // These bytes are the header that opens an AMR sound file, so the answer looks like a voice, and
  // it is not bad data that keeps it from being taken.
  answer.bytes = platform::Data::fromString("#!AMR\n");
  // The answer is delivered by hand, with the cell's own client, once the cell already shows v2.
  // The record of v2 must then keep both its status and its request state.
  voice->getContentDidReceivedResult(voice->getContentClient(), answer);
  EXPECT_EQ(other->record->status(), 0);
  EXPECT_EQ(other->record->msgRequestState(), state);
}

TEST_F(BubbleCellTest, TheEditMenuFollowsTheType) {
  struct Case {
    int type;
    std::vector<std::string> shown;
  } cases[] = {{2, {"copyText:", "forwardText:", "deleteBubbleCell:", "shareToOther:", "changeToTask:"}},
               {8, {"forward:", "collect:", "deleteBubbleCell:", "shareToCommunity:"}},
               {4, {"forwardPicture:", "deleteBubbleCell:", "shareToCommunity:", "shareToOther:"}},
               {6, {"forwardNew:", "deleteBubbleCell:", "shareToOther:"}},
               {3, {"deleteBubbleCell:"}}};
  // The order matters: the actions found are gathered in this order and compared as a whole, so
  // the lists above follow it too. The standard editing actions at the end are asked for as well,
  // and no type offers them.
  const char* all[] = {"copyText:", "forward:", "forwardText:", "forwardPicture:", "forwardNew:", "collect:",
                       "deleteBubbleCell:", "shareToCommunity:", "shareToOther:", "changeToTask:", "cut:", "paste:",
                       "select:", "selectAll:"};
  for (const auto& c : cases) {
    auto bubble = BubbleImageView::initWithFrame({});
    // A bubble with a record but no cell or screen is enough here, as the message type decides the
    // menu.
    bubble->setRecord(RecordDataModel::initWithDictionary(chatMessage("x", "p02", 0, c.type)));
    std::vector<std::string> shown;
    for (const char* action : all)
      if (bubble->canPerformActionWithSender(action, nullptr)) shown.push_back(action);
    EXPECT_EQ(shown, c.shown) << c.type;
  }
  auto bubble = BubbleImageView::initWithFrame({});
  bubble->setRecord(RecordDataModel::initWithDictionary(chatMessage("x", "p02", 0, 2, "复制我")));
  bubble->copyText();
  EXPECT_EQ(platform::ui::Pasteboard::generalPasteboard().string(), std::optional<std::string>("复制我"));
}

}  // namespace
}  // namespace chat

// The status body view on its own: its texts, the nested boxes of shared
// and forwarded statuses, the vote badge, the pictures and the heights.
#include "dazarur_common/Classes/Model/V2/QZCompositeImageSource.h"
#include "dazarur_common/Classes/Model/V2/QZImageSource.h"
#include "dazarur_common/Classes/Model/V2/QZStatus.h"
#include "dazarur_common/Classes/Model/V2/QZUser.h"
#include "dazarur_common/Classes/Views/QZExpressionLabel.h"
#include "feed/dm/QZThumbnailView2.h"
#include "feed/layout/QZStatusBodyView.h"
#include "feed/layout/QZStatusView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Screen.h"
#include "support/PlatformTest.h"

#include <cmath>
#include <memory>
#include <string>

namespace {

using Body = QZStatusBodyView;

// Fixture whose helpers build the smallest statuses the tests need and a body view that is already
// laid out. A test completes its status before calling body(), because body() hands the status
// over and lays out at once.
class StatusBodyTest : public PlatformTest {
 protected:
  static std::shared_ptr<QZStatus> status(const std::string& text) {
    auto s = QZStatus::init();
    s->statusId = "s1";
    s->text = text;
    auto author = QZUser::init();
    author->userId = "p02";
    author->screenName = "陈建国";
    s->author = author;
    return s;
  }
  // The forwarded part is filled in only when forwardedContent is not empty, so a forwardedSender
  // given without content is dropped.
  static std::shared_ptr<QZExtendStatus> shared(const std::optional<std::string>& sender, const std::string& content,
                                                 const std::optional<std::string>& forwardedSender = std::nullopt,
                                                 const std::string& forwardedContent = "") {
    auto e = QZExtendStatus::init();
    e->senderName = sender;
    e->content = content;
    if (!forwardedContent.empty()) {
      e->forwardedSenderName = forwardedSender;
      e->forwardedContent = forwardedContent;
      e->forwardedAt = 1;
    }
    return e;
  }
  // The style goes in before the status and the layout is forced last, so a test can read frames
  // as soon as this returns.
  static std::shared_ptr<Body> body(const std::shared_ptr<QZStatus>& s, unsigned style = 0) {
    auto b = Body::initWithFrame({0, 0, 320, 400});
    b->setStyle(style);
    b->setStatus(s);
    b->layoutIfNeeded();
    return b;
  }
  // Expected text width at a nesting depth, taken from the screen and not from the 320-point frame
  // that body() uses. On a 320-point screen, layers 0, 1 and 2 give 248, 236 and 224.
  static double width(int layer) { return platform::ui::Screen::mainScreen().bounds().width() - 72 - 12.0 * layer; }
};

TEST_F(StatusBodyTest, SharedTextsNameTheirSenderOnlyWhenThereIsOne) {
  EXPECT_EQ(Body::formatExtStatusText(nullptr), std::nullopt);
  EXPECT_EQ(Body::formatExtStatusText(shared(std::nullopt, "只有内容")), "只有内容");
  EXPECT_EQ(Body::formatExtStatusText(shared("李娜", "带名字")), "李娜: 带名字");
  // Without a forwarded sender the text stands alone; the outer sender is not put in its place.
  EXPECT_EQ(Body::formatForwardExtStatusText(shared("李娜", "x", std::nullopt, "转发的内容")), "转发的内容");
  EXPECT_EQ(Body::formatForwardExtStatusText(shared("李娜", "x", "王丽", "转发的内容")), "王丽: 转发的内容");

  auto s = status("看看这个");
  s->extendStatus = shared("李娜", "外站的文章", "王丽", "原文");
  auto b = body(s);
  ASSERT_TRUE(b->extraContentView());
  EXPECT_FALSE(b->extraContentView()->isHidden());
  EXPECT_EQ(b->extraContentView()->textLabel()->text(), "李娜: 外站的文章");
  EXPECT_EQ(b->extraContentView()->forwardTextLabel()->text(), "王丽: 原文");
  EXPECT_FALSE(b->extraContentView()->dividerView()->isHidden());
  // The background view may be missing, but one that exists has to span the whole box.
  EXPECT_TRUE(b->extraContentView()->backgroundView() == nullptr ||
              b->extraContentView()->backgroundView()->frame().width() == b->extraContentView()->bounds().width());
}

TEST_F(StatusBodyTest, AForwardedSharedStatusNestsTwoBoxesEachTwelveNarrower) {
  auto original = status("原帖");
  original->extendStatus = shared("李娜", "外站的文章");
  auto s = status("转一下");
  s->forwardedStatus = original;
  auto b = body(s);
  auto box = b->extraContentView();
  ASSERT_TRUE(box);
  // The outer box carries the original's author and text. The original has no forwarded part of
  // its own, so the second label stays hidden, and its shared article goes into a further box
  // inside.
  EXPECT_EQ(box->textLabel()->text(), "陈建国: 原帖");
  EXPECT_TRUE(box->forwardTextLabel()->isHidden());
  ASSERT_TRUE(box->extraContentView());
  auto inner = box->extraContentView();
  EXPECT_EQ(inner->textLabel()->text(), "李娜: 外站的文章");
  EXPECT_EQ(b->textLabel()->frame().width(), width(0));
  EXPECT_EQ(box->textLabel()->frame().width(), width(1));
  EXPECT_EQ(inner->textLabel()->frame().width(), width(2));
  EXPECT_EQ(box->contentEdgeInsets().left, 10);
  // A plain status afterwards hides the boxes again.
  b->setStatus(status("只是文字"));
  EXPECT_TRUE(b->extraContentView()->isHidden());
  // inner was fetched before the change, so this reaches the old nested box and checks that its
  // text was cleared, not merely hidden along with the outer box.
  EXPECT_TRUE(inner->textLabel()->text().empty());
}

TEST_F(StatusBodyTest, HeightsAddTheVoteTheAddressTheGroupFlagAndTheBoxes) {
  auto plain = status("一行字");
  // Measured once as the base, so the checks below compare added heights and do not depend on the
  // font.
  const double text = Body::calculateStatusBodyHeight(plain);
  EXPECT_GT(text, 0);
  auto vote = status("一行字");
  vote->extraMessage = QZStatusExtraMessage::init();
  vote->extraMessage->type = "vote";
  vote->extraMessage->referenceId = "v1";
  // 45 is the badge height of 40, asserted at the end, plus the gap of 5 that the badge layout
  // test expects above it.
  EXPECT_EQ(Body::calculateStatusBodyHeight(vote), text + 45);
  auto group = status("一行字");
  group->groupId = "g1";
  group->groupName = "研发部";
  group->address = "北京";
  EXPECT_EQ(Body::calculateStatusBodyHeight(group), text + 27 + 33);
  // Position 1 leaves out the group flag: of the 60 added above, its 33 go and the 27 for the
  // address stay.
  EXPECT_EQ(Body::calculateStatusBodyHeightBodyViewPosition(group, 1), text + 27);
  auto forwarding = status("一行字");
  forwarding->forwardedStatus = vote;
  const double nested = Body::calculateStatusBodyHeight(forwarding);
  // Only a lower bound, since the box also holds the forwarded text, whose height depends on the
  // font.
  EXPECT_GT(nested, text + 5 + 20 + 50);
  EXPECT_TRUE(std::isfinite(nested));
  EXPECT_EQ(Body::calculateStatusBodyHeight(nullptr), 0);
  EXPECT_EQ(Body::defaultStatusExtraMessageTypeHeight(), 40);
}

TEST_F(StatusBodyTest, TheGroupFlagAndTheVoteBadgeShowAndLayOut) {
  auto s = status("投票啦");
  s->groupId = "g1";
  s->groupName = "研发部";
  s->extraMessage = QZStatusExtraMessage::init();
  s->extraMessage->type = "vote";
  auto b = body(s);
  ASSERT_TRUE(b->groupFlagView());
  EXPECT_EQ(b->textLabel()->frame().y(), b->groupFlagView()->frame().maxY() + 12);
  ASSERT_TRUE(b->extraMessageTypeView());
  EXPECT_FALSE(b->extraMessageTypeView()->isHidden());
  EXPECT_EQ(b->extraMessageTypeView()->tag(), Body::kVoteBadgeTag);
  EXPECT_EQ(b->extraMessageTypeView()->frame().y(), b->textLabel()->frame().maxY() + 5);
  // The new position is followed by a reload before the check. The flag view is then gone
  // altogether, whereas the badge below is kept and hidden.
  b->setPosition(1);
  b->reload();
  EXPECT_FALSE(b->groupFlagView());
  b->setStatus(status("普通"));
  EXPECT_TRUE(b->extraMessageTypeView()->isHidden());
}

TEST_F(StatusBodyTest, PicturesShowOnlyWithTheStyleBitAndMeasureFinite) {
  auto s = status("有图");
  auto source = QZCompositeImageSource::init();
  auto pictures = std::make_shared<QZCompositeImageSource::Sources>();
  pictures->push_back(QZImageSource::init());
  pictures->push_back(QZImageSource::init());
  source->setImageSources(pictures);
  s->compositeImageSource = source;
  s->extraSourceMask = QZStatus::kHasPictures;
  // Both views get the same status with the same two pictures, so only the style bit can account
  // for the difference.
  auto without = body(s);
  EXPECT_FALSE(without->currentVisibleThumbnailView().first);
  auto with = body(s, Body::kStyleShowPictures);
  auto [view, owner] = with->currentVisibleThumbnailView();
  ASSERT_TRUE(view);
  EXPECT_EQ(owner, s);
  EXPECT_EQ(view->frame().y(), with->textLabel()->frame().maxY() + 5);
  const double h = Body::calculateStatusBodyThumbnailHeight(s);
  EXPECT_TRUE(std::isfinite(h));
  // The image sources are bare, so the status itself decides whether they count as pictures, and
  // the minimum height is checked only if they do.
  if (s->hasExtraImageSource()) EXPECT_GT(h, 10);
  EXPECT_EQ(Body::calculateStatusBodyThumbnailHeight(status("无图")), 0);

  // A tap on the pictures reaches the picture delegate, without a tap's details.
  struct Taps : QZThumbnailViewDelegate2 {
    int count = 0;
    void didTapOnThumbnailViewUserInfo(QZThumbnailView2&, const QZThumbnailTapInfo& info) override {
      ++count;
      EXPECT_TRUE(info.imageViews.empty());
    }
  };
  auto taps = std::make_shared<Taps>();
  auto tapped = Body::initWithFrame({0, 0, 320, 400});
  tapped->setStyle(Body::kStyleShowPictures);
  tapped->setThumbnailDelegate(taps);
  tapped->setStatus(s);
  // The event is sent straight to the thumbnail view, without a touch or a layout pass.
  tapped->thumbnailView()->sendActionsForControlEvents(platform::ui::kControlEventTouchUpInside);
  EXPECT_EQ(taps->count, 1);
}

}  // namespace

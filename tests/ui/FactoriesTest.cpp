/*
 * Checks the helpers that make colours, fonts, buttons, images and small views. They are called
 * directly and hold no state the tests must prepare, apart from the image and string resources,
 * which a test writes before asking for them. Missing input is covered beside the normal cases:
 * absent text, unknown indexes and pictures that were not written. Images are compared by pointer,
 * so an equal result means the helper looked up the expected name.
 */
#include "UiTestSupport.h"

#include "dazarur_common/Classes/View/JXColors.h"
#include "dazarur_common/Classes/View/JXImageUtil.h"
#include "dazarur_common/Classes/View/ResourceManager.h"
#include "dazarur_common/Classes/View/UIButton+JX.h"
#include "dazarur_common/Classes/View/UIColor+QZAddition.h"
#include "dazarur_common/Classes/View/UIColor+QZV6.h"
#include "dazarur_common/Classes/View/UIFont+QZV6.h"
#include "dazarur_common/Classes/View/UIImage+JX.h"
#include "dazarur_common/Classes/View/UIImageView+Category.h"
#include "platform/ui/Label.h"

#include <gtest/gtest.h>

using namespace platform::ui;

namespace {
class FactoriesTest : public UiTest {};
}  // namespace

TEST_F(FactoriesTest, HexColourTextsReadLikeAScanner) {
  struct Case {
    std::optional<std::string> text;
    Color expected;
  };
  // Leading spaces and a 0x prefix in either case are skipped, and reading stops at the first
  // character that is not a hex digit. So \"0000FFzz\" gives 0000FF, while \"#FF0000\" stops
  // before its first digit and ends up black, as does absent text.
  const Case cases[] = {
      {"FF0000", Color::redColor()},      {"0xFF0000", Color::redColor()}, {"0XFF0000", Color::redColor()},
      {"#FF0000", Color::blackColor()},   {std::nullopt, Color::blackColor()}, {"  00ff00", Color::greenColor()},
      {"1FF0000FF", Color(1, 1, 1)},  // too large: the largest 32-bit value, low 24 bits white
      {"0000FFzz", Color::blueColor()},
  };
  for (const auto& c : cases)
    EXPECT_EQ(UIColor_QZV6::colorWithHexRGB(c.text), c.expected) << c.text.value_or("(none)");
  // The low 24 bits hold red, green and blue from high to low, so this is red 0x04, green 0x14 and
  // blue 0x2A.
  EXPECT_EQ(UIColor_QZV6::colorWithRGBAlpha(0x04142A, 0.3f), UIColor_QZV6::qzPopupBackgroundColor());
  EXPECT_EQ(UIColor_QZV6::qzTextColor4(), Color(0xF3 / 255.0, 0x59 / 255.0, 0x59 / 255.0));
  EXPECT_EQ(UIColor_QZAddition::colorWithRGB(0x2E88FC), UIColor_QZAddition::QZBlueColor());
  EXPECT_EQ(JXColors::textGrayColor(), JXColors::b5b5b5Color());
  EXPECT_EQ(UIFont_QZV6::qzFont1(), Font::systemFontOfSize(18));
  EXPECT_EQ(UIFont_QZV6::qzFont9(), Font::systemFontOfSize(10));
}

TEST_F(FactoriesTest, ButtonWidthRule) {
  EXPECT_EQ(UIButton_JX::buttonWithTitle("确定")->frame(), (Rect{0, 0, 59, 43}));
  // A third character adds 15 points: 59 for two, 74 for three.
  EXPECT_EQ(UIButton_JX::buttonWithTitle("发起群")->frame().width(), 74);
  auto b = UIButton_JX::buttonWithTitle("一二三四五");
  // Moves the button away from the origin, so the check after the title change can show that the
  // position is kept and only the width is worked out anew.
  b->setFrame({10, 20, b->frame().width(), 43});
  UIButton_JX::setTitle(*b, "");
  // An empty title gets 59, the same width as two characters, so the button does not collapse.
  EXPECT_EQ(b->frame(), (Rect{10, 20, 59, 43}));
  EXPECT_EQ(b->currentTitleColor(), Color::whiteColor());

  auto green = UIButton_JX::greenButtonWithTitle("登录");
  // The button leaves 7 points on each side of a 320-point screen: 7 + 306 + 7.
  EXPECT_EQ(green->frame(), (Rect{7, 0, 306, 41}));
  EXPECT_EQ(green->layer()->cornerRadius(), 3);
  EXPECT_TRUE(green->clipsToBounds());
  auto white = UIButton_JX::whiteButtonWithTitle("取消");
  EXPECT_EQ(white->layer()->borderWidth(), 1);
  EXPECT_EQ(white->titleColorForState(kControlStateHighlighted), Color::whiteColor());
  auto scan = UIButton_JX::scanButtonWithTitle(std::nullopt);
  // An absent title becomes an empty string, so the caller reads back a title and not a missing
  // value.
  EXPECT_EQ(scan->currentTitle(), "");
  EXPECT_EQ(scan->titleEdgeInsets(), (EdgeInsets{0, 15, 0, 0}));
}

TEST_F(FactoriesTest, ImageFactoryChoosesNamesByStateAndStretches) {
  writePicture("head_btn_details_press", 20, 20);
  writePicture("TabBar_App_Highlight", 30, 30);
  writePicture("TabBar_App", 30, 30);
  writePicture("college_img_group", 40, 40);
  writePicture("common_img_new", 25, 19);
  writePicture("navigationItem_back", 60, 44);
  writePicture("Chat_RightDialog_Background", 40, 40);
  EXPECT_EQ(JXImageUtil::buttonChatDetailImageWithTypeState(0, 1), Image::imageNamed("head_btn_details_press.png"));
  // The number that means highlighted differs between helpers: it is 2 for the tab bar but 1 for
  // the chat detail button above.
  EXPECT_EQ(JXImageUtil::tabBarItemImageWithIndexState(2, 2), Image::imageNamed("TabBar_App_Highlight.png"));
  EXPECT_EQ(JXImageUtil::tabBarItemImageWithIndexState(2, 0), Image::imageNamed("TabBar_App.png"));
  // An index without a tab gives null, so callers have to check before using the image.
  EXPECT_EQ(JXImageUtil::tabBarItemImageWithIndexState(7, 0), nullptr);
  EXPECT_EQ(JXImageUtil::contactFoldImageWithType(0), Image::imageNamed("college_img_group.png"));
  EXPECT_EQ(JXImageUtil::contactFoldImageWithType(32), Image::imageNamed("college_img_group.png"));
  // State 2 is not the highlighted picture for the others.
  EXPECT_EQ(JXImageUtil::buttonBackImageWithState(2)->capInsets(), (EdgeInsets{14, 24, 28, 34}));
  auto unread = JXImageUtil::cellUnreadNumberImage();
  ASSERT_TRUE(unread);
  EXPECT_EQ(unread->leftCapWidth(), 12);
  EXPECT_EQ(unread->topCapHeight(), 9);
  // On a 40 × 40 picture this leaves a stretchable area 26 wide, 40 - 4 - 10, and 10 high, 40 - 20
  // - 10.
  EXPECT_EQ(JXImageUtil::chatDialogBackgroundImageWithDirectionState(1, 0)->capInsets(), (EdgeInsets{20, 4, 10, 10}));
  // Missing resources give nothing, stretchable ones too.
  EXPECT_EQ(JXImageUtil::buttonCancelImageWithState(0), nullptr);
  EXPECT_EQ(JXImageUtil::tabBarItemSelectedImage(), nullptr);
}

TEST_F(FactoriesTest, SmallViewFactories) {
  auto one = UIImage_JX::imageWithColor(Color::redColor());
  EXPECT_EQ(one->size(), (Size{1, 1}));
  // One point at scale 2 is a bitmap of 2 × 2 pixels.
  EXPECT_EQ(one->scale(), 2);
  EXPECT_EQ(UIImageView_Category::imageViewWithImageName("missing"), nullptr);
  EXPECT_EQ(UIImageView_Category::imageViewWithImageName(std::nullopt), nullptr);
  writePicture("phote_icon", 24, 18);
  EXPECT_EQ(UIImageView_Category::imageViewWithImageName("phote_icon")->frame(), (Rect{0, 0, 24, 18}));
  EXPECT_TRUE(ResourceManager::imageback());
  writePicture("repost_frame", 31, 21);
  // Half of 31 rounded down, so one column in the middle stretches.
  EXPECT_EQ(ResourceManager::repostImage()->leftCapWidth(), 15);
  EXPECT_EQ(ResourceManager::defaultBackGroudColor(), Color(240 / 255.0, 240 / 255.0, 240 / 255.0));
}

TEST_F(FactoriesTest, NoDataPromptKeepsItsPiecesThroughResizing) {
  writePicture("blank_placeholder_v2", 60, 50);
  // The key is given in both languages and the check below asks only for some text, so the test
  // does not depend on which language is chosen.
  writeResource("zh-Hans.lproj/Localizable.strings", "\"NO_DATA_AND_PULL_DOWN_REFRESH\" = \"暂无数据，下拉刷新\";\n");
  writeResource("en.lproj/Localizable.strings", "\"NO_DATA_AND_PULL_DOWN_REFRESH\" = \"No data\";\n");
  auto prompt = ResourceManager::noDataPromptView();
  // The vector holds the views themselves, so the frames read after the resize are the current
  // ones.
  auto parts = prompt->subviews();
  ASSERT_EQ(parts.size(), 2u);
  EXPECT_TRUE(prompt->isUserInteractionEnabled());
  // The prompt starts 100 points wide with the picture in its middle, 20 + 60 + 20. The picture
  // ends at 95 + 50 = 145, and the label follows 15 points below, at 160.
  EXPECT_EQ(parts[0]->frame(), (Rect{20, 95, 60, 50}));
  EXPECT_EQ(parts[1]->frame(), (Rect{0, 160, 100, 15}));
  auto label = std::dynamic_pointer_cast<Label>(parts[1]);
  ASSERT_TRUE(label);
  EXPECT_FALSE(label->text().empty());
  prompt->setFrame({0, 0, 320, 300});
  // The two pieces react differently to the new width: the picture moves to stay centred, 320 / 2
  // = 160, while the label stretches to the full 320.
  EXPECT_EQ(parts[0]->frame().midX(), 160);
  EXPECT_EQ(parts[1]->frame().width(), 320);
}

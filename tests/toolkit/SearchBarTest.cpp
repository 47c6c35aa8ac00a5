/*
 * Tests two search bars: QZSearchBar with its cancel button and scope bar, and JXSearchBar with
 * its keyboard switch and restyled field. SearchBarTestRecorder writes the first bar's delegate
 * calls as strings into one list, so a single comparison covers both their order and the field's
 * text at each call. The fixture writes the pictures, builds the bar, attaches the recorder, puts
 * the bar into a window and runs a layout pass, so a test can type or read frames at once.
 */
#include "ToolkitTest.h"

#include "dazarur_common/Classes/View/JXImageUtil.h"
#include "dazarur_common/Classes/Views/JXSearchBar.h"
#include "dazarur_common/Classes/Views/QZSearchBar.h"
#include "platform/ui/Interaction.h"

#include <gtest/gtest.h>

using namespace platform::ui;

namespace {

// Every delegate call as one line, with the field's text at that moment.
struct SearchBarTestRecorder : QZSearchBarDelegate {
  std::vector<std::string> calls;
  // The two overloads differ by moment: this one brings the coming text while the field still
  // holds the old one, the one without a text follows the edit.
  void searchBarTextDidChange(QZSearchBar& bar, const std::string& text) override {
    calls.push_back("will:" + text + "|field:" + bar.text());
  }
  void searchBarTextDidChange(QZSearchBar& bar) override { calls.push_back("did|field:" + bar.text()); }
  void searchBarCancelButtonClicked(QZSearchBar&) override { calls.push_back("cancel"); }
  void searchBarSearchButtonClicked(QZSearchBar&) override { calls.push_back("search"); }
  void searchBarSelectedScopeButtonIndexDidChange(QZSearchBar&, unsigned i) override {
    calls.push_back("scope:" + std::to_string(i));
  }
};

class SearchBarTest : public ToolkitTest {
 protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    writePicture("common_btn_search", 12, 13);
    writePicture("common_img_search_bg", 20, 29);
    window = showWindow();
    bar = QZSearchBar::initWithFrame({0, 0, 320, 88});
    bar->setDelegate(recorder);
    window->addSubview(bar);
    View::runLayoutPass();
  }
  std::shared_ptr<Window> window;
  std::shared_ptr<QZSearchBar> bar;
  std::shared_ptr<SearchBarTestRecorder> recorder = std::make_shared<SearchBarTestRecorder>();
};

}  // namespace

// The typed "\b" acts as backspace. Each key gives a pair of calls, so "a" and its deletion make
// four lines, and the coming text of the deletion is empty while the field still reads "a".
TEST_F(SearchBarTest, TypingTellsTheNextTextBeforeTheEditAndTheChangeAfterIt) {
  ASSERT_TRUE(bar->becomeFirstResponder());
  ASSERT_TRUE(platform::testing::typeText("a"));
  ASSERT_TRUE(platform::testing::typeText("\b"));
  EXPECT_EQ(recorder->calls, (std::vector<std::string>{"will:a|field:", "did|field:a", "will:|field:a", "did|field:"}));
}

TEST_F(SearchBarTest, ClearSendsTheEmptyTextAndReturnSearches) {
  bar->setText("销售");
  ASSERT_TRUE(bar->becomeFirstResponder());
  bar->searchInputTextField()->tapClearButton();
  bar->searchInputTextField()->pressReturnKey();
  // The first and last calls are fixed; what the clear reports in between is left open. Setting
  // the text from code reports nothing, or the first entry would not be the clear's.
  ASSERT_GE(recorder->calls.size(), 2u);
  EXPECT_EQ(recorder->calls.front(), "will:|field:销售");
  EXPECT_EQ(recorder->calls.back(), "search");
}

TEST_F(SearchBarTest, WithoutTheCancelButtonTheFieldReachesTheRightMargin) {
  Rect withCancel = bar->searchInputTextField()->frame();
  // The field is 228 wide and runs from 32 to 260, where its background also ends. Five points on,
  // at 265, the cancel button begins, and it ends at 310, ten points short of the bar's edge.
  EXPECT_EQ(withCancel, (Rect{32, 10, 320 - 27 - 20 - 45, 24}));
  EXPECT_EQ(bar->searchCancelButton()->frame(), (Rect{265, 9.5, 45, 25}));
  EXPECT_EQ(bar->searchInputBagImageView()->frame(), (Rect{10, 7.5, 250, 29}));
  bar->setShowsCancelButton(false);
  // The freed room is handed out by layout, so the frames are read after a pass. The field then
  // grows by 50 points to end at 310.
  View::runLayoutPass();
  EXPECT_FALSE(bar->showsCancelButton());
  Rect wide = bar->searchInputTextField()->frame();
  EXPECT_EQ(wide.maxX(), 310);
  EXPECT_EQ(wide.x(), 32);
  EXPECT_EQ(bar->searchInputBagImageView()->frame().width(), 300);
  // The line fills the last half point of the 88-point bar.
  EXPECT_EQ(bar->bottomLine()->frame(), (Rect{0, 87.5, 320, 0.5}));
}

TEST_F(SearchBarTest, CancelTitleIgnoresNothingEmptyAndTheSame) {
  auto& cancel = bar->searchCancelButton();
  // No value and an empty string both leave the present title in place, and the present title
  // itself changes nothing.
  for (auto t : {std::optional<std::string>{}, std::optional<std::string>{""}, std::optional<std::string>{"取消"}}) {
    bar->setCancelButtonTitle(t);
    EXPECT_EQ(cancel->titleForState(kControlStateNormal), "取消");
  }
  bar->setCancelButtonTitle("完成");
  EXPECT_EQ(cancel->titleForState(kControlStateNormal), "完成");
  platform::testing::tap(cancel);
  EXPECT_EQ(recorder->calls.back(), "cancel");
}

TEST_F(SearchBarTest, ThreeScopesShareTheBoxAndTheSelectedOneStillNotifies) {
  auto& scope = bar->scopeBar();
  scope->setScopeButtonTitles({"全部", "同事", "群组"});
  // The three buttons divide these 305 points evenly, about 101.67 each, hence the tolerance in
  // the width check.
  EXPECT_EQ(scope->buttonsBgView()->frame().width(), 305);
  ASSERT_EQ(scope->buttons().size(), 3u);
  EXPECT_NEAR(scope->buttons()[1]->frame().width(), 305.0 / 3, 1e-9);
  EXPECT_EQ(scope->selectedScopeButtonIndex(), 0u);
  EXPECT_TRUE(scope->buttons()[0]->isSelected());

  // A tap on the button that is already selected is reported too, whereas setting the index from
  // code reports nothing.
  platform::testing::tap(scope->buttons()[0]);
  platform::testing::tap(scope->buttons()[2]);
  EXPECT_EQ(recorder->calls, (std::vector<std::string>{"scope:0", "scope:2"}));
  EXPECT_TRUE(scope->buttons()[2]->isSelected());
  EXPECT_FALSE(scope->buttons()[0]->isSelected());

  // From code: the current index and one past the end change nothing.
  scope->setSelectedScopeButtonIndex(2);
  scope->setSelectedScopeButtonIndex(3);
  EXPECT_EQ(scope->selectedScopeButtonIndex(), 2u);
  EXPECT_EQ(recorder->calls.size(), 2u);

  // Without titles there is no valid index, so the selection becomes kNotFound and does not stay
  // at 2 or fall back to 0.
  scope->setScopeButtonTitles({});
  EXPECT_TRUE(scope->buttons().empty());
  EXPECT_EQ(scope->selectedScopeButtonIndex(), QZSearchBarScopeBar::kNotFound);
}

// ---- the IM side's bar -----------------------------------------------------------

namespace {
// The listener refuses "x" and accepts any other text, so a test can tell that its answer is
// passed through in both directions.
struct KeyboardSwitch : JXSearchBarDelegate {
  int switches = 0, cancels = 0;
  void searchBarChangeKeyboardButtonClicked(JXSearchBar&) override { ++switches; }
  void searchBarCancelButtonClicked(JXSearchBar&) override { ++cancels; }
  bool searchBarShouldChangeTextInRangeReplacementText(JXSearchBar&, Range16, const std::string& t) override {
    return t != "x";
  }
};
}  // namespace

TEST_F(SearchBarTest, TheKeyboardSwitchFlipsItsTagAndPictures) {
  for (auto n : {"Search_Bar_IconT9", "Search_Bar_IconT9_Highlight", "Search_Bar_IconSystem",
                 "Search_Bar_IconSystem_Highlight"})
    writePicture(n, 20, 20);
  auto jx = JXSearchBar::initWithFrame({0, 0, 320, 44});
  auto listener = std::make_shared<KeyboardSwitch>();
  jx->setSearchDelegate(listener);
  auto button = Button::buttonWithType(ButtonType::Custom);
  // The button is handed in as the sender, so it need not belong to the bar. Its tag holds the
  // keyboard state, and a press flips it from 0 to 1.
  jx->changeBtnPressed(*button);
  EXPECT_EQ(button->tag(), 1);
  EXPECT_EQ(button->backgroundImageForState(kControlStateNormal), JXImageUtil::searchBarIconChangeKeyBoardImageWithTagState(1, 0));
  EXPECT_EQ(button->backgroundImageForState(kControlStateHighlighted),
            JXImageUtil::searchBarIconChangeKeyBoardImageWithTagState(1, 1));
  // Any tag other than 0 counts as switched, so 5 goes to 0 and not to 6 or 1.
  button->setTag(5);
  jx->changeBtnPressed(*button);
  EXPECT_EQ(button->tag(), 0);
  EXPECT_EQ(button->backgroundImageForState(kControlStateNormal), JXImageUtil::searchBarIconChangeKeyBoardImageWithTagState(0, 0));
  // The pictures of the two states must differ, otherwise the comparisons above would pass with
  // the wrong one.
  EXPECT_NE(JXImageUtil::searchBarIconChangeKeyBoardImageWithTagState(0, 0),
            JXImageUtil::searchBarIconChangeKeyBoardImageWithTagState(1, 0));
  EXPECT_EQ(listener->switches, 2);
}

TEST_F(SearchBarTest, TheRestyledBarShowsItsIconByTagAndForwardsThreeCalls) {
  writePicture("task_icon_search", 14, 14);
  auto jx = JXSearchBar::initWithFrame({0, 0, 320, 44});
  auto listener = std::make_shared<KeyboardSwitch>();
  jx->setSearchDelegate(listener);
  window->addSubview(jx);
  View::runLayoutPass();
  ASSERT_TRUE(jx->jxSearchField());
  EXPECT_EQ(jx->jxSearchField()->leftViewMode(), TextFieldViewMode::Always);
  ASSERT_TRUE(jx->jxCancelButton());
  // The bar's own cancel button exists from the start but stays hidden while no cancel button is
  // asked for.
  EXPECT_TRUE(jx->jxCancelButton()->isHidden());
  EXPECT_EQ(jx->jxCancelButton()->tag(), JXSearchBar::kCancelButtonTag);

  // The tag chooses the search icon; with 1 the left view takes the 14 by 14 size of the picture
  // written above.
  jx->setTag(1);
  View::runLayoutPass();
  EXPECT_EQ(jx->jxSearchField()->leftView()->frame().size, (Size{14, 14}));

  jx->setShowsCancelButton(true);
  View::runLayoutPass();
  EXPECT_EQ(jx->cancelButton()->frame(), (Rect{265, 7, 50, 30}));
  EXPECT_EQ(jx->cancelButton()->titleForState(kControlStateNormal), "返回");
  jx->tapCancelButton();
  EXPECT_EQ(listener->cancels, 1);
  // The bar is called directly here and passes the question to its listener, so the two answers
  // are the listener's.
  EXPECT_FALSE(jx->searchBarShouldChangeTextInRangeReplacementText(*jx, {0, 0}, "x"));
  EXPECT_TRUE(jx->searchBarShouldChangeTextInRangeReplacementText(*jx, {0, 0}, "y"));
}

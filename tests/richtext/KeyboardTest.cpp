/*
 * Drives an emoji keyboard and a title selection bar through their public calls and through
 * simulated touches, then checks frames, cell counts, selection state and delegate calls. The
 * fixture builds a keyboard with a chosen number of tabs and attaches a delegate that writes its
 * callbacks as strings, in order, so one vector comparison proves both what was called and in
 * which sequence. Tests that tap or swipe first pass the view to show(), while the others call
 * handlers or move scroll offsets directly. Small lookup helpers find cells, captions and tabs by
 * walking the live subviews, so their results go stale when a tab change replaces the grid.
 */
#include "dazarur_common/Classes/Views/QZExpressionInputView.h"
#include "dazarur_common/Classes/Views/QZExpressionViewDataSourcePanda.h"
#include "dazarur_common/Classes/Views/QZSelectionView.h"
#include "platform/ui/Interaction.h"
#include "RichTextTestSupport.h"
#include "support/Snapshot.h"

#include <gtest/gtest.h>

#include <typeinfo>

using namespace platform::ui;

namespace {

class KeyboardDelegate : public QZExpressionInputViewDelegate {
 public:
  std::vector<std::string> calls;
  void expressionInputViewDidTapExpression(QZExpressionInputView&, const std::string& code) override {
    calls.push_back("expression " + code);
  }
  // Records whether an image came along, so a set whose cells have no picture can be told from one
  // that passes a null image.
  void expressionInputViewDidTapExpressionImage(QZExpressionInputView&, const std::shared_ptr<Image>& image) override {
    calls.push_back(image ? "image" : "no image");
  }
  void didTapDeleteInExpressionInputView(QZExpressionInputView&) override { calls.push_back("delete"); }
  void didTapSendInExpressionInputView(QZExpressionInputView&) override { calls.push_back("send"); }
};

class KeyboardTest : public RichTextTest {
 protected:
  // The frame is 216 high: the grid takes 176 and the bar with the tabs and send button the
  // remaining 40. With tabs == 0 the list is empty, yet the default grid is still built. Call this
  // once per test, because a second call replaces delegate_ and the first keyboard's calls would
  // no longer be seen through it.
  std::shared_ptr<QZExpressionInputView> keyboard(int tabs) {
    auto k = QZExpressionInputView::initWithFrame({0, 352, 320, 216});
    std::vector<std::shared_ptr<EmojiModal>> list;
    for (int i = 0; i < tabs; ++i) {
      auto m = EmojiModal::init();
      m->strName = "tab" + std::to_string(i);
      m->strImageName = "hehe_v3.png";
      list.push_back(m);
    }
    k->setArrayEmojiModals(list);
    delegate_ = std::make_shared<KeyboardDelegate>();
    k->setDelegate(delegate_);
    return k;
  }

  // Keeps the order of the subviews, which the tests rely on as reading order: in a grid of 7
  // columns, index 8 is row 1, column 1.
  static std::vector<std::shared_ptr<QZExpressionCellView>> cells(const std::shared_ptr<View>& page) {
    std::vector<std::shared_ptr<QZExpressionCellView>> out;
    for (const auto& v : page->subviews())
      if (auto c = std::dynamic_pointer_cast<QZExpressionCellView>(v)) out.push_back(c);
    return out;
  }

  // The caption label a cell carries, if any (not the button's own title).
  static std::shared_ptr<Label> caption(const std::shared_ptr<QZExpressionCellView>& cell) {
    for (const auto& v : cell->subviews())
      if (auto l = std::dynamic_pointer_cast<Label>(v); l && l != cell->titleLabel()) return l;
    return nullptr;
  }

  // Compares the exact type, so subclasses of Button are passed over even if their tag matches.
  // Gives null when no tab has that index; callers dereference the result at once, so the index
  // must be below the count given to keyboard().
  std::shared_ptr<Button> tab(const std::shared_ptr<QZExpressionInputView>& k, int index) {
    for (const auto& v : k->scrollViewType()->subviews())
      if (typeid(*v) == typeid(Button) && v->tag() == index) return std::static_pointer_cast<Button>(v);
    return nullptr;
  }

  // Held by the fixture so that the recorder outlives the helper that made it and stays readable
  // for the whole test.
  std::shared_ptr<KeyboardDelegate> delegate_;
};

TEST_F(KeyboardTest, GeometryOfTheDefaultSet) {
  auto k = keyboard(0);
  auto grid = k->expressionView();
  EXPECT_EQ(grid->frame(), (Rect{0, 0, 320, 176}));
  EXPECT_EQ(grid->scrollView()->frame(), (Rect{0, 0, 320, 160}));
  // Four pages of 320 give 1280. The grid's frame is 16 higher than its scroll view.
  EXPECT_EQ(grid->scrollView()->contentSize(), (Size{1280, 160}));
  EXPECT_EQ(grid->pageControl()->numberOfPages(), 4);
  EXPECT_EQ(k->sendButton()->frame(), (Rect{240, 176, 80, 40}));
  EXPECT_EQ(k->scrollViewType()->frame(), (Rect{0, 176, 240, 40}));
  // Pages 0 and 1 are built at once.
  ASSERT_GE(grid->pageViews().size(), 2u);
  auto first = cells(grid->pageViews()[0]);
  ASSERT_EQ(first.size(), 21u);
  EXPECT_NEAR(first[8]->frame().x(), 320.0 / 7, 1e-9);
  EXPECT_NEAR(first[8]->frame().y(), 160.0 / 3, 1e-9);
  EXPECT_NEAR(first[8]->frame().width(), 320.0 / 7, 1e-9);
  EXPECT_EQ(caption(first[8]), nullptr);  // no caption in the default set
  // The position reads page, row, column, counted from 0.
  EXPECT_EQ(first[8]->cellPosition(), (QZExpressionViewPosition{0, 1, 1}));

  // Page 3 comes when the user is next to it; it has 11 cells.
  grid->scrollView()->setContentOffset({640, 0});
  ASSERT_EQ(grid->pageViews().size(), 4u);
  ASSERT_TRUE(grid->pageViews()[3]);
  auto last = cells(grid->pageViews()[3]);
  EXPECT_EQ(last.size(), 11u);
  EXPECT_EQ(last.back()->cellPosition(), (QZExpressionViewPosition{3, 1, 3}));
}

TEST_F(KeyboardTest, TapsReachTheDelegate) {
  auto k = keyboard(4);
  show(k);
  auto grid = k->expressionView();
  auto page = cells(grid->pageViews()[0]);
  platform::testing::tap(page[0]);
  // Cell 20 is the last of the 21 on a full page and acts as the delete key instead of an
  // expression.
  platform::testing::tap(page[20]);
  EXPECT_EQ(delegate_->calls, (std::vector<std::string>{"expression [呵呵]", "delete"}));
  platform::testing::tap(k->sendButton());
  EXPECT_EQ(delegate_->calls.back(), "send");

  // The Panda tab: captioned 80 × 80 cells, the caption reaching below.
  delegate_->calls.clear();
  platform::testing::tap(tab(k, 2));
  EXPECT_TRUE(k->sendButton()->isHidden());
  EXPECT_EQ(k->iSelectedEmojiIndex(), 2);
  // The cells must be fetched again here, since choosing a tab has put another grid in place.
  // Eight cells of 80 × 80 fill 320 × 160 as 4 columns by 2 rows.
  auto panda = cells(k->expressionView()->pageViews()[0]);
  ASSERT_EQ(panda.size(), 8u);
  EXPECT_EQ(panda[1]->frame(), (Rect{80, 0, 80, 80}));
  auto label = caption(panda[1]);
  ASSERT_TRUE(label);
  EXPECT_EQ(label->text(), "好开心");
  // The label ends at 58 + 30 = 88, 8 points below the cell's own 80.
  EXPECT_EQ(label->frame(), (Rect{0, 58, 80, 30}));
  platform::testing::tap(panda[1]);
  // One tap gives two callbacks in this set, the code first and then the image; the default set
  // above gave just the code.
  EXPECT_EQ(delegate_->calls, (std::vector<std::string>{"expression 好开心", "image"}));

  // Tab 0 brings the send button back, whatever was asked before.
  k->setSendButtonShown(false);
  platform::testing::tap(tab(k, 0));
  EXPECT_FALSE(k->sendButton()->isHidden());
  EXPECT_EQ(tab(k, 0)->backgroundColor(), Color(172 / 255.0, 172 / 255.0, 172 / 255.0, 1));
  EXPECT_EQ(tab(k, 2)->backgroundColor(), Color(245 / 255.0, 245 / 255.0, 245 / 255.0, 1));
}

TEST_F(KeyboardTest, TabsAndPages) {
  auto k = keyboard(5);
  show(k);
  // Five tabs of 60 need 300, more than the 240 the bar shows, so tab 4 starts at the visible
  // edge. That is why its handler is called directly instead of being tapped.
  EXPECT_EQ(k->scrollViewType()->contentSize(), (Size{300, 40}));
  EXPECT_EQ(tab(k, 3)->frame(), (Rect{180, 0, 60, 40}));
  // A tab past the known sets moves the highlight and keeps the grid.
  auto grid = k->expressionView();
  k->buttonEmojiTypePressed(*tab(k, 4));
  EXPECT_EQ(k->expressionView(), grid);
  EXPECT_EQ(k->iSelectedEmojiIndex(), 4);
  EXPECT_TRUE(k->sendButton()->isHidden());
  // The selected tab again makes a new grid at page 0.
  k->buttonEmojiTypePressed(*tab(k, 0));
  auto fresh = k->expressionView();
  // Moves the grid off page 0 first; otherwise the return to page 0 below would prove nothing.
  fresh->scrollView()->setContentOffset({320, 0});
  EXPECT_EQ(fresh->pageControl()->currentPage(), 1);
  k->buttonEmojiTypePressed(*tab(k, 0));
  EXPECT_NE(k->expressionView(), fresh);
  EXPECT_EQ(k->expressionView()->pageControl()->currentPage(), 0);

  // The page control scrolls without its own scroll events moving it back.
  auto g = k->expressionView();
  g->pageControl()->setCurrentPage(1);
  g->pageControlValueChange(*g->pageControl());
  EXPECT_TRUE(g->isPageControlUsed());
  ASSERT_GE(g->pageViews().size(), 3u);
  // Page 2 is the neighbour of the newly chosen page 1, so it has to exist already.
  EXPECT_TRUE(g->pageViews()[2]);
  // Offset 100 is nearer to page 0 than to page 1 at 320, yet the indicator stays at 1 while the
  // page control is marked as used.
  g->scrollView()->setContentOffset({100, 0});
  EXPECT_EQ(g->pageControl()->currentPage(), 1);
}

TEST_F(KeyboardTest, SwipesAndKeyboardWithoutTabs) {
  auto k = keyboard(0);
  show(k);
  EXPECT_TRUE(k->scrollViewType()->subviews().empty() ||
              !std::dynamic_pointer_cast<Button>(k->scrollViewType()->subviews().front()));
  k->setSendButtonShown(false);
  EXPECT_TRUE(k->sendButton()->isHidden());
  // At y 400 the finger runs across the grid, which begins at 352. A drag over cells must not
  // count as a tap on one, in either direction.
  platform::testing::swipe({250, 400}, {50, 400});
  platform::testing::swipe({50, 400}, {250, 400});
  EXPECT_TRUE(delegate_->calls.empty());
}

TEST_F(KeyboardTest, SnapshotsOfEveryTab) {
  auto k = keyboard(4);
  auto screen = View::initWithFrame({0, 0, 320, 216});
  // keyboard() places the view at y 352, which would lie outside this 216 high container, so it is
  // moved to the origin before drawing.
  k->setFrame({0, 0, 320, 216});
  screen->addSubview(k);
  k->layoutIfNeeded();
  for (int t = 0; t < 4; ++t) {
    k->buttonEmojiTypePressed(*tab(k, t));
    EXPECT_FALSE(platform::testing::saveSnapshot(screen, "keyboard_tab" + std::to_string(t)).empty());
  }
}

// Fill titles before handing this to setDataSource, which builds the buttons straight away.
class Titles : public QZSelectionViewDataSource {
 public:
  std::vector<std::string> titles;
  int numberOfSectionsInQZSelectionView(QZSelectionView&) override { return static_cast<int>(titles.size()); }
  std::optional<std::string> qzSelectionViewTitleForButtonAtIndex(QZSelectionView&, int i) override {
    return titles[i];
  }
};

class Selected : public QZSelectionViewDelegate {
 public:
  std::vector<int> tags;
  void qzselectionViewDidSelectButtonAtIndex(QZSelectionView&, int index) override { tags.push_back(index); }
};

TEST_F(KeyboardTest, SelectionBar) {
  auto empty = QZSelectionView::initWithFrame({0, 0, 320, 40});
  // The base data source supplies no sections, which leaves the bar without subviews and the
  // selection at -1.
  auto none = std::make_shared<QZSelectionViewDataSource>();
  empty->setDataSource(none);
  EXPECT_TRUE(empty->subviews().empty());
  EXPECT_EQ(empty->selectedIndex(), -1);

  auto bar = QZSelectionView::initWithFrame({0, 100, 320, 40});
  auto titles = std::make_shared<Titles>();
  titles->titles = {"全部", "我的关注", "同事"};
  auto selected = std::make_shared<Selected>();
  bar->setDelegate(selected);
  bar->setDataSource(titles);
  auto b0 = std::dynamic_pointer_cast<Button>(bar->viewWithTag(100));
  auto b1 = std::dynamic_pointer_cast<Button>(bar->viewWithTag(101));
  ASSERT_TRUE(b0 && b1);
  EXPECT_EQ(b0->frame().x(), 5);
  EXPECT_DOUBLE_EQ(b1->frame().x(), 5 + b0->frame().width() + 5);
  // The selection is kept as a button tag, counted from 100, not as a position: the first title is
  // 100 and the third is 102.
  EXPECT_EQ(bar->selectedIndex(), 100);
  auto cursor = bar->viewWithTag(88);
  ASSERT_TRUE(cursor);
  EXPECT_EQ(cursor->frame(), (Rect{5, 35, 320, 5}));
  show(bar);
  platform::testing::tap(bar->viewWithTag(102));
  // The delegate was attached before the data source, yet 102 is the sole entry, so the initial
  // selection of 100 was not reported.
  EXPECT_EQ(selected->tags, std::vector<int>{102});
  EXPECT_EQ(bar->selectedIndex(), 102);
  EXPECT_EQ(b0->titleColorForState(kControlStateNormal), Color::blackColor());
  Rect before = cursor->frame();
  // With 102 already selected, this call neither moves the cursor nor tells the delegate a second
  // time.
  bar->clickButtonAtIndex(2);
  EXPECT_EQ(cursor->frame(), before);
  EXPECT_EQ(selected->tags.size(), 1u);
}

TEST_F(KeyboardTest, BaseScrollViewCancelsControlTouches) {
  auto s = QZBaseScrollView::initWithFrame({0, 0, 100, 100});
  EXPECT_FALSE(s->delaysContentTouches());
  EXPECT_TRUE(s->canCancelContentTouches());
  // Lets a touch that began on a button be taken over by scrolling.
  EXPECT_TRUE(s->touchesShouldCancelInContentView(Button::initWithFrame({})));
}

}  // namespace

#include "platform/ui/GrowingTextView.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/Snapshot.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Window.h"

#include "support/PlatformTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using namespace platform;
using namespace platform::ui;
namespace t = platform::testing;

namespace {

// `n` characters of Chinese and words, with a paragraph break now and then.
std::string longTypedText(size_t n, bool paragraphs) {
  const std::string piece = "今天的会议改到下午三点 please check 谢谢 ";
  const size_t pieceLength = text::length16(piece);
  std::string s;
  size_t count = 0, pieces = 0;
  while (count + pieceLength + 1 <= n) {
    s += piece;
    count += pieceLength;
    if (paragraphs && ++pieces % 7 == 0) {
      s += "\n";
      ++count;
    }
  }
  for (; count < n; ++count) s += 'x';
  return s;
}

class LongTextTypingTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    useManualClock();
    window = Window::initWithFrame({0, 0, 320, 568});
    window->makeKeyAndVisible();
  }
  void TearDown() override {
    window->setHidden(true);
    PlatformTest::TearDown();
  }
  // The view as a freshly made one shows `typed`: same height, same caret.
  static void expectLikeFresh(const std::shared_ptr<TextView>& typed) {
    auto fresh = TextView::initWithFrame(typed->frame());
    fresh->setFont(typed->font());
    fresh->setText(typed->text());
    fresh->setSelectedRange(typed->selectedRange());
    EXPECT_EQ(typed->contentSize().height, fresh->contentSize().height);
    Rect a = typed->caretRect(), b = fresh->caretRect();
    EXPECT_NEAR(a.x(), b.x(), 0.01);
    EXPECT_NEAR(a.y(), b.y(), 0.01);
    // The same lines drawn where the caret is shown.
    typed->scrollRangeToVisible(typed->selectedRange());
    fresh->setContentOffset(typed->contentOffset());
    // Without the caret, which only the edited view shows.
    ASSERT_TRUE(typed->resignFirstResponder());
    auto shownTyped = snapshotView(typed, 1), shownFresh = snapshotView(fresh, 1);
    ASSERT_TRUE(typed->becomeFirstResponder());
    ASSERT_TRUE(shownTyped && shownFresh);
    EXPECT_TRUE(shownTyped->pixels() == shownFresh->pixels());
    // Text is drawn at all.
    EXPECT_TRUE(std::any_of(shownTyped->pixels().begin(), shownTyped->pixels().end(),
                            [](uint32_t p) { return (p & 0xFFFFFF) < 0x808080; }));
  }
  std::shared_ptr<Window> window;
};

// A key costs the same at 10,000 characters as at 100: the text view lays
// out about a screen's worth around the caret, not the whole text, and not
// once for its height, again for the caret and again for the drawing.
TEST_F(LongTextTypingTest, AKeyLaysOutOnlyTheLinesAroundTheCaretWhateverTheLength) {
  struct Case {
    const char* what;
    bool growing;
    bool paragraphs;
  };
  for (const Case& c : {Case{"chat text view, one paragraph", false, false},
                        Case{"chat text view, paragraphs", false, true},
                        Case{"post editor, one paragraph", true, false}}) {
    SCOPED_TRACE(c.what);
    std::shared_ptr<View> shown;
    std::shared_ptr<TextView> view;
    if (c.growing) {
      auto grow = GrowingTextView::initWithFrame({0, 64, 320, 40});
      grow->setMaxNumberOfLines(100);
      grow->setFont(Font::systemFontOfSize(16));
      view = grow->internalTextView();
      shown = grow;
    } else {
      view = TextView::initWithFrame({0, 400, 260, 35});
      view->setFont(Font::systemFontOfSize(16));
      shown = view;
    }
    window->addSubview(shown);
    view->setText(longTypedText(10000, c.paragraphs));
    t::tap(view);
    ASSERT_TRUE(view->isFirstResponder());
    const uint64_t textBytes = view->text().size();
    // Typed where the tap put the caret, inside the text: the lines after
    // the caret may all move (a character pushed from line to line), but a
    // key lays them out at most about once, not the whole text several
    // times over.
    snapshotView(window, 1);
    uint64_t before = TextLayout::bytesLaidOut();
    ASSERT_TRUE(t::typeText("好a的 b"));
    snapshotView(window, 1);
    EXPECT_LT((TextLayout::bytesLaidOut() - before) / 5, textBytes * 3 / 2);
    expectLikeFresh(view);
    // Typed at the end: a few lines per key. A line is about 20 characters
    // (60 bytes); a few dozen lines' worth, far below the 30,000 bytes.
    view->setSelectedRange({text::length16(view->text()), 0});
    before = TextLayout::bytesLaidOut();
    ASSERT_TRUE(t::typeText("好a的 b"));
    snapshotView(window, 1);
    EXPECT_LT((TextLayout::bytesLaidOut() - before) / 5, 6000u);
    expectLikeFresh(view);
    shown->removeFromSuperview();
  }
}

// Typing anywhere keeps the lines, the height and the caret those of the
// whole text laid out afresh: in the middle (of a short paragraph and of a
// long one), at the start, line feeds added and removed, a word pulled back
// onto the line above.
TEST_F(LongTextTypingTest, EditsAnywhereShowTheTextAsLaidOutAfresh) {
  for (bool paragraphs : {true, false}) {
  SCOPED_TRACE(paragraphs ? "paragraphs" : "one paragraph");
  auto view = TextView::initWithFrame({0, 64, 300, 300});
  view->setFont(Font::systemFontOfSize(16));
  window->addSubview(view);
  view->setText(longTypedText(3000, paragraphs));
  t::tap(view);
  ASSERT_TRUE(view->isFirstResponder());
  constexpr size_t kAtEnd = static_cast<size_t>(-1);
  struct Edit {
    size_t at;
    const char* typed;
    int backspaces;
  };
  for (const Edit& e : {Edit{1500, "插入的文字", 0}, Edit{0, "开头", 0}, Edit{800, "\n\n", 0}, Edit{802, "", 3},
                        Edit{1200, " ", 0}, Edit{1201, "", 2}, Edit{kAtEnd, "\n", 0}, Edit{kAtEnd, "末尾", 0}}) {
    SCOPED_TRACE(std::string("at ") + std::to_string(e.at) + " typed \"" + e.typed + "\"");
    view->setSelectedRange({e.at == kAtEnd ? text::length16(view->text()) : e.at, 0});
    for (int i = 0; i < e.backspaces; ++i) view->deleteBackward();
    if (*e.typed) ASSERT_TRUE(t::typeText(e.typed));
    expectLikeFresh(view);
    snapshotView(window, 1);
  }
  view->removeFromSuperview();
  }
}

}  // namespace

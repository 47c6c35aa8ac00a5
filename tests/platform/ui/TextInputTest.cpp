/*
 * Drives text fields, text views, search bars and the on-screen keyboard the way a user would,
 * with taps and typed keys, and checks what comes out. Keys go to the current first responder, so
 * a test makes an input first responder before it types. Small recording delegates keep the calls
 * they receive, and tests compare those lists to pin the order as well as the fact of a call.
 * Ranges and carets count UTF-16 units, not bytes or visible characters. Keyboard timing runs on a
 * manual clock that the test moves forward itself.
 */
#include "platform/core/NotificationCenter.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/SearchBar.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Window.h"

#include "support/PlatformTest.h"
#include "support/Snapshot.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform;
using namespace platform::ui;
namespace t = platform::testing;

namespace {

// Keeps every change the field asks about, refusing past a length in UTF-16
// units (the usual maximum-length check).
struct FieldDelegate : TextFieldDelegate {
  // Begin, end, clear and return calls in order. Change questions go to ranges instead, so typing
  // doesn't disturb a comparison of this list.
  std::vector<std::string> calls;
  std::vector<Range16> ranges;
  size_t maxLength = 100;
  // The answers given to the field. A test flips them midway to see the same action refused and
  // then allowed.
  bool allowBegin = true, allowEnd = true, returns = true;
  bool textFieldShouldBeginEditing(TextField&) override { return allowBegin; }
  void textFieldDidBeginEditing(TextField&) override { calls.push_back("didBegin"); }
  bool textFieldShouldEndEditing(TextField&) override { return allowEnd; }
  void textFieldDidEndEditing(TextField&) override { calls.push_back("didEnd"); }
  bool textFieldShouldChangeCharactersInRangeReplacementString(TextField& f, Range16 r,
                                                               const std::string& s) override {
    // Recorded before the answer is worked out, so refused changes are in the list too.
    ranges.push_back(r);
    // Length after the change: with 5 units held, replacing 2 by 1 gives 5 - 2 + 1 = 4. The range
    // must lie inside the text, or the unsigned subtraction would wrap.
    return text::length16(f.text()) - r.length + text::length16(s) <= maxLength;
  }
  bool textFieldShouldClear(TextField&) override {
    calls.push_back("shouldClear");
    return true;
  }
  bool textFieldShouldReturn(TextField&) override {
    calls.push_back("shouldReturn");
    return returns;
  }
};

// Collects the five keyboard notifications while it is in scope. Both lists grow together, so
// names[i] belongs to infos[i] until a test clears just one of them.
struct KeyboardLog {
  std::vector<std::string> names;
  std::vector<Value> infos;
  KeyboardLog() {
    for (const char* n : {kKeyboardWillShowNotification, kKeyboardDidShowNotification, kKeyboardWillHideNotification,
                          kKeyboardDidHideNotification, kKeyboardWillChangeFrameNotification}) {
      // One handler per name, each keeping its own n. Registering this as the observer lets the
      // destructor drop all five at once.
      NotificationCenter::defaultCenter().addObserver(this, n, {}, [this, n](const Notification& note) {
        names.push_back(n);
        infos.push_back(note.userInfo);
      });
    }
  }
  // The handlers write through this, so they must be gone before the lists are.
  ~KeyboardLog() { NotificationCenter::defaultCenter().removeObserver(this); }
};

// Gives each test a fresh 320 by 568 window holding one field with a recording delegate. The
// window's size matters: the keyboard's expected frames are worked out from its height of 568.
class TextInputTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    // From here animations progress through advance(), so a test can stop between a will and a did
    // notification.
    useManualClock();
    window = Window::initWithFrame({0, 0, 320, 568});
    window->makeKeyAndVisible();
    field = TextField::initWithFrame({10, 100, 300, 40});
    field->setDelegate(delegate);
    window->addSubview(field);
  }
  void TearDown() override {
    // Done while the base fixture is still set up, before its own teardown runs.
    window->setHidden(true);
    PlatformTest::TearDown();
  }
  std::shared_ptr<Window> window;
  std::shared_ptr<TextField> field;
  // Made with the fixture object, so it already exists when SetUp hands it to the field.
  std::shared_ptr<FieldDelegate> delegate = std::make_shared<FieldDelegate>();
};

TEST_F(TextInputTest, TypingAsksTheDelegateWithUtf16RangesAndHonoursRefusals) {
  ASSERT_TRUE(field->becomeFirstResponder());
  // Five units leave room for 中 (1), 👍 (2), a (1) and b (1), and for nothing more.
  delegate->maxLength = 5;
  int changed = 0;
  field->addActionForControlEvents(nullptr, [&](Control&) { ++changed; }, kControlEventEditingChanged, "changed:");
  // "中" is one unit, "👍" two, the family emoji eleven: refused whole.
  ASSERT_TRUE(t::typeText("中👍a👨‍👩‍👧‍👦b"));
  EXPECT_EQ(field->text(), "中👍ab");
  // The family emoji is asked about at 4, and since 4 + 11 is over 5 it leaves the caret there, so
  // b is asked about at 4 as well. One question per visible character, not per unit.
  EXPECT_EQ(delegate->ranges, (std::vector<Range16>{{0, 0}, {1, 0}, {3, 0}, {4, 0}, {4, 0}}));
  // Five questions but four changes: a refused one sends no editing-changed event.
  EXPECT_EQ(changed, 4);
  t::typeText("c");  // the sixth unit is refused
  EXPECT_EQ(field->text(), "中👍ab");
  // Backspace takes the whole emoji from before the caret.
  field->setSelectedRange({3, 0});
  t::typeText("\b");
  // The caret was at 3, and the emoji fills units 1 and 2, so the delegate is asked to delete {1,
  // 2} rather than half a surrogate pair.
  EXPECT_EQ(delegate->ranges.back(), (Range16{1, 2}));
  EXPECT_EQ(field->text(), "中ab");
  EXPECT_EQ(field->selectedRange(), (Range16{1, 0}));
  // Typing replaces a selection.
  field->setSelectedRange({1, 2});
  t::typeText("文");
  EXPECT_EQ(field->text(), "中文");
  // Four from the first typing, one for the backspace and one for the replacement; the refused c
  // adds none.
  EXPECT_EQ(changed, 6);
  // setText is not an edit.
  field->setText("x");
  EXPECT_EQ(changed, 6);
  // The caret stood at 2 after 文 and can't stay there in a text one unit long.
  EXPECT_EQ(field->selectedRange(), (Range16{1, 0}));
}

TEST_F(TextInputTest, EditingBeginsAndEndsThroughTheDelegateAndTheFirstResponder) {
  std::vector<std::string> events;
  // The returned action copies name but refers to events, which must outlive the taps below.
  auto record = [&](const char* name) { return [&events, name](Control&) { events.push_back(name); }; };
  field->addActionForControlEvents(nullptr, record("begin"), kControlEventEditingDidBegin, "b:");
  field->addActionForControlEvents(nullptr, record("end"), kControlEventEditingDidEnd, "e:");

  delegate->allowBegin = false;
  t::tap(field);
  EXPECT_FALSE(field->isFirstResponder());
  delegate->allowBegin = true;
  t::tap(field);
  EXPECT_TRUE(field->isFirstResponder());
  EXPECT_TRUE(field->isEditing());
  EXPECT_EQ(Application::sharedApplication().firstResponder(), field);

  // A second field takes over only when the first may end.
  auto other = TextField::initWithFrame({10, 200, 300, 40});
  window->addSubview(other);
  delegate->allowEnd = false;
  // The refusal comes from the field that would lose focus. The newcomer has no delegate here, so
  // nothing else could say no.
  EXPECT_FALSE(other->becomeFirstResponder());
  EXPECT_FALSE(window->endEditing(false));
  EXPECT_TRUE(field->isFirstResponder());
  delegate->allowEnd = true;
  EXPECT_TRUE(other->becomeFirstResponder());
  EXPECT_FALSE(field->isEditing());
  // The refused attempts leave no trace: one begin and one end, both in the delegate's list and
  // among the control events.
  EXPECT_EQ(delegate->calls, (std::vector<std::string>{"didBegin", "didEnd"}));
  EXPECT_EQ(events, (std::vector<std::string>{"begin", "end"}));

  // Forced, nobody can refuse; leaving the window ends editing too.
  field->becomeFirstResponder();
  delegate->allowEnd = false;
  // allowEnd is false at this point, and the forced call still succeeds.
  EXPECT_TRUE(window->endEditing(true));
  EXPECT_FALSE(field->isFirstResponder());
  // Allowed again, so that the removal below is tested without a refusal in its way.
  delegate->allowEnd = true;
  field->becomeFirstResponder();
  field->removeFromSuperview();
  EXPECT_FALSE(Application::sharedApplication().firstResponder());
}

TEST_F(TextInputTest, ReturnAndClearKeys) {
  field->becomeFirstResponder();
  t::typeText("abc\n");
  EXPECT_EQ(delegate->calls.back(), "shouldReturn");
  EXPECT_TRUE(field->isFirstResponder());  // no exit targets: editing goes on
  int exits = 0;
  field->addActionForControlEvents(nullptr, [&](Control&) { ++exits; }, kControlEventEditingDidEndOnExit, "exit:");
  delegate->returns = false;
  t::typeText("\n");
  // The delegate's no stops the exit event, although a target for it now exists.
  EXPECT_EQ(exits, 0);
  delegate->returns = true;
  t::typeText("\n");
  // With a target present and the delegate agreeing, return fires the event and also gives up
  // first responder, which is why the field is no longer editing afterwards.
  EXPECT_EQ(exits, 1);
  EXPECT_FALSE(field->isFirstResponder());

  field->setClearButtonMode(TextFieldViewMode::Always);
  // Whether the clear button shows is settled during layout, so the tests lay out before reading
  // isHidden().
  field->layoutIfNeeded();
  ASSERT_FALSE(field->clearButton()->isHidden());
  t::tap(field->clearButton());
  EXPECT_EQ(field->text(), "");
  // didBegin being last also means shouldClear was asked before editing started.
  EXPECT_EQ(delegate->calls.back(), "didBegin");  // the clear button starts editing
  EXPECT_NE(std::find(delegate->calls.begin(), delegate->calls.end(), "shouldClear"), delegate->calls.end());
  field->layoutIfNeeded();
  EXPECT_TRUE(field->clearButton()->isHidden());  // nothing left to clear
  field->resignFirstResponder();
  EXPECT_FALSE(t::typeText("x"));  // no one takes the keys
}

TEST_F(TextInputTest, SecureEntryShowsABulletPerCharacterAndSideViewsTakeTheirRoom) {
  field->setSecureTextEntry(true);
  field->setText("密码👍1");
  field->layoutIfNeeded();
  // Finds the label that draws the text: the first Label among the subviews that isn't the
  // placeholder's. An empty result means there is none.
  auto shown = [&] {
    for (auto& v : field->subviews())
      if (auto l = std::dynamic_pointer_cast<Label>(v); l && l != field->placeholderLabel()) return l->text();
    return std::string();
  };
  // Four bullets for four characters, though the text is five UTF-16 units long: the emoji counts
  // once.
  EXPECT_EQ(shown(), "••••");
  field->setSecureTextEntry(false);
  EXPECT_EQ(shown(), "密码👍1");

  auto left = View::initWithFrame({0, 0, 60, 20});
  field->setLeftView(left);
  field->setLeftViewMode(TextFieldViewMode::Always);
  field->setClearButtonMode(TextFieldViewMode::WhileEditing);
  field->setBorderStyle(TextBorderStyle::RoundedRect);
  Rect b = field->bounds();
  // The left view keeps its size and is centred in the 40 point height: (40 - 20) / 2 = 10.
  EXPECT_EQ(field->leftViewRectForBounds(b), (Rect{0, 10, 60, 20}));
  EXPECT_EQ(field->textRectForBounds(b).x(), 60);
  // Not editing yet, so the WhileEditing clear button takes no room and the text runs to 293.
  EXPECT_EQ(field->textRectForBounds(b).maxX(), 300 - 7);
  field->becomeFirstResponder();
  // The same bounds now give a narrower text area, because editing brings in the clear button. The
  // result depends on the field's state, not just on the argument.
  EXPECT_EQ(field->textRectForBounds(b).maxX(), field->clearButtonRectForBounds(b).minX());
}

TEST_F(TextInputTest, KeyboardPostsItsFramesAsItComesAndGoes) {
  KeyboardLog log;
  field->becomeFirstResponder();
  EXPECT_EQ(log.names, (std::vector<std::string>{kKeyboardWillChangeFrameNotification, kKeyboardWillShowNotification}));
  // A reference into infos, so it must be read before advance(): the next notification appends to
  // the vector and may move its elements.
  const Value& info = log.infos.back();
  EXPECT_EQ(rectValue(info[kKeyboardFrameBeginUserInfoKey]), (Rect{0, 568, 320, 216}));
  // The keyboard is 216 high and slides up from just below the window: 568 - 216 = 352.
  EXPECT_EQ(rectValue(info[kKeyboardFrameEndUserInfoKey]), (Rect{0, 352, 320, 216}));
  EXPECT_EQ(info[kKeyboardAnimationDurationUserInfoKey].get<double>(), 0.25);
  EXPECT_EQ(info[kKeyboardAnimationCurveUserInfoKey].get<int>(), 7);
  advance(0.2);
  // 0.2 is still short of the 0.25 animation, and the next step to 0.3 passes it. Only then does
  // the did-show arrive.
  EXPECT_EQ(log.names.size(), 2u);
  advance(0.1);
  EXPECT_EQ(log.names.back(), kKeyboardDidShowNotification);
  // Each coming and going is a debug line, not one of a user's terminal.
  EXPECT_TRUE(loggedOnlyAt("Keyboard: ", platform::log::Level::Debug));

  // Moving to another field keeps the keyboard up without a word.
  auto other = TextField::initWithFrame({10, 200, 300, 40});
  window->addSubview(other);
  log.names.clear();
  other->becomeFirstResponder();
  // Long enough for a late did-show to turn up as well, if the switch had started one.
  advance(1);
  EXPECT_TRUE(log.names.empty());

  // A taller input view resizes it: posted as a new show.
  auto board = View::initWithFrame({0, 0, 320, 250});
  other->setInputView(board);
  other->reloadInputViews();
  ASSERT_EQ(log.names.size(), 2u);
  // 568 - 250 = 318. The infos weren't cleared along with the names, so the newest is taken from
  // the back rather than by index.
  EXPECT_EQ(rectValue(log.infos.back()[kKeyboardFrameEndUserInfoKey]), (Rect{0, 318, 320, 250}));
  EXPECT_EQ(Keyboard::shared().frame(), (Rect{0, 318, 320, 250}));

  // Another board of the same height is a change too (the chat's expression board).
  log.names.clear();
  other->setInputView(View::initWithFrame({0, 0, 320, 250}));
  other->reloadInputViews();
  EXPECT_EQ(log.names, (std::vector<std::string>{kKeyboardWillChangeFrameNotification, kKeyboardWillShowNotification}));

  log.names.clear();
  // Cleared too this time, so that index 1 below is the will-hide entry.
  log.infos.clear();
  other->resignFirstResponder();
  advance(0.3);
  // No time passed between the last board swap and this resignation, and no did-show appears:
  // hiding replaces the show that was still under way.
  EXPECT_EQ(log.names, (std::vector<std::string>{kKeyboardWillChangeFrameNotification, kKeyboardWillHideNotification,
                                                 kKeyboardDidHideNotification}));
  EXPECT_EQ(rectValue(log.infos[1][kKeyboardFrameBeginUserInfoKey]), (Rect{0, 318, 320, 250}));
  EXPECT_EQ(rectValue(log.infos[1][kKeyboardFrameEndUserInfoKey]).y(), 568);
  EXPECT_FALSE(Keyboard::shared().isVisible());
}

// ---- text views ----

struct ViewDelegate : TextViewDelegate {
  std::vector<std::string> calls;
  std::vector<std::pair<Range16, std::string>> changes;
  // Measured inside the change callback, so the test proves that the content size is already up to
  // date when the delegate hears of the change.
  double heightAtChange = 0;
  bool textViewShouldChangeTextInRangeReplacementText(TextView&, Range16 r, const std::string& s) override {
    changes.push_back({r, s});
    // Only a lone newline is refused; longer text that contains one passes.
    return s != "\n";  // the send key of a chat bar
  }
  void textViewDidChangeSelection(TextView&) override { calls.push_back("selection"); }
  void textViewDidChange(TextView& v) override {
    calls.push_back("change");
    heightAtChange = v.contentSize().height;
  }
  void textViewDidBeginEditing(TextView&) override { calls.push_back("begin"); }
};

TEST_F(TextInputTest, TextViewEditsThroughItsDelegateAndGrowsItsContent) {
  auto tv = TextView::initWithFrame({0, 300, 320, 100});
  auto d = std::make_shared<ViewDelegate>();
  tv->setDelegate(d);
  window->addSubview(tv);
  tv->layoutIfNeeded();
  double oneLine = tv->contentSize().height;
  EXPECT_EQ(oneLine, 8 + std::ceil(tv->font().lineHeight()) + 8);

  t::tap(tv);
  ASSERT_TRUE(tv->isFirstResponder());
  t::typeText("\b");  // asked even with nothing to delete, though nothing changes
  EXPECT_EQ(d->changes.back().first, (Range16{0, 0}));
  t::typeText("第一行");
  // The tap gives just begin and the empty backspace nothing. Each of the three characters then
  // moves the selection first and reports the change second.
  EXPECT_EQ(d->calls, (std::vector<std::string>{"begin", "selection", "change", "selection", "change", "selection",
                                                "change"}));
  t::typeText("\n");  // refused by the delegate: the return key is text here
  EXPECT_EQ(tv->text(), "第一行");
  EXPECT_EQ(d->changes.back(), (std::pair<Range16, std::string>{{3, 0}, "\n"}));

  tv->setText("第一行\n第二行");
  // size() counts bytes, 19 here, while the text is 7 units long. The position is held to the end
  // of the text, as the caret at 7 + 2 = 9 below confirms.
  tv->setSelectedRange({tv->text().size(), 0});
  tv->insertText("👍");
  // The two lines are added up before rounding, with 8 points above and below.
  EXPECT_EQ(d->heightAtChange, 8 + std::ceil(2 * tv->font().lineHeight()) + 8);
  EXPECT_EQ(tv->selectedRange(), (Range16{9, 0}));
  // Replacing a selection of three characters puts the caret after the new text.
  tv->setSelectedRange({4, 3});
  // Units 4 to 6 are the second line's three characters, so one new character leaves the caret at
  // 4 + 1 = 5, before the emoji.
  tv->insertText("2");
  EXPECT_EQ(tv->text(), "第一行\n2👍");
  EXPECT_EQ(tv->selectedRange(), (Range16{5, 0}));
  EXPECT_GT(tv->caretRect().y(), 8);  // on the second line
}

// ---- search bar ----

struct BarDelegate : SearchBarDelegate {
  std::vector<std::string> calls;
  bool begin = true;
  bool searchBarShouldBeginEditing(SearchBar&) override { return begin; }
  void searchBarTextDidBeginEditing(SearchBar&) override { calls.push_back("begin"); }
  void searchBarTextDidEndEditing(SearchBar&) override { calls.push_back("end"); }
  void searchBarTextDidChange(SearchBar&, const std::string& text) override { calls.push_back("text:" + text); }
  void searchBarSearchButtonClicked(SearchBar&) override { calls.push_back("search"); }
  void searchBarCancelButtonClicked(SearchBar&) override { calls.push_back("cancel"); }
  void searchBarBookmarkButtonClicked(SearchBar&) override { calls.push_back("bookmark"); }
};

// A tap puts the caret at the character boundary nearest to it: before or
// after the character under it, a line's end right of its last character,
// the text's end below the last line.
TEST_F(TextInputTest, ATapPutsTheTextViewsCaretWhereItLands) {
  auto tv = TextView::initWithFrame({0, 300, 320, 120});
  auto d = std::make_shared<ViewDelegate>();
  tv->setDelegate(d);
  window->addSubview(tv);
  tv->setText("第一行\nab");
  tv->layoutIfNeeded();
  const double line = std::ceil(tv->font().lineHeight());
  const double x0 = 5, y0 = 300 + 8;  // the line padding, the container inset
  // Chinese characters are one em wide, so the point size places a tap within a given character.
  const double wide = tv->font().pointSize();
  struct Case {
    const char* what;
    double x, y;
    // In 第一行\nab the first line ends at 3, the newline is unit 3, and the second line runs from 4
    // to 6. A tap right of the first line must give 3, since 4 would be the next line's start.
    size_t caret;
  } cases[] = {
      {"left of the first line", 2, y0 + line / 2, 0},
      {"right half of the first character", x0 + wide * 0.8, y0 + line / 2, 1},
      {"left half of the second character", x0 + wide * 1.2, y0 + line / 2, 1},
      {"right of the first line's end", 300, y0 + line / 2, 3},
      {"start of the second line", 2, y0 + line * 1.5, 4},
      {"right of the last line", 300, y0 + line * 1.5, 6},
      {"below the text", 100, y0 + line * 3.5, 6},
  };
  for (const auto& c : cases) {
    // The cases run on one view in turn, so each tap but the first also moves a caret left by the
    // one before.
    t::tap(Point{c.x, c.y});
    EXPECT_TRUE(tv->isFirstResponder()) << c.what;
    EXPECT_EQ(tv->selectedRange(), (Range16{c.caret, 0})) << c.what;
  }
  EXPECT_NE(std::find(d->calls.begin(), d->calls.end(), "selection"), d->calls.end());
  // Typing goes in at the tapped place.
  t::tap(Point{2, y0 + line / 2});
  t::typeText("零");
  EXPECT_EQ(tv->text(), "零第一行\nab");
}

TEST_F(TextInputTest, SearchBarTellsItsDelegateOfEditsSearchAndCancel) {
  auto bar = SearchBar::initWithFrame({0, 20, 320, 44});
  auto d = std::make_shared<BarDelegate>();
  bar->setDelegate(d);
  bar->setShowsCancelButton(true);
  window->addSubview(bar);
  bar->layoutIfNeeded();
  EXPECT_EQ(bar->subviews().front(), bar->contentView());
  // Half a point of slack allows for rounded frames.
  EXPECT_LT(bar->searchField()->frame().maxX(), bar->cancelButton()->frame().minX() + 0.5);
  EXPECT_EQ(bar->cancelButton()->currentTitle(), "取消");

  d->begin = false;
  t::tap(bar->searchField());
  EXPECT_FALSE(bar->isFirstResponder());
  d->begin = true;
  t::tap(bar->searchField());
  EXPECT_TRUE(bar->isFirstResponder());
  // Four keys, four calls: the backspace reports the shortened text, and return reports a search
  // rather than a text change.
  t::typeText("ab\b\n");
  t::tap(bar->cancelButton());
  // Neither search nor cancel ends editing by itself. The bar still has first responder to give up
  // here, and end comes after cancel.
  EXPECT_TRUE(bar->resignFirstResponder());
  EXPECT_EQ(d->calls, (std::vector<std::string>{"begin", "text:a", "text:ab", "text:a", "search", "cancel", "end"}));
  EXPECT_EQ(bar->text(), "a");

  bar->setShowsCancelButton(false);
  bar->layoutIfNeeded();
  // The field takes over the cancel button's room up to an 8 point margin, once the bar is laid
  // out again.
  EXPECT_EQ(bar->searchField()->frame().maxX(), 320 - 8);
}

TEST_F(TextInputTest, SearchBarTakesItsLookFromTheAppearanceAndShowsTheBookmarkWhileEmpty) {
  auto fieldImage = Image::imageWithColorSize(Color::grayColor(), {20, 28}, 2);
  auto clearImage = Image::imageWithColorSize(Color::redColor(), {14, 14}, 2);
  SearchBar::appearance().searchFieldBackgroundImages[kControlStateNormal] = fieldImage;
  SearchBar::appearance().iconImages[{SearchBarIcon::Clear, kControlStateNormal}] = clearImage;
  auto bar = SearchBar::initWithFrame({0, 20, 320, 44});
  // The appearance is shared by all bars, so it is reset at once to keep it out of other tests.
  // The bar made before keeps its images, which shows that they are taken at creation.
  SearchBar::appearance() = {};
  EXPECT_EQ(bar->searchFieldBackgroundImageForState(kControlStateNormal), fieldImage);
  EXPECT_EQ(bar->searchField()->background(), fieldImage);
  EXPECT_EQ(bar->searchField()->clearButton()->imageForState(kControlStateNormal), clearImage);
  EXPECT_FALSE(SearchBar::init()->searchFieldBackgroundImageForState(kControlStateNormal));  // later bars: plain

  auto d = std::make_shared<BarDelegate>();
  bar->setDelegate(d);
  bar->setShowsBookmarkButton(true);
  window->addSubview(bar);
  bar->layoutIfNeeded();
  // The field is laid out separately from the bar, and that pass decides whether its right view,
  // the bookmark, is hidden.
  bar->searchField()->layoutIfNeeded();
  ASSERT_TRUE(bar->searchField()->rightView());
  EXPECT_FALSE(bar->searchField()->rightView()->isHidden());
  t::tap(bar->searchField()->rightView());
  EXPECT_EQ(d->calls.back(), "bookmark");
  bar->setText("张");
  bar->searchField()->layoutIfNeeded();
  EXPECT_TRUE(bar->searchField()->rightView()->isHidden());
}

// For looking at: a search bar, a bordered field with a placeholder, an
// editing secure field and a text view of Chinese text.
TEST_F(TextInputTest, SnapshotOfAFormOfTextInputs) {
  window->setBackgroundColor(Color::groupTableViewBackgroundColor());
  auto bar = SearchBar::initWithFrame({0, 20, 320, 44});
  bar->setPlaceholder("搜索");
  bar->setShowsCancelButton(true);
  window->addSubview(bar);
  field->setBorderStyle(TextBorderStyle::RoundedRect);
  field->setPlaceholder("请输入手机号码");
  auto secure = TextField::initWithFrame({10, 150, 300, 40});
  secure->setBorderStyle(TextBorderStyle::Line);
  secure->setSecureTextEntry(true);
  secure->setClearButtonMode(TextFieldViewMode::WhileEditing);
  window->addSubview(secure);
  // Needed before typing, and it also brings up the clear button, which shows only while editing.
  secure->becomeFirstResponder();
  t::typeText("密码123");
  auto tv = TextView::initWithFrame({10, 210, 300, 120});
  tv->setFont(Font::systemFontOfSize(16));
  tv->setText("第一行文字，足够长以便换到第二行去看看效果。\n新的一段 👍");
  window->addSubview(tv);
  // Checks only that a snapshot was produced; how it looks is left to the eye.
  EXPECT_FALSE(t::saveSnapshot(window, "form").empty());
}

}  // namespace

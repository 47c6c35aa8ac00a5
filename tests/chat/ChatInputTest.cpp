// Typing in the chat: the return key's chunks and mentions, the member
// picker on "@", the growing box, expressions and drafts.
#include "ChatFixture.h"

#include "dazarur_common/Classes/Views/QZExpressionInputView.h"
#include "platform/core/Json.h"
#include "platform/core/Text.h"
#include "platform/ui/Keyboard.h"
#include "support/MainLoopWatch.h"
#include "web/QZChooseContentCollectionViewController.h"

namespace chat {
namespace {

// Checks what the chat does with text on its way from the box to the server and to the stored
// draft. Two plain tests call the static text functions directly; the rest share a fixture that
// opens a chat on a stored group and acts through its input box, member picker and expression
// board. Results are read back at three places: the box and records on screen, the draft in the
// database, and the request bodies that reached the send address. Lengths and caret positions are
// in UTF-16 units, so an emoji such as 😀 counts as two and a Chinese character as one.
size_t chatInputTestUnits(const std::string& s) { return platform::text::toUtf16(s).size(); }

// A chunk ends early rather than split a pair or a bracketed code. With 498 letters before "[呵呵]",
// the four units would end at 502, so the first chunk stops at 498 and the second holds the code
// and "f", 5 units. With 496 letters the code ends exactly at 500 and stays in the first chunk.
TEST(ChatChunks, CutAtMostALimitBetweenWholeCharactersAndCodes) {
  const std::string a500(500, 'a');
  struct Case {
    const char* name;
    std::string text;
    // The expected length of each chunk in order; an empty list means that no chunk is made at
    // all.
    std::vector<size_t> units;
  } cases[] = {
      {"short", "abc", {3}},
      {"exactly one chunk", a500, {500}},
      {"1000", std::string(1000, 'b'), {500, 500}},
      {"1001", std::string(1001, 'b'), {500, 500, 1}},
      // The emoji would straddle unit 500: it opens the next chunk.
      {"emoji on the edge", std::string(499, 'c') + "😀" + "d", {499, 3}},
      // "[呵呵]" would be cut after "[呵": the code opens the next chunk.
      {"code on the edge", std::string(498, 'e') + "[呵呵]" + "f", {498, 5}},
      {"code at the end of a chunk", std::string(496, 'e') + "[呵呵]" + "f", {500, 1}},
      {"bracket alone", std::string(499, 'g') + "[" + std::string(10, 'h'), {500, 10}},
      {"empty", "", {}},
  };
  for (const auto& c : cases) {
    const auto chunks = JXChatViewController::chunksOfText(c.text, 500);
    std::vector<size_t> units;
    std::string joined;
    // Joining the chunks again shows that no character is lost, doubled or moved by the cuts,
    // which the lengths alone would not tell.
    for (const auto& p : chunks) {
      units.push_back(chatInputTestUnits(p));
      joined += p;
    }
    EXPECT_EQ(units, c.units) << c.name;
    EXPECT_EQ(joined, c.text) << c.name;
  }
}

// The names keep their at signs, doubled ones too, and end before the first character that is
// neither an at sign nor a word character: "@@wang!" gives "@@wang".
TEST(ChatChunks, NamesAreRunsOfAtSignsAndWordCharacters) {
  EXPECT_EQ(JXChatViewController::namesWithSourceText("hi @li and @@wang!"), (std::vector<std::string>{"@li", "@@wang"}));
  EXPECT_EQ(JXChatViewController::namesWithSourceText("@张三 你好"), (std::vector<std::string>{"@张三"}));
  EXPECT_TRUE(JXChatViewController::namesWithSourceText("no mentions").empty());
}

class ChatInputTest : public ChatTest {
 protected:
  void SetUp() override {
    ChatTest::SetUp();
    // The group is stored before the chat opens on it, and the pointer is kept because a test
    // changes the group's type while the chat is open.
    g = storedGroupOfThree();
    open(g);
  }
  // Types as a keyboard does: one composed character at a time.
  void type(const std::string& text) {
    // A composed character is an emoji or a letter with its accent, inserted in one call. The
    // check for "@" therefore meets each at sign as an insertion of its own, as it would from a
    // keyboard.
    for (const auto& c : platform::ui::TextInput::composedCharacters(text)) chat->contentView()->insertText(c);
  }
  void pressReturn() { chat->contentView()->insertText("\n"); }
  std::vector<Value> sends() { return bodiesAt("/rxLite/convers/send.action"); }
  // Waits twice: first until the server has n bodies, then until no record is in progress, since a
  // body arrives before its answer is handled. A record that failed also ends the second wait, so
  // this alone does not prove success.
  void waitSends(size_t n) {
    ASSERT_TRUE(runUntil([&] { return sends().size() >= n; }, 20));
    ASSERT_TRUE(runUntil([&] {
      for (const auto& r : chat->recordsList())
        if (r->msgRequestState() == RecordDataModel::kRequestInProgress) return false;
      return true;
    }, 20));
  }
  std::shared_ptr<GroupDataModel> g;
};

TEST_F(ChatInputTest, ReturnKeySendsChunksWithTheMentionedMembers) {
  ASSERT_TRUE(dao()->updateDraftWithGroupId(std::string("草稿"), "g1"));
  // The three mentions take 7 + 7 + 5 = 19 units, so 982 letters follow to reach 1001, one more
  // than two full chunks. One member is named twice and one name belongs to nobody in the group.
  const std::string text = "@成员p02 @成员p02 @没这人 " + std::string(1001 - chatInputTestUnits("@成员p02 @成员p02 @没这人 "), 'x');
  ASSERT_EQ(chatInputTestUnits(text), 1001u);
  chat->contentView()->setText(text);
  const size_t before = chat->recordsList().size();
  pressReturn();
  // The line break is never inserted; the box is emptied at once.
  EXPECT_EQ(chat->contentView()->text(), "");
  ASSERT_EQ(chat->recordsList().size(), before + 3);
  waitSends(3);
  const auto bodies = sends();
  ASSERT_EQ(bodies.size(), 3u);
  std::string joined;
  for (const auto& b : bodies) {
    joined += b["content"].get<std::string>();
    auto param = platform::json::parse(b["param"].get<std::string>());
    ASSERT_TRUE(param);
    // The mentions are taken from the whole text and go with every chunk, even the last, which is
    // a single "x". The member named twice is listed once, and the unknown name adds nobody.
    EXPECT_EQ((*param)["notifyType"], "1");
    EXPECT_EQ((*param)["notifyTo"], Value::array({"p02"}));
  }
  EXPECT_EQ(joined, text);
  EXPECT_EQ(chatInputTestUnits(bodies[2]["content"]), 1u);
  EXPECT_FALSE(dao()->queryDraftWithGroupId("g1").value_or("").size());
}

// Spaces and tabs count as blank. The text staying as it was also shows that the return key's line
// break is swallowed here too.
TEST_F(ChatInputTest, ReturnKeyOnBlankTextSendsNothingAndKeepsTheText) {
  chat->contentView()->setText(" \t ");
  const size_t before = chat->recordsList().size();
  pressReturn();
  EXPECT_EQ(chat->recordsList().size(), before);
  EXPECT_EQ(chat->contentView()->text(), " \t ");
}

// A plain letter, digit, underscore or hyphen right before the "@" keeps the picker shut, as in a
// mail address. Nothing, a space, a Chinese character, an emoji or an accented letter lets it
// open. The 3,000-letter cases show that the same rule holds at the end of a long text.
TEST_F(ChatInputTest, AtSignOpensTheMemberPickerOnceAndNotInsideAWord) {
  // What the box held before (set at once), then the keys typed.
  const std::string longText(3000, 'z');
  struct Case {
    std::string before;
    const char* typed;
    bool opens;
  } cases[] = {{"", "mail a@", false}, {"", "x_@", false}, {"", "x-@", false}, {"", "9@", false}, {"", "@", true},
               {"", "你好 @", true}, {"", "e\xCC\x81@", true}, {"", "\xF0\x9F\x98\x80@", true},
               {longText, "@", false}, {longText + "中", "@", true}, {longText + "e\xCC\x81", "@", true}};
  for (const auto& c : cases) {
    chat->contentView()->setText(c.before);
    type(c.typed);
    EXPECT_EQ(chat->pushingToChooseVC(), c.opens) << c.typed;
    const bool pushed = std::dynamic_pointer_cast<QZChooseContentCollectionViewController>(nav->topViewController()) != nullptr;
    EXPECT_EQ(pushed, c.opens) << c.typed;
    if (pushed) {
      auto picker = std::dynamic_pointer_cast<QZChooseContentCollectionViewController>(nav->topViewController());
      EXPECT_EQ(picker->collectionDatas().size(), 2u);
      EXPECT_EQ(picker->title(), "移动开发部");
      // A second "@" before the picker came back opens no second one.
      chat->contentView()->insertText("@");
      EXPECT_EQ(nav->viewControllers().size(), 3u);
      // The picker is taken away and the appearance calls are made by hand, so that the chat is
      // ready to push again. The next case may expect the pushing flag to be down, as the one with
      // 3,000 letters does.
      nav->popViewControllerAnimated(false);
      nav->viewWillAppear(false);
      chat->viewWillAppear(false);
    }
  }
}

TEST_F(ChatInputTest, PickedMembersJoinTheDraftAsMentions) {
  chat->contentView()->setText("");
  type("请看 @");
  auto picker = std::dynamic_pointer_cast<QZChooseContentCollectionViewController>(nav->topViewController());
  ASSERT_TRUE(picker);
  // Leaving the chat kept what was typed as the draft.
  EXPECT_EQ(dao()->queryDraftWithGroupId("g1").value_or(""), "请看 @");
  // The picker slid in and covers the chat, as when a user picks.
  ASSERT_TRUE(runUntil([&] { return !chat->view()->window(); }));
  picker->toggleSelectionAtIndex(0);
  picker->toggleSelectionAtIndex(1);
  picker->selectedPersonsView()->confirmButtonPressed();
  settle();
  // The "@" already typed serves as the first mention's own sign and is not doubled; each name is
  // followed by a space.
  EXPECT_EQ(chat->content(), "请看 @成员p02 @成员p03 ");
  EXPECT_EQ(dao()->queryDraftWithGroupId("g1").value_or(""), "请看 @成员p02 @成员p03 ");
  EXPECT_EQ(chat->contentView()->text(), "请看 @成员p02 @成员p03 ");
  // Back on the chat, once it shows again, the field has the keys: what is
  // typed next lands in it.
  EXPECT_TRUE(runUntil([&] { return chat->contentView()->isFirstResponder(); }));
  // Goes through the keyboard rather than the box, so it succeeds only if something holds the
  // focus, and the text below shows that it is the box.
  EXPECT_TRUE(platform::ui::Keyboard::insertText("好"));
  EXPECT_EQ(chat->contentView()->text(), "请看 @成员p02 @成员p03 好");
}

TEST_F(ChatInputTest, AvatarLongPressAppendsAMentionInGroupsOnly) {
  auto person = PersonSimpleDataModel::initWithDictionary({{"id", "p03"}, {"name", "成员p03"}});
  chat->contentView()->setText("hi ");
  platform::ui::View header;
  chat->personHeaderLongPressedPerson(header, person);
  EXPECT_EQ(chat->contentView()->text(), "hi @成员p03 ");
  // The type changes on the same object the chat was opened with, so the second long press meets a
  // one-to-one chat and must leave the text alone.
  g->setGroupType(GroupDataModel::kOneToOne);
  chat->personHeaderLongPressedPerson(header, person);
  EXPECT_EQ(chat->contentView()->text(), "hi @成员p03 ");
}

TEST_F(ChatInputTest, TheBoxGrowsWithItsTextBetween35And95) {
  auto box = chat->contentView();
  // Measured while the box has its smallest height. Growing from 35 to 95 takes 60 from the table,
  // and shrinking must give exactly that back.
  const double tableHeight = chat->bubbleTable()->frame().size.height;
  EXPECT_EQ(box->frame().size.height, 35);
  box->setText("");
  type("一行");
  EXPECT_EQ(box->frame().size.height, 35);
  type(std::string(400, 'w'));
  EXPECT_EQ(box->frame().size.height, 95);
  EXPECT_EQ(chat->bubbleTable()->frame().size.height, tableHeight - 60);
  box->setText("短");
  // Typed text above resized the box by itself; after setting the text directly, the test asks for
  // the new frame.
  chat->changeTextViewFrame(*box);
  EXPECT_EQ(box->frame().size.height, 35);
  EXPECT_EQ(chat->bubbleTable()->frame().size.height, tableHeight);
}

TEST_F(ChatInputTest, ExpressionsEnterTheTextAndDeleteWhole) {
  auto board = chat->expressionInputView();
  auto box = chat->contentView();
  box->setText("abc");
  board->setISelectedEmojiIndex(0);
  chat->expressionInputViewDidTapExpression(*board, "[呵呵]");
  EXPECT_EQ(box->text(), "abc[呵呵]");
  struct Case {
    std::string text;
    // In UTF-16 units: 7 is the end of "abc[呵呵]" (3 + 4), and 3 is the end of "a😀" (1 + 2). A code
    // goes whole only when the caret stands right behind its closing bracket; inside it, or with
    // no closing bracket, one character goes.
    size_t caret;
    std::string after;
  } cases[] = {
      {"abc[呵呵]", 7, "abc"},
      {"abc", 3, "ab"},
      {"[呵呵", 3, "[呵"},
      {"[呵呵]x", 4, "x"},
      {"[呵呵]x", 2, "[呵]x"},
      {"a😀", 3, "a"},
      {"", 0, ""},
  };
  for (const auto& c : cases) {
    box->setText(c.text);
    box->setSelectedRange({c.caret, 0});
    chat->didTapDeleteInExpressionInputView(*board);
    EXPECT_EQ(box->text(), c.after) << c.text << " @" << c.caret;
  }
  // The other tabs insert nothing.
  box->setText("");
  for (int tab : {2, 3}) {
    board->setISelectedEmojiIndex(tab);
    chat->expressionInputViewDidTapExpression(*board, "[呵呵]");
  }
  EXPECT_EQ(box->text(), "");
}

TEST_F(ChatInputTest, APictureExpressionGoesOutAsAFile) {
  auto board = chat->expressionInputView();
  board->setISelectedEmojiIndex(1);
  const size_t before = chat->recordsList().size();
  // On this tab a tap sends at once instead of filling the box: the new record is there before any
  // answer, with the name in brackets as its content.
  chat->expressionInputViewDidTapExpression(*board, "不服");
  ASSERT_EQ(chat->recordsList().size(), before + 1);
  auto record = chat->recordsList().back();
  EXPECT_EQ(record->msgType(), 8);
  EXPECT_EQ(record->content(), "[不服]");
  EXPECT_EQ(record->strEmojiType(), std::optional<std::string>("original"));
  waitSends(1);
  // The param field is JSON written into a string inside the body, so it needs a parse of its own.
  auto param = platform::json::parse(sends()[0]["param"].get<std::string>());
  ASSERT_TRUE(param);
  EXPECT_EQ((*param)["ext"], "png");
  EXPECT_EQ((*param)["emojiType"], "original");
}

TEST_F(ChatInputTest, DraftsComeBackOnAppearing) {
  chat->contentView()->setText("未发完");
  chat->viewWillDisappear(false);
  EXPECT_EQ(dao()->queryDraftWithGroupId("g1").value_or(""), "未发完");
  // Emptying the box first proves that the text seen after appearing comes from the stored draft
  // and was not simply left there.
  chat->contentView()->setText("");
  chat->viewWillAppear(false);
  EXPECT_EQ(chat->contentView()->text(), "未发完");
  chat->contentView()->setText("");
  // Leaving with an empty box must clear the earlier draft, or the old text would return next
  // time.
  chat->viewWillDisappear(false);
  EXPECT_EQ(dao()->queryDraftWithGroupId("g1").value_or(""), "");
}

TEST_F(ChatInputTest, ALongTextSendsWithoutALongMainLoopTurn) {
  // Its 5,000 characters are laid out bubble by bubble: minutes under the
  // sanitizers' unwinder, which measures nothing of a plain turn.
  SKIP_WHERE_TIME_IS_STRETCHED();
  chat->contentView()->setText(std::string(5000, 'z'));
  // Started after the text is set, so it watches only the sending: the return key, the ten chunks
  // of 500 and their answers.
  module_entry::MainLoopWatch watch;
  pressReturn();
  waitSends(10);
  EXPECT_TRUE(watch.longestTurnWithin(30));
}

}  // namespace
}  // namespace chat

// The post editor: what each draft type shows, counting and the send
// button, expressions and backspace, sending through the pool (the draft is
// stored before the task has it), and leaving with or without a draft.
#include "PostFixture.h"

#include "feed/screens/QZTrendEditorViewController.h"

#include "dazarur_common/Classes/Database/QZDatabaseHelper.h"
#include "dazarur_common/Classes/Model/V2/QZDraft.h"
#include "dazarur_common/Classes/Model/V2/QZStatus.h"
#include "dazarur_common/Classes/Views/QZExpressionInputView.h"
#include "dazarur_common/Classes/Views/QZNotificationView.h"
#include "feed/dm/QZDMChatInputExtendView.h"
#include "feed/screens/QZPostActionMenuView.h"
#include "media/QZUploadTaskHelper.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Color.h"
#include "platform/ui/Interaction.h"
#include "support/FakeMicroblogStatusRoutes.h"
#include "support/MainLoopWatch.h"
#include "support/Snapshot.h"

#include <string>

namespace post {
namespace {

using platform::ui::Color;

// Drives a real post editor through its public methods, key input and taps, then checks what it
// shows, what reaches the local draft store and what reaches the server. A test opens an editor
// for a draft or draft type through the fixture, acts on it, and turns the main loop with runFor
// or runUntil wherever an animation, a file write or an upload has to finish. Checks made straight
// after a call, with no loop turn between, show that the effect happened inside that call. The
// text, the caret and the pickers' results meet in the editor, so the order of focus changes, view
// unloading and delegate calls matters.
class PostEditorTest : public PostTest {};

// Table test: one editor is opened for each row and compared with the row's title, visible buttons
// and strip text. The last row uses a type outside the named ones and expects an empty title, no
// buttons and no strip.
TEST_F(PostEditorTest, EachDraftTypeHasItsTitleButtonsAndStrip) {
  struct Case {
    unsigned type;
    bool group;
    std::string title;
    bool pictures, video, location;
    std::string strip;
  };
  // The comment type appears twice because a group changes only the strip: outside a group it
  // offers to forward as well, inside one there is no strip.
  const Case cases[] = {
      {QZDraft::kNewStatus, false, "写微博", true, true, true, ""},
      {QZDraft::kForward, false, "转发微博", false, false, false, "同时回复王芳"},
      {QZDraft::kComment, false, "回复", true, true, false, "同时转发到我的微博"},
      {QZDraft::kComment, true, "回复", true, true, false, ""},
      {QZDraft::kReply, false, "回复", true, true, false, "同时转发到我的微博"},
      {QZDraft::kNewStatusElsewhere, false, "写微博", true, true, true, ""},
      {9, false, "", false, false, false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + (c.group ? " in a group" : ""));
    auto d = QZDraft::initWithType(c.type);
    // The forward row builds its strip text from this name, which is why it expects 同时回复王芳. The
    // name is set for all rows, so the others also show that it does not leak into their strips.
    d->replyScreenName = "王芳";
    d->commentForStatusId = "p02-s1";
    if (c.group) d->groupId = "g1";
    auto editor = openEditor(d);
    EXPECT_EQ(editor->title(), c.title);
    auto bar = editor->actionMenuView();
    EXPECT_EQ(!bar->menuButtonItemAtIndex(QZPostActionMenuView::kPictures)->isHidden(), c.pictures);
    EXPECT_EQ(!bar->menuButtonItemAtIndex(QZPostActionMenuView::kVideo)->isHidden(), c.video);
    EXPECT_EQ(!bar->menuButtonItemAtIndex(QZPostActionMenuView::kLocation)->isHidden(), c.location);
    // An editor may have no strip view at all, and that counts as an empty strip, so the rows with
    // "" pass either way.
    EXPECT_EQ(editor->extentView() ? editor->extentView()->textLabel()->text() : "", c.strip);
    EXPECT_EQ(editor->maxwordLimit(), 1000u);
    // The file name holds only the type number, so the group row would overwrite the picture of
    // the plain comment row. The unknown type is left out too.
    if (!c.group && c.type <= 4)
      platform::testing::saveSnapshot(window, "editor-type-" + std::to_string(c.type));
    // The editor has to be gone before the next row presents its own; the short run lets the
    // dismissal settle.
    nav->dismissViewControllerAnimatedCompletion(false, nullptr);
    runFor(0.1);
  }
}

// The counter shows what is left of 1000 units. A wide character takes one unit and a narrow one
// half, and sending is refused once the counter is negative.
TEST_F(PostEditorTest, CountsAgainstTheLimitWithoutTrailingLineBreaks) {
  auto editor = openEditor(QZDraft::kComment);
  auto tv = editor->textView();
  // Nothing counted: a comment cannot be sent.
  EXPECT_FALSE(editor->isSendEnabled());
  EXPECT_EQ(editor->wordLimitsLabel()->text(), "1000");
  // Builds a text of n wide characters, so n is also the number of units it uses: 1000 leaves 0
  // and may be sent, 1001 leaves -1 and may not.
  auto chars = [](int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += "字";
    return s;
  };
  tv->setText(chars(1000));
  EXPECT_TRUE(editor->isSendEnabled());
  EXPECT_EQ(editor->wordLimitsLabel()->text(), "0");
  tv->setText(chars(1001));
  EXPECT_FALSE(editor->isSendEnabled());
  EXPECT_EQ(editor->wordLimitsLabel()->text(), "-1");
  EXPECT_EQ(editor->wordLimitsLabel()->textColor(), Color::redColor());
  // Trailing line breaks are not counted; leading ones are (half a unit each).
  tv->setText("\n\n" + chars(998) + "\n\n\n");
  // Two leading breaks make 1 unit and the 998 characters make 998, so 999 are used and 1 is left.
  // The three trailing breaks would have changed the figure had they counted.
  EXPECT_EQ(editor->wordLimitsLabel()->text(), "1");
  // Only the end is cut, and a carriage return goes with the line breaks there. The breaks at the
  // front and between the characters stay.
  EXPECT_EQ(PostViewController::trimLastNewlineCharacterSet("\n中\n文\n\r\n"), "\n中\n文");
  EXPECT_EQ(PostViewController::trimLastNewlineCharacterSet("\n\n"), "");
  tv->setText("\n\n");
  EXPECT_FALSE(editor->isSendEnabled());

  // Keys and backspaces at the limit: an emoji counts its two halves and goes
  // whole, a combining mark typed after its letter composes with it, a link
  // counts 10 ("a.co" still is one, "a.c" no more).
  tv->setText(chars(999));
  // Keys go to the inner view, as typing would, because setText replaces the whole text and would
  // not exercise composing or deleting.
  auto keys = tv->internalTextView();
  struct Step {
    const char* key;  // null: a backspace
    const char* shown;
  } steps[] = {{"a", "0"},        {"\xF0\x9F\x98\x80", "-1"}, {nullptr, "0"}, {"e", "0"}, {"\xCC\x81", "0"},
               {" http://a.com", "-11"}, {nullptr, "-11"}, {nullptr, "-6"}};
  for (const Step& step : steps) {
    if (step.key) keys->insertText(step.key);
    else keys->deleteBackward();
    EXPECT_EQ(editor->wordLimitsLabel()->text(), step.shown) << (step.key ? step.key : "backspace");
    // The sign of the shown number must agree with the button: "0" may still be sent, anything
    // starting with a minus may not.
    EXPECT_EQ(editor->isSendEnabled(), step.shown[0] != '-') << (step.key ? step.key : "backspace");
  }
  // The typed link with its leading space had 13 characters and two are already deleted, so eleven
  // more backspaces remove the rest.
  for (int i = 0; i < 11; ++i) keys->deleteBackward();
  EXPECT_EQ(editor->wordLimitsLabel()->text(), "0");
  // Two backspaces are enough for "a", "e" and the accent because the accent joined its letter.
  // That leaves the 999 wide characters and 1 unit.
  keys->deleteBackward();
  keys->deleteBackward();
  EXPECT_EQ(editor->wordLimitsLabel()->text(), "1") << "the composed letter and the a gone";

  // A forward may go with no text at all.
  nav->dismissViewControllerAnimatedCompletion(false, nullptr);
  runFor(0.1);
  auto forward = openEditor(QZDraft::kForward);
  EXPECT_TRUE(forward->isSendEnabled());
}

TEST_F(PostEditorTest, MentionsTopicsAndExpressionsGoInAtTheCaretAndBackspaceTakesACodeWhole) {
  auto editor = openEditor(QZDraft::kNewStatus);
  auto tv = editor->textView();
  // An absent text must leave the editor as it is; the exact comparison two lines on would show
  // any stray characters.
  editor->appendText(std::nullopt);
  editor->appendText(std::string("你好"));
  EXPECT_EQ(tv->text(), "你好");
  tv->setSelectedRange({1, 0});
  editor->appendText(std::string("@lisi "));
  EXPECT_EQ(tv->text(), "你@lisi 好");
  // Offsets are in UTF-16 units. "@lisi " has six of them, so a caret at 1 ends at 7, right behind
  // the inserted text, where the topic then goes in.
  EXPECT_EQ(tv->selectedRange(), (platform::ui::Range16{7, 0}));
  editor->trendEditorViewControllerDidPickTopicText("#年会#");
  EXPECT_EQ(tv->text(), "你@lisi #年会#好");

  // Backspace right behind a code removes it whole, inside one only a character.
  tv->setText("好[哈哈]");
  tv->internalTextView()->becomeFirstResponder();
  // "好[哈哈]" is 1 + 4 units long, so 5 is the position right behind the closing bracket.
  tv->setSelectedRange({5, 0});
  tv->internalTextView()->resignFirstResponder();  // saves the caret
  tv->internalTextView()->becomeFirstResponder();
  tv->setSelectedRange({5, 0});
  tv->internalTextView()->deleteBackward();
  EXPECT_EQ(tv->text(), "好");
  // The caret moves back by the length of the removed code, from 5 to 1, and not by a single
  // character.
  EXPECT_EQ(tv->selectedRange(), (platform::ui::Range16{1, 0}));
  tv->setText("好[哈哈]");
  // Position 3 lies between the two 哈, so the backspace takes the first of them and leaves the
  // brackets standing.
  tv->setSelectedRange({3, 0});
  tv->internalTextView()->deleteBackward();
  EXPECT_EQ(tv->text(), "好[哈]");

  // The panel: a code goes in at the saved caret; its delete takes codes whole.
  tv->internalTextView()->resignFirstResponder();
  editor->switchExpressionView();
  ASSERT_TRUE(editor->expressionView());
  tv->setText("ab");
  // The inner view takes focus, the caret is set and the focus is given up again, in that order,
  // because the caret is saved when focus is lost. The panel works without keyboard focus and
  // depends on that saved position.
  tv->internalTextView()->becomeFirstResponder();
  tv->setSelectedRange({1, 0});
  tv->internalTextView()->resignFirstResponder();
  editor->expressionInputViewDidTapExpression(*editor->expressionView(), "[微笑]");
  EXPECT_EQ(tv->text(), "a[微笑]b");
  // The saved caret must follow the insertion: 1 plus the four units of "[微笑]" is 5. Without this
  // the next delete would look in the wrong place.
  EXPECT_EQ(editor->caret().location, 5u);
  editor->didTapDeleteInExpressionInputView(*editor->expressionView());
  EXPECT_EQ(tv->text(), "ab");
  EXPECT_EQ(editor->caret().location, 1u);
  // No code ends at the caret now, so the panel's delete falls back to a single character and
  // takes the "a" before position 1.
  editor->didTapDeleteInExpressionInputView(*editor->expressionView());
  EXPECT_EQ(tv->text(), "b");
  editor->didTapDeleteInExpressionInputView(*editor->expressionView());  // caret at 0: nothing
  EXPECT_EQ(tv->text(), "b");
}

TEST_F(PostEditorTest, TheTopicButtonPushesThePickerWhoseTopicGoesInUnchanged) {
  auto editor = openEditor(QZDraft::kNewStatus);
  auto bar = editor->actionMenuView();
  ASSERT_TRUE(bar);
  std::shared_ptr<platform::ui::Button> topic;
  // The topic button is found by its tag, so the test does not depend on its place in the bar.
  for (const auto& item : bar->menuItems())
    if (item->tag() == QZPostActionMenuView::kTopicTag) topic = item;
  ASSERT_TRUE(topic);
  topic->sendActionsForControlEvents(platform::ui::kControlEventTouchUpInside);
  auto pushed = editor->navigationController()->topViewController();
  auto picker = std::dynamic_pointer_cast<QZTrendEditorViewController>(pushed);
  ASSERT_TRUE(picker) << "the topic picker is pushed over the editor";
  // The cast turns the editor pointer into its delegate base before comparing, since a base
  // subobject may have another address than the whole object.
  ASSERT_EQ(picker->delegate().get(), static_cast<QZTrendEditorViewControllerDelegate*>(editor.get()));
  editor->textView()->setText("新年");
  // Calls through the picker's own delegate, so the wiring is tested along with the insertion. The
  // topic arrives with its # signs and none may be added.
  picker->delegate()->trendEditorViewControllerDidPickTopicText(*picker, "#年会#");
  EXPECT_EQ(editor->textView()->text(), "新年#年会#");
}

// Memory pressure while the topic picker covers the editor: the editor's
// view goes, its text waits in the backup with the picked topic, and the
// view built on return shows both; an editor on screen keeps its view.
TEST_F(PostEditorTest, AnUnloadedEditorKeepsItsTextAndThePickedTopicForItsReturn) {
  auto editor = openEditor(QZDraft::kNewStatus);
  auto& app = platform::ui::Application::sharedApplication();
  editor->textView()->setText("新年");
  platform::ui::testing::receiveMemoryWarning(app);
  EXPECT_FALSE(editor->isViewUnloaded()) << "on screen it stays";
  ASSERT_TRUE(editor->textView());

  editor->importPopularTopic();
  // The push animation has to end first. Only then is the editor covered, and the memory warning
  // may take its view.
  runFor(0.6);
  auto picker = std::dynamic_pointer_cast<QZTrendEditorViewController>(editor->navigationController()->topViewController());
  ASSERT_TRUE(picker);
  platform::ui::testing::receiveMemoryWarning(app);
  ASSERT_TRUE(editor->isViewUnloaded());
  EXPECT_FALSE(editor->isViewLoaded());
  // The text view goes with the view, so from here on the backup string is the only holder of the
  // text.
  EXPECT_FALSE(editor->textView());
  EXPECT_EQ(editor->contentBackup(), "新年");

  // The picker is given the bare words and hands them on between # signs. The backup is checked
  // before the loop turns, so the topic is added to it while the editor still has no view.
  picker->didSelectTopicWithText("年会");  // pops back to the editor
  EXPECT_EQ(editor->contentBackup(), "新年#年会#");
  runFor(0.6);
  ASSERT_TRUE(editor->isViewLoaded());
  ASSERT_TRUE(editor->textView());
  EXPECT_EQ(editor->textView()->text(), "新年#年会#");
  EXPECT_FALSE(editor->isViewUnloaded());
  // The four characters take 4 units and the two # signs half each, 5 in all, which leaves 995.
  // The counter is thus worked out from the restored text, not from an empty view.
  EXPECT_EQ(editor->wordLimitsLabel()->text(), "995") << "four wide characters and two narrow ones";
  EXPECT_TRUE(editor->isSendEnabled());
  ASSERT_TRUE(editor->actionMenuView());
  EXPECT_EQ(editor->title(), PostViewController::kTitleNew);
}

// Pictures that arrive while the editor's view is gone show on its return,
// beside the kept text.
TEST_F(PostEditorTest, PicturesPickedWhileTheViewIsUnloadedShowOnItsReturn) {
  auto editor = openEditor(QZDraft::kNewStatus);
  editor->textView()->setText("团建照片");
  editor->importPopularTopic();
  runFor(0.6);
  platform::ui::testing::receiveMemoryWarning(platform::ui::Application::sharedApplication());
  ASSERT_TRUE(editor->isViewUnloaded());

  platform::media::PickerInfo pick;
  pick.info[platform::media::kPickerReferenceURL] = libraryPicture(640, 480);
  pick.info[platform::media::kPickerMediaType] = platform::media::kMediaTypeImage;
  pick.originalImage = picture(640, 480);
  // The picture is handed over while no preview view exists, so the editor must hold it until its
  // view is built again.
  editor->handelImages({pick});
  editor->navigationController()->popViewControllerAnimated(false);
  runFor(0.6);
  ASSERT_TRUE(editor->textView());
  EXPECT_EQ(editor->textView()->text(), "团建照片");
  ASSERT_TRUE(editor->imagePreviewView());
  EXPECT_FALSE(editor->imagePreviewView()->isHidden());
  EXPECT_EQ(editor->textView()->attachedView(), editor->imagePreviewView());
  EXPECT_EQ(editor->selectedImagesAssetUrl().size(), 1u);
  // The cache path appears some time after the picture is accepted, so it is waited for, while the
  // list of asset URLs can be read at once.
  EXPECT_TRUE(runUntil([&] { return editor->pickedImageCachePath().size() == 1; }, 5));
  EXPECT_TRUE(editor->actionMenuView()->menuButtonItemAtIndex(QZPostActionMenuView::kPictures)->isSelected());
  EXPECT_TRUE(editor->isSendEnabled());
}

// The location button flips its look and nothing else: no screen, no sheet,
// and the stored draft has no place.
TEST_F(PostEditorTest, TheLocationButtonOnlyFlipsItsLook) {
  auto editor = openEditor(QZDraft::kNewStatus);
  auto location = editor->actionMenuView()->menuButtonItemAtIndex(QZPostActionMenuView::kLocation);
  ASSERT_TRUE(location && !location->isHidden());
  platform::testing::tap(location);
  runFor(0.3);
  EXPECT_TRUE(location->isSelected());
  EXPECT_EQ(editor->navigationController()->topViewController(), editor);
  EXPECT_FALSE(editor->currentSheet());
  platform::testing::tap(location);
  EXPECT_FALSE(location->isSelected());
  // The third tap leaves the button selected, so the draft is saved in the state most likely to
  // carry a place.
  platform::testing::tap(location);
  editor->textView()->setText("在会议室");
  editor->saveAsDraft();
  auto stored = storedDrafts();
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_FALSE(stored[0]->address);
  EXPECT_FALSE(stored[0]->hasLoationInfo());
  EXPECT_EQ(stored[0]->coordinate.latitude, 0);
  EXPECT_EQ(stored[0]->coordinate.longitude, 0);
  EXPECT_TRUE(location->isSelected());
}

TEST_F(PostEditorTest, AForwardWithoutTextGoesOutAsForwardAndItsDraftIsStoredBeforeTheTaskRuns) {
  auto editor = openEditor(QZDraft::kForward);
  // The draft is held on its own because it is still compared after the send, when the editor is
  // on its way out.
  auto draft = editor->draft();
  draft->forwardedStatusId = "p02-s1";
  // The watch has to exist before the send so that the send's own turn of the main loop is
  // measured too.
  module_entry::MainLoopWatch watch;
  editor->send();
  // Stored before the pool had it: whatever happens next, the draft is kept.
  auto stored = storedDrafts();
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0]->draftId(), draft->draftId());
  // An empty forward gets 转发微博 as its content, and the same words are later used to find it on the
  // server.
  EXPECT_EQ(stored[0]->content, "转发微博");
  EXPECT_EQ(draft->content, "转发微博");
  EXPECT_TRUE(runUntil([&] { return editorGone(); }, 5));
  // The stored draft goes away once the post is through, so an empty store here marks the end of a
  // successful send.
  ASSERT_TRUE(runUntil([&] { return storedDrafts().empty(); }, 15));
  EXPECT_TRUE(runUntil([&] { return QZUploadTaskHelper::shareUploadTaskHelper()->taskPool().empty(); }, 5));
  // Exactly one status is expected, so a post sent twice would fail as well as one never sent.
  EXPECT_EQ(serverStatusesWithText("转发微博"), 1);
  EXPECT_TRUE(watch.longestTurnWithin(25));
}

TEST_F(PostEditorTest, NothingToSendIsIgnoredAndAPictureOnlyStatusSaysSo) {
  auto editor = openEditor(QZDraft::kNewStatus);
  // The text is not empty but has nothing left once its trailing breaks are cut, so it counts as
  // nothing to send.
  editor->textView()->setText("\n\n");
  editor->send();
  // Gives a dismissal that should not happen the time to show itself before the editor is checked.
  runFor(0.2);
  EXPECT_FALSE(editorGone());
  EXPECT_TRUE(storedDrafts().empty());

  platform::media::PickerInfo pick;
  pick.info[platform::media::kPickerReferenceURL] = libraryPicture(640, 480);
  pick.info[platform::media::kPickerMediaType] = platform::media::kMediaTypeImage;
  pick.originalImage = picture(640, 480);
  editor->handelImages({pick});
  // A picture alone is enough to send, although the text is still only line breaks. The content
  // then becomes 分享图片.
  EXPECT_TRUE(editor->isSendEnabled());
  editor->send();
  EXPECT_EQ(editor->draft()->content, "分享图片");
  EXPECT_EQ(editor->draft()->assetURLs, (std::vector<std::string>{pick.info[platform::media::kPickerReferenceURL].get<std::string>()}));
  ASSERT_TRUE(runUntil([&] { return serverStatusesWithText("分享图片") == 1; }, 20));
  EXPECT_TRUE(runUntil([&] { return storedDrafts().empty(); }, 10));
}

TEST_F(PostEditorTest, LeavingOffersToKeepTheDraftAndNotSavingDropsThePictureFiles) {
  auto editor = openEditor(QZDraft::kNewStatus);
  // Nothing typed: the editor just goes.
  editor->cancelPostStatus();
  EXPECT_TRUE(runUntil([&] { return editorGone(); }, 5));

  editor = openEditor(QZDraft::kNewStatus);
  editor->textView()->setText("周五的会议改到三点\n");
  editor->cancelPostStatus();
  auto sheet = editor->currentSheet();
  ASSERT_TRUE(sheet && sheet->isVisible());
  ASSERT_EQ(sheet->numberOfButtons(), 3);
  EXPECT_EQ(sheet->buttonTitleAtIndex(0), "保存草稿");
  EXPECT_EQ(sheet->buttonTitleAtIndex(1), "不保存");
  EXPECT_EQ(sheet->buttonTitleAtIndex(sheet->cancelButtonIndex()), "取消");
  // Cancelling the sheet returns to the editor. The next cancelPostStatus() puts up a sheet again,
  // so currentSheet() is asked anew instead of using the old one.
  sheet->tapButtonAtIndex(sheet->cancelButtonIndex());
  EXPECT_FALSE(editorGone());
  editor->cancelPostStatus();
  editor->currentSheet()->tapButtonAtIndex(0);
  EXPECT_TRUE(runUntil([&] { return editorGone(); }, 5));
  auto stored = storedDrafts();
  ASSERT_EQ(stored.size(), 1u);
  // The typed text ended in a line break; the stored content has it cut, as in counting.
  EXPECT_EQ(stored[0]->content, "周五的会议改到三点");
  EXPECT_FALSE(stored[0]->isSending());

  editor = openEditor(QZDraft::kNewStatus);
  editor->savePickedImage(picture(900, 700));
  // The picture is written in the background, so the writes are waited for before the path is read
  // and the file looked up.
  editor->waitForPictureWrites();
  // The path is copied because the editor's own list need not outlive the choice not to save.
  const std::string file = editor->pickedImageCachePath().at(0);
  EXPECT_TRUE(platform::FileManager::fileExistsAtPath(file));
  editor->cancelPostStatus();
  editor->currentSheet()->tapButtonAtIndex(1);
  // Removing the file is also picture work in the background, so it is waited for before the check
  // that the file is gone.
  editor->waitForPictureWrites();
  EXPECT_FALSE(platform::FileManager::fileExistsAtPath(file));
  // The one draft left is the one saved earlier in this test; the discarded editor added none.
  EXPECT_EQ(storedDrafts().size(), 1u);
}

TEST_F(PostEditorTest, AStoreThatRefusesWritesKeepsTheEditorOpenAndSaysSo) {
  // SQLite's query_only setting makes a connection refuse changes while reads still work. It stays
  // on until it is switched off, so each refusal needs its matching call with false.
  auto refuseWrites = [](bool refuse) {
    QZDatabaseHelper::inDatabaseCompletionBlock(
        [refuse](platform::db::Database& db) -> std::any {
          return db.executeUpdate(refuse ? "PRAGMA query_only = ON" : "PRAGMA query_only = OFF");
        },
        nullptr);
  };
  auto banner = [] { return QZNotificationView::defaultMessageNotificationView(); };
  auto editor = openEditor(QZDraft::kNewStatus);
  editor->textView()->setText("断网时写的一段话");
  refuseWrites(true);
  // Saving, then sending: each refused, told, and the editor stays with its text.
  editor->cancelPostStatus();
  editor->currentSheet()->tapButtonAtIndex(0);
  runFor(0.3);
  EXPECT_FALSE(editorGone());
  EXPECT_EQ(banner()->message(), PostViewController::kDraftNotStored);
  EXPECT_EQ(banner()->type(), QZNotificationView::kTypeRedWarning);
  // The banner is shared and keeps its message. It is emptied here so that the check after send()
  // cannot pass on the message left by the failed save.
  banner()->setMessage("");
  editor->send();
  runFor(0.3);
  EXPECT_FALSE(editorGone());
  EXPECT_EQ(banner()->message(), PostViewController::kDraftNotStored);
  EXPECT_EQ(editor->textView()->text(), "断网时写的一段话");
  // With the draft not stored, no task may be in the pool: storing comes first, and a failure
  // there stops the send.
  EXPECT_TRUE(QZUploadTaskHelper::shareUploadTaskHelper()->taskPool().empty());
  refuseWrites(false);
  EXPECT_TRUE(storedDrafts().empty());
  EXPECT_EQ(serverStatusesWithText("断网时写的一段话"), 0);
  // Once the store takes writes again, saving goes as before.
  editor->cancelPostStatus();
  editor->currentSheet()->tapButtonAtIndex(0);
  EXPECT_TRUE(runUntil([&] { return editorGone(); }, 5));
  EXPECT_EQ(banner()->message(), "已保存到草稿箱");
  ASSERT_EQ(storedDrafts().size(), 1u);
  EXPECT_EQ(storedDrafts()[0]->content, "断网时写的一段话");
}

TEST_F(PostEditorTest, UploadProgressOfOtherPostsShowsOnTheOverlay) {
  auto editor = openEditor(QZDraft::kNewStatus);
  // The progress is a fraction, so 0.5 must show as 50%.
  auto info = std::make_shared<Value>(Value{{"progress", 0.5}, {"statusId", "temp_-1"}, {"draft", -1}});
  platform::NotificationCenter::defaultCenter().postNotification(kQZServiceStatusesProgressNotification, info);
  EXPECT_EQ(overlay()->currentMessage(), "图片上传50%");
  // Wrong kinds of values are ignored.
  auto bad = std::make_shared<Value>(Value{{"progress", "half"}});
  platform::NotificationCenter::defaultCenter().postNotification(kQZServiceStatusesProgressNotification, bad);
  EXPECT_EQ(overlay()->currentMessage(), "图片上传50%");
}

}  // namespace
}  // namespace post

namespace post {
namespace {

TEST_F(PostEditorTest, ATapBelowTheTextEndsTheCaretAndNinePicturesScrollIntoSightAboveTheCounter) {
  auto editor = openEditor(QZDraft::kNewStatus);
  auto text = editor->textView();
  auto inner = text->internalTextView();
  // Frames are only settled after a layout pass, and the tap point below is worked out from them.
  platform::ui::View::runLayoutPass();
  ASSERT_TRUE(inner->isFirstResponder());
  inner->insertText("早上好，大家");
  // The caret is put at the start so that the tap has to move it; after typing it would already
  // stand at the end.
  inner->setSelectedRange({0, 0});
  // Below the one line of text, on the editor's empty ground.
  const double below = text->frame().maxY() + 60;
  // Makes sure the tap point lies above the counter, so the tap lands on empty ground and not on
  // the label.
  ASSERT_LT(below, editor->wordLimitsLabel()->frame().minY());
  platform::testing::tap(editor->view()->convertPointToView({160, below}, nullptr));
  // The text has six UTF-16 units, so the caret must come to 6.
  EXPECT_EQ(inner->selectedRange().location, platform::text::length16(inner->text()));
  EXPECT_TRUE(inner->isFirstResponder());

  // Nine pictures under the text, the keys up: the text view ends above the
  // counter, and scrolled to its end it shows the strip's last row.
  std::vector<platform::media::PickerInfo> picks;
  for (int i = 0; i < 9; ++i) {
    platform::media::PickerInfo pick;
    // The last argument differs for each of the nine pictures, so they are not nine copies of one
    // call.
    pick.info[platform::media::kPickerReferenceURL] = libraryPicture(64, 48, 0xFF2E88FCu + static_cast<uint32_t>(i));
    pick.info[platform::media::kPickerMediaType] = platform::media::kMediaTypeImage;
    pick.originalImage = picture(64, 48);
    picks.push_back(pick);
  }
  editor->handelImages(picks);
  editor->waitForPictureWrites();
  runFor(0.5);
  platform::ui::View::runLayoutPass();
  ASSERT_FALSE(editor->imagePreviewView()->isHidden());
  const auto counter = editor->wordLimitsLabel()->frame();
  EXPECT_LE(text->frame().maxY(), counter.minY()) << "the counter lies over the pictures";
  // The furthest scroll offset is the content height less the visible height: 500 in a view of 300
  // gives 200. Content shorter than the view would give a negative value, hence the floor of 0.
  inner->setContentOffset({0, std::max(0.0, inner->contentSize().height - inner->bounds().height())});
  platform::ui::View::runLayoutPass();
  auto strip = editor->imagePreviewView();
  // The strip scrolls inside the text view, so its bounds are converted to the editor's view
  // before they are compared with the text view's frame. Half a point is allowed for rounding.
  const auto shown = strip->convertRectToView(strip->bounds(), editor->view().get());
  EXPECT_LE(shown.maxY(), text->frame().maxY() + 0.5) << "the last row stays out of sight";
  // The same as asking that the strip's bottom edge is not above the top of the text view. Without
  // it, a strip scrolled clean out at the top would pass the check before.
  EXPECT_GE(shown.minY(), text->frame().minY() - shown.height());
}

}  // namespace
}  // namespace post

// The profile editor: only changes are sent, it closes when every answer of
// the save carried a user, a failed answer keeps it open with the avatar
// still pending and the rows usable again, the question before dropping
// changes, and the working files gone with the editor.
#include "ProfileFixture.h"

#include "auth/QZSingleInputViewController.h"
#include "auth/QZUserProfileEditViewController.h"
#include "dazarur_common/Classes/Services/Model/QZUserManager.h"
#include "platform/core/FileManager.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/Image.h"
#include "support/Snapshot.h"

namespace {

using platform::testing::runFor;
using platform::testing::runUntil;
using platform::ui::IndexPath;

class ProfileEditorTest : public ProfileTest {
 protected:
  // The observers are added after the base set-up, which resets the singletons and signs the user
  // in, so that `posted` starts with what the test itself causes.
  void SetUp() override {
    ProfileTest::SetUp();
    auto& center = platform::NotificationCenter::defaultCenter();
    for (const char* name : {"qz_user_avatar_modified", "qz_user_name_modified"})
      center.addObserver(this, name, {}, [this](const platform::Notification& n) { posted.push_back(n.name); });
  }
  // The observer blocks capture `this`, so they must be gone before the fixture is destroyed, and
  // before the base clean-up signs the user out.
  void TearDown() override {
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    ProfileTest::TearDown();
  }
  // The editor presented modally in its own navigation controller.
  std::shared_ptr<QZUserProfileEditViewController> openEditor() {
    auto me = QZUser::init();
    me->userId = kMe;
    me->screenName = "林晓明";
    QZManagerContext::globalManagerContext().userManager().setCurrentUser(me);
    show(platform::ui::ViewController::init());
    auto editor = QZUserProfileEditViewController::init();
    editor->setUser(me);
    // The editor is the root of its own navigation controller, so the name edit is pushed onto
    // editorNav_ while nav_ merely presents the whole stack.
    editorNav_ = QZNavigationController2::initWithRootViewController(editor);
    nav_->presentViewControllerAnimatedCompletion(editorNav_, false, nullptr);
    // Lets the presentation finish; the layout pass after it lets tests ask the table for its
    // cells.
    runFor(0.6);
    platform::ui::View::runLayoutPass();
    return editor;
  }
  bool editorShown() const { return nav_->presentedViewController() != nullptr; }
  // Hands the editor a finished image through the callback for generated avatars, bypassing the
  // picker and the reduction.
  static void giveAvatar(const std::shared_ptr<QZUserProfileEditViewController>& editor) {
    editor->didGenerateUserAvatar(platform::ui::Image::imageWithColorSize(platform::ui::Color(1, 0.5, 0), {120, 120}, 1));
  }
  // Calls the table's delegate method directly and then waits long enough for a pushed screen to
  // become the top one. Row 1 is the name.
  static void tapRow(const std::shared_ptr<QZUserProfileEditViewController>& editor, int row) {
    editor->tableViewDidSelectRowAtIndexPath(*editor->tableView(), IndexPath::indexPathForRowInSection(row, 0));
    runFor(0.6);
  }
  size_t nameRequests() const { return requests("account/update_profile.json"); }
  size_t avatarRequests() const { return requests("account/update_profile_image.json"); }

  // Also keeps the editor alive, so a test that wants to see the editor destroyed must reset this
  // as well as its own pointer.
  std::shared_ptr<QZNavigationController2> editorNav_;
  std::vector<std::string> posted;
};

TEST_F(ProfileEditorTest, TheNameRowOpensTheOneFieldEditAndAnUnchangedNameSendsNothing) {
  auto editor = openEditor();
  EXPECT_EQ(editor->navigationItem()->title(), text("EDIT_USER_PROFILE"));
  EXPECT_FALSE(editor->saveButtonEnabled());
  platform::testing::saveSnapshot(window_, "profile_editor");
  tapRow(editor, 1);
  auto input = std::dynamic_pointer_cast<QZSingleInputViewController>(editorNav_->topViewController());
  ASSERT_TRUE(input);
  EXPECT_EQ(input->contentType(), 1u);
  EXPECT_EQ(input->content(), "林晓明");
  // The same name typed again by way of another value: the editor gets it.
  editor->updateUsername("林晓明");
  // Setting a name enables the button even if it equals the old one. The comparison is made on
  // saving, which then sends nothing and leaves the editor open.
  EXPECT_TRUE(editor->saveButtonEnabled());
  editor->doSave();
  runFor(0.3);
  EXPECT_EQ(nameRequests(), 0u);
  EXPECT_EQ(avatarRequests(), 0u);
  EXPECT_TRUE(editorShown());
}

TEST_F(ProfileEditorTest, BothChangesSentTogetherCloseTheEditorWhenBothAnswersCarryAUser) {
  auto editor = openEditor();
  editor->updateUsername("晓明");
  giveAvatar(editor);
  // Copied now, because the path is needed after the editor has been destroyed.
  const auto path = editor->avatarPath();
  ASSERT_TRUE(path);
  EXPECT_EQ(editor->tableView()->cellForRowAtIndexPath(IndexPath::indexPathForRowInSection(1, 0))->detailTextLabel()->text(),
            "晓明");
  editor->doSave();
  // Despite its name this counts the answers still awaited: 2 after a save with name and avatar,
  // and back to 0 once both have come.
  EXPECT_EQ(editor->finishedCount(), 2u);
  ASSERT_TRUE(runUntil([&] { return !editorShown(); }, 5));
  EXPECT_EQ(nameRequests(), 1u);
  EXPECT_EQ(avatarRequests(), 1u);
  EXPECT_EQ(bannerText(), text("UPDATE_USER_PROFILE_DONE"));
  // The two observed notifications, for the name and for the avatar, together give two entries;
  // their order is not fixed.
  EXPECT_EQ(posted.size(), 2u);
  auto current = QZManagerContext::globalManagerContext().userManager().currentUser();
  EXPECT_EQ(current->screenName, std::optional<std::string>("晓明"));
  EXPECT_TRUE(current->profileImageUrl);
  // Closing the editor deletes its working files.
  editorNav_.reset();
  std::weak_ptr<QZUserProfileEditViewController> weak = editor;
  // The test's pointer is the last one it holds after editorNav_ was reset. The files are deleted
  // when the editor goes, so they are checked after this wait.
  editor.reset();
  runUntil([&] { return weak.expired(); }, 2);
  EXPECT_FALSE(platform::FileManager::fileExistsAtPath(*path));
  EXPECT_FALSE(platform::FileManager::fileExistsAtPath(*path + "_tiny"));
}

TEST_F(ProfileEditorTest, AFailedAnswerKeepsTheEditorOpenAndRowsWorkAgainOnceTheSaveIsAnswered) {
  auto editor = openEditor();
  editor->updateUsername("晓明");
  giveAvatar(editor);
  // The avatar fails at once while the name answer is held back for half a second. This gives a
  // mixed result and a span in which the save is still open.
  profileRoutes_->overrideAnswer("account/update_profile_image.json", "{\"message\":\"busy\"}", 500);
  profileRoutes_->setDelay("account/update_profile.json", 0.5);
  editor->doSave();
  // In flight: the rows ignore taps.
  tapRow(editor, 1);
  // The tap was made directly after doSave(), inside the delay, even though the 0.6 seconds tapRow
  // waits afterwards outlast it. Had it been accepted, the name edit would now be on top.
  EXPECT_EQ(editorNav_->topViewController(), editor);
  ASSERT_TRUE(runUntil([&] { return editor->finishedCount() == 0; }, 5));
  runFor(0.2);
  EXPECT_TRUE(editorShown());
  EXPECT_TRUE(editor->saveButtonEnabled());
  // The two changes are treated separately: the name was saved and is dropped, while the failed
  // avatar keeps its file for another try.
  EXPECT_FALSE(editor->username());     // the name was forgotten
  EXPECT_TRUE(editor->avatarPath());    // the avatar waits for the next save
  // Answered: the rows work again, without another save first.
  tapRow(editor, 1);
  EXPECT_TRUE(std::dynamic_pointer_cast<QZSingleInputViewController>(editorNav_->topViewController()));
  editorNav_->popViewControllerAnimated(false);
  // The next save sends the avatar again and no name.
  profileRoutes_->clearOverrides();
  editor->doSave();
  ASSERT_TRUE(runUntil([&] { return !editorShown(); }, 5));
  // The name total stays at 1 from the first save, and the avatar total rises from 1 to 2, so the
  // second save sent just what had failed.
  EXPECT_EQ(nameRequests(), 1u);
  EXPECT_EQ(avatarRequests(), 2u);
}

TEST_F(ProfileEditorTest, ANameAnswerThatIsNoUserKeepsTheEditorOpen) {
  auto editor = openEditor();
  // Sent with status 200, so a save counts as done only if the body holds a user with a usable id.
  for (const char* body : {"[]", "{}", R"({"id":["p01"]})", R"({"id":"p01","name":"晓)", "\"p01\"", "null"}) {
    profileRoutes_->overrideAnswer("account/update_profile.json", body, 200);
    // Set again in every round, so that there is a change to save whatever the previous round left
    // behind.
    editor->updateUsername("晓明");
    editor->doSave();
    ASSERT_TRUE(runUntil([&] { return editor->finishedCount() == 0; }, 5)) << body;
    runFor(0.2);
    EXPECT_TRUE(editorShown()) << body;
    EXPECT_TRUE(editor->saveButtonEnabled()) << body;
  }
  // After all the bad answers the signed-in user still has the old name: it is not changed ahead
  // of a good answer.
  EXPECT_EQ(QZManagerContext::globalManagerContext().userManager().currentUser()->screenName,
            std::optional<std::string>("林晓明"));
}

TEST_F(ProfileEditorTest, CancellingAsksOnlyAfterAChangeAndOkayDropsIt) {
  auto editor = openEditor();
  editor->doCancel();
  ASSERT_TRUE(runUntil([&] { return !editorShown(); }, 3));
  // With nothing changed the editor closes directly, without a question.
  EXPECT_TRUE(platform::ui::AlertView::visibleAlerts().empty());

  editor = openEditor();
  editor->updateUsername("晓明");
  editor->doCancel();
  auto alerts = platform::ui::AlertView::visibleAlerts();
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0]->message(), text("ASK_DISCARD_PROFILE_CHANGES"));
  alerts[0]->tapButtonAtIndex(1);  // "CANCEL": stays
  runFor(0.3);
  EXPECT_TRUE(editorShown());
  editor->doCancel();
  // The list is fetched anew, because the second doCancel() opened another alert and the one in
  // `alerts` was already answered.
  platform::ui::AlertView::visibleAlerts()[0]->tapButtonAtIndex(0);  // "OKAY": closes, nothing sent
  ASSERT_TRUE(runUntil([&] { return !editorShown(); }, 3));
  EXPECT_EQ(nameRequests(), 0u);
}

TEST_F(ProfileEditorTest, AGenerationFailureLeavesNoPendingAvatar) {
  auto editor = openEditor();
  // A null image is how the pipeline reports that generating failed. It must leave neither a path
  // nor an enabled save button, or a save would try to send an avatar that does not exist.
  editor->didGenerateUserAvatar(nullptr);
  EXPECT_EQ(bannerText(), text("GENERATE_AVATAR_DID_FAIL"));
  EXPECT_FALSE(editor->pipeline()->hasAvatarPath());
  EXPECT_FALSE(editor->saveButtonEnabled());
}

}  // namespace

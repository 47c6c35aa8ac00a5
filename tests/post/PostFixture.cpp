/*
 * Sets up the screen that the post tests work on and the helpers they share. SetUp puts a
 * navigation controller over a blank root into the app delegate's window, and the editor helpers
 * present over that controller, so they need SetUp to have finished. Opening an editor and saving
 * a library picture turn the run loop until the answer is there or the time is up, which lets
 * tests call them like plain functions. Drafts are read straight from the database, for user p01.
 */
#include "PostFixture.h"

#include "dazarur_common/Classes/Database/DAO/QZDraftDAO.h"
#include "dazarur_common/Classes/Database/QZDatabaseHelper.h"
#include "dazarur_common/Classes/Database/QZDudizDAOManager.h"
#include "dazarur_common/Classes/Model/V2/QZDraft.h"
#include "dazarur_common/Classes/View/QZNavigationController.h"
#include "module/QZNavigationController2.h"
#include "module/DIVadovOduZedorida.h"
#include "platform/core/Data.h"
#include "platform/media/PhotoLibrary.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Image.h"

#include <cstdlib>

namespace post {

// The base set-up comes first, then the resources, then the window and its controllers, so screens
// are built with strings and icons in place. PROJECT_SOURCE_DIR has to be set in the environment.
void PostTest::SetUp() {
  UploadsTest::SetUp();
  const std::string strings = std::string(std::getenv("PROJECT_SOURCE_DIR")) + "/app/resources/zh-Hans.lproj/Localizable.strings";
  auto table = platform::Data::dataWithContentsOfFile(strings);
  ASSERT_TRUE(table);
  writeResource("zh-Hans.lproj/Localizable.strings", std::string(table->view()));
  // The editor's action bar and strip icons, so snapshots show them.
  for (const char* name : {"post_menu_icon_locate", "post_menu_icon_pic", "post_menu_icon_video",
                           "post_menu_icon_at", "post_menu_icon_topic", "post_expression_btn",
                           "post_menu_line_v2", "common_btn_close", "videoplay"}) {
    const std::string file = std::string(name) + "@2x.png";
    // An icon that cannot be read is passed over, whereas a missing strings table ends the set-up.
    if (auto png = platform::Data::dataWithContentsOfFile(std::string(std::getenv("PROJECT_SOURCE_DIR")) +
                                                          "/app/resources/" + file))
      writeResource(file, std::string(png->view()));
  }
  window = DIVadovOduZedorida::getAppDelegate()->window();
  window->makeKeyAndVisible();
  root = platform::ui::ViewController::init();
  nav = QZNavigationController2::initWithRootViewController(root);
  window->setRootViewController(nav);
}

// Undone from the top down: the presented editor goes first, a short run of the loop lets its
// dismissal finish, and the base is torn down last. The window belongs to the app delegate, so it
// is emptied and hidden, not destroyed.
void PostTest::TearDown() {
  if (nav && nav->presentedViewController()) nav->dismissViewControllerAnimatedCompletion(false, nullptr);
  runFor(0.1);
  window->setRootViewController(nullptr);
  window->setHidden(true);
  UploadsTest::TearDown();
}

std::shared_ptr<PostViewController> PostTest::openEditor(const std::shared_ptr<QZDraft>& draft) {
  auto editor = PostViewController::init();
  // Set before presenting, so the view is built with its draft already there.
  editor->setDraft(draft);
  nav->presentViewControllerAnimatedCompletion(QZNavigationController::initWithRootViewController(editor), false,
                                               nullptr);
  runUntil([&] { return editor->isViewLoaded() && editor->textView(); }, 5);
  runFor(0.3);
  return editor;
}

// Fills in only what the type needs: a forward gets its status and a screen name, a comment or
// reply the status it answers. Other types, such as kNewStatus, open on a blank draft.
std::shared_ptr<PostViewController> PostTest::openEditor(unsigned type) {
  auto d = QZDraft::initWithType(type);
  if (type == QZDraft::kForward) {
    d->forwardedStatusId = "p02-s1";
    d->replyScreenName = "王芳";
  }
  if (type == QZDraft::kComment || type == QZDraft::kReply) d->commentForStatusId = "p02-s1";
  return openEditor(d);
}

// Also true before an editor was ever presented, so it tells something only after one was seen
// open.
bool PostTest::editorGone() const { return !nav->presentedViewController(); }

std::shared_ptr<platform::ui::Image> PostTest::picture(int width, int height, uint32_t argb) {
  // The cast makes the product a size_t, so large sizes do not overflow int; 900 by 700 gives
  // 630000 pixels.
  return platform::ui::Image::imageWithPixels(width, height,
                                              std::vector<uint32_t>(static_cast<size_t>(width) * height, argb));
}

std::string PostTest::libraryPicture(int width, int height, uint32_t argb) {
  std::optional<std::string> id;
  bool done = false;
  platform::media::PhotoLibrary::shared()->writeImageToSavedPhotosAlbum(
      picture(width, height, argb), [&](std::optional<std::string> url, std::optional<platform::Error>) {
        id = url;
        // Set on failure too, so a refused save ends the wait at once; the missing id then fails
        // the expectation and "" is returned.
        done = true;
      });
  runUntil([&] { return done; }, 10);
  EXPECT_TRUE(id);
  return id.value_or("");
}

std::vector<std::shared_ptr<QZDraft>> PostTest::storedDrafts() {
  std::vector<std::shared_ptr<QZDraft>> out;
  // The first block's result reaches the second as std::any, and the cast must name exactly the
  // optional the DAO returns, or the list stays empty. Nothing waits here: out has to be filled by
  // the time the call returns.
  QZDatabaseHelper::inDatabaseCompletionBlock(
      [](platform::db::Database& db) -> std::any {
        return QZDudizDAOManager::globalDudizDAOManager().draftDAO()->queryAllDraftsWithAuthorIdTypeDatabase(
            std::string("p01"), QZDraftDAO::kKindAll, db);
      },
      [&](const std::any& r) {
        if (auto d = std::any_cast<std::optional<QZDraftDAO::Drafts>>(&r); d && *d) out = **d;
      });
  return out;
}

// Climbs from the view to the topmost superview and looks at the direct children on each level, so
// the nearest visible sheet wins. One nested deeper in a sibling is not found.
std::shared_ptr<platform::ui::ActionSheet> PostTest::sheetIn(const std::shared_ptr<platform::ui::View>& view) {
  for (auto v = view; v; v = v->superview())
    for (auto& sub : v->subviews())
      if (auto sheet = std::dynamic_pointer_cast<platform::ui::ActionSheet>(sub); sheet && sheet->isVisible()) return sheet;
  return nullptr;
}

}  // namespace post

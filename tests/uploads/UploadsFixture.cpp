/*
 * Prepares a signed-in user, an open community database and a fake server for upload tests, and
 * builds the posts they send. A post has two halves: a draft saved in the database and a status
 * that carries the draft's id, with its pictures already written to the image cache. The remaining
 * helpers wait for a task to end and read back the results from the database, the status bar
 * overlay and the fake server. They rely on SetUp having run, above all for the overlay, which is
 * dereferenced without a check.
 */
#include "UploadsFixture.h"

#include "dazarur_common/Classes/Database/DAO/QZDraftDAO.h"
#include "dazarur_common/Classes/Database/QZCache.h"
#include "dazarur_common/Classes/Database/QZDBManager.h"
#include "dazarur_common/Classes/Database/QZDatabaseHelper.h"
#include "dazarur_common/Classes/Database/QZDudizDAOManager.h"
#include "dazarur_common/Classes/Model/V2/QZCompositeImageSource.h"
#include "dazarur_common/Classes/Model/V2/QZDraft.h"
#include "dazarur_common/Classes/Model/V2/QZImageSource.h"
#include "dazarur_common/Classes/Model/V2/QZStatus.h"
#include "dazarur_common/Classes/Services/Model/QZUserManager.h"
#include "foundation/QZConfigurationContext.h"
#include "module/DIVadovOduZedorida.h"
#include "platform/core/Format.h"
#include "platform/ui/Image.h"
#include "support/FakeMicroblogSocialRoutes.h"

#include <algorithm>

namespace uploads {

void UploadsTest::SetUp() {
  StatusesTest::SetUp();
  platform::testing::addMicroblogSocialRoutes(*microblog_);
  // The shipped configuration, with the database version the store needs.
  writeConfiguration("<key>dazarur.pref.baseDatabaseUserVersion</key><integer>3</integer>");
  // Drops values cached before the write above; without this an earlier read could still answer
  // for the new configuration.
  QZConfigurationContext::getCurrentConfigurationContext()->clearAllCachedConfigurations();
  QZManagerContext::globalManagerContext().userManager().setCurrentUserId(std::string("p01"));
  // A fatal failure in SetUp makes the test framework skip the test body but still call TearDown.
  ASSERT_TRUE(QZDBManager::sharedDBManager().tryConnectToCommunity(std::string("10109")));
  ASSERT_TRUE(overlay());
}

// Undoes SetUp in reverse: the database closes while the user id is still set, and the base class
// goes last.
void UploadsTest::TearDown() {
  QZDBManager::sharedDBManager().close();
  QZManagerContext::globalManagerContext().userManager().setCurrentUserId(std::nullopt);
  StatusesTest::TearDown();
}

// Only the original gets a file in the cache; thumbnail and middle are just URLs. The names hold
// index and width but not height, so two pictures that differ only in height share one cache file
// and the later one overwrites it.
std::shared_ptr<QZImageSource> UploadsTest::cachedPicture(int index, int width, int height) {
  auto source = QZImageSource::init();
  source->original = platform::format("http://local.invalid/picked/%d-%d?big", {index, width});
  source->thumbnail = platform::format("http://local.invalid/picked/%d-%d?thumbnail", {index, width});
  source->middle = platform::format("http://local.invalid/picked/%d-%d", {index, width});
  // One solid colour per index: index 1 adds 40 and gives 0xFF2E8924. The cast makes the product a
  // size_t, so large sizes do not overflow int.
  std::vector<uint32_t> pixels(static_cast<size_t>(width) * height, 0xFF2E88FCu + static_cast<uint32_t>(index) * 40);
  auto image = platform::ui::Image::imageWithPixels(width, height, std::move(pixels));
  auto data = platform::ui::JPEGRepresentation(image, 0.8);
  auto path = QZCacheUtlities::imageFullPathForCacheKeyImageType(QZCache::cacheKeyForURL(source->original),
                                                                  QZCacheImageTypeOriginal);
  // The checks run left to right, so missing data or a missing path fails the test without being
  // dereferenced. The source is returned even then.
  EXPECT_TRUE(data && path && data->writeToFileAtomically(*path));
  return source;
}

UploadsTest::Post UploadsTest::picturePost(const std::string& text, int pictures, unsigned draftType) {
  Post p;
  p.draft = QZDraft::initWithType(draftType);
  p.draft->content = text;
  p.draft->authorId = "p01";
  for (int i = 0; i < pictures; ++i) p.draft->assetURLs.push_back(platform::format("platform-asset://%d", {i}));
  p.draft->realMask();
  auto draft = p.draft;
  // The block captures its own shared pointer to the draft, so the draft lives as long as the
  // block does.
  QZDatabaseHelper::inDatabaseCompletionBlock(
      [draft](platform::db::Database& db) -> std::any {
        QZDudizDAOManager::globalDudizDAOManager().draftDAO()->saveDraftDatabase(draft, db);
        return true;
      },
      nullptr);
  p.status = QZStatus::init();
  // The link between both halves: a draft with id 12 gives the status id "12".
  p.status->statusId = std::to_string(p.draft->draftId());
  p.status->text = text;
  p.status->type = 1;
  // Without pictures the status gets neither an image source nor the picture bit, so the two
  // always agree.
  if (pictures > 0) {
    QZCompositeImageSource::Sources sources;
    for (int i = 0; i < pictures; ++i) sources.push_back(cachedPicture(i));
    p.status->compositeImageSource = QZCompositeImageSource::initWithImageSources(std::move(sources));
    p.status->extraSourceMask |= QZStatus::kHasPictures;
  }
  return p;
}

std::shared_ptr<QZDraft> UploadsTest::storedDraft(int draftId) {
  std::shared_ptr<QZDraft> found;
  // The second block writes to a local by reference and the function returns right after, so this
  // relies on both blocks having run when the call comes back.
  QZDatabaseHelper::inDatabaseCompletionBlock(
      [draftId](platform::db::Database& db) -> std::any {
        return QZDudizDAOManager::globalDudizDAOManager().draftDAO()->queryAllDraftsWithDraftIdDatabase(draftId, db);
      },
      [&](const std::any& result) {
        // The pointer form of any_cast gives null instead of throwing when the result holds
        // another type. That case and an empty list both end in a null draft.
        if (const auto* drafts = std::any_cast<QZDraftDAO::Drafts>(&result); drafts && !drafts->empty())
          found = drafts->front();
      });
  return found;
}

// Waits for the end only, not for success, so a caller that needs a certain outcome must also
// check the task's state.
bool UploadsTest::runUntilEnded(const std::shared_ptr<QZUploadTask>& task, double timeout) {
  return runUntil([&] { return task->isEnded(); }, timeout);
}

const std::shared_ptr<platform::ui::StatusBarOverlay>& UploadsTest::overlay() {
  return DIVadovOduZedorida::getAppDelegate()->getOverlay();
}

std::vector<std::string> UploadsTest::overlayMessages() { return platform::ui::overlayMessagesOf(*overlay()); }

int UploadsTest::overlayCount(const std::string& message) {
  // Kept in a local because overlayMessages returns a new vector each time, and begin and end must
  // come from the same one.
  auto all = overlayMessages();
  return static_cast<int>(std::count(all.begin(), all.end(), message));
}

void UploadsTest::setSwitches(const UploadSwitches& switches) {
  platform::testing::FakeMicroblogStatusRoutes::setUploadSwitches(*microblog_, switches);
}

int UploadsTest::serverStatusesWithText(const std::string& text) {
  return platform::testing::FakeMicroblogStatusRoutes::statusCountWithText(*microblog_, text);
}

size_t UploadsTest::serverUploadCount() {
  // A local value that must outlive the pointer find returns into it. A missing or non-object
  // "uploads" entry counts as 0.
  Value data = microblog_->dataSet();
  const Value* uploads = platform::find(data, "uploads");
  return uploads && uploads->is_object() ? uploads->size() : 0;
}

}  // namespace uploads

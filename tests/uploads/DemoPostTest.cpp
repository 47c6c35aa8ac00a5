// A post with three pictures on the demo company, made as the post editor
// makes it and handed to the pool: it shows in the demo timeline with its
// three pictures at the file server, read from the cache.
#include "UploadsFixture.h"

#include "dazarur_common/Classes/Database/QZCache.h"
#include "dazarur_common/Classes/Model/V2/QZCompositeImageSource.h"
#include "dazarur_common/Classes/Model/V2/QZDraft.h"
#include "dazarur_common/Classes/Model/V2/QZImageSource.h"
#include "dazarur_common/Classes/Model/V2/QZStatus.h"
#include "dazarur_common/Classes/Model/V2/QZStatusParser.h"
#include "dazarur_common/Classes/Model/V2/QZUser.h"
#include "dazarur_common/Classes/Services/Model/QZDudizServicesContext.h"
#include "dazarur_common/Classes/Services/Model/QZDudizServicesImpl.h"
#include "media/QZStatusUploadTask.h"
#include "media/QZUploadTaskHelper.h"
#include "platform/core/Data.h"
#include "platform/core/Format.h"
#include "platform/core/Json.h"
#include "platform/core/Path.h"
#include "platform/ui/Image.h"
#include "support/FakeMicroblogSocialRoutes.h"

#include <cstdlib>

namespace uploads {
namespace {

class DemoPostTest : public OnTheDemoCompany<UploadsTest> {};

TEST_F(DemoPostTest, APostWithThreePicturesShowsInTheDemoTimelineFromTheCache) {
  ASSERT_EQ(microblog_->dataSet()["company"]["name"], Value("蓝河科技有限公司"));
  // The editor's pictures: files it wrote, cached under the addresses the
  // post will have, then the draft and the status standing for it.
  std::vector<std::string> paths;
  for (int i = 0; i < 3; ++i) {
    auto image = platform::ui::Image::imageWithPixels(800, 600, std::vector<uint32_t>(800 * 600, 0xFF2E88FCu + i * 64));
    paths.push_back(platform::path::append(appHome(), platform::format("editor-%d.jpg", {i})));
    ASSERT_TRUE(platform::ui::JPEGRepresentation(image, 0.9)->writeToFileAtomically(paths.back()));
  }
  auto draft = QZDraft::initWithType(1);
  draft->content = "周末团建的照片";
  for (const auto& p : paths) draft->assetURLs.push_back(p);
  draft->realMask();
  auto status = draft->sendingStatusVideoPath(paths, std::nullopt);
  ASSERT_TRUE(status && status->compositeImageSource);
  status->extraSourceMask |= QZStatus::kHasPictures;
  auto cache = QZCache::sharedCache();
  ASSERT_TRUE(runUntil([&] {
    for (const auto& s : *status->compositeImageSource->imageSources())
      if (!cache->hasImageForURLImageType(s->original, QZCacheImageTypeOriginal)) return false;
    return true;
  }));

  auto task = QZStatusUploadTask::taskByDraftStatus(draft, status);
  QZUploadTaskHelper::shareUploadTaskHelper()->handleTaskEntityId(task, status->statusId);
  ASSERT_TRUE(runUntilEnded(task));
  ASSERT_TRUE(task->isSuccess());

  auto timeline = invokeAndWait("/statuses/:publicTimeline");
  const auto* list = std::any_cast<QZStatusParser::List<QZStatus>>(&timeline->results);
  ASSERT_TRUE(list && *list && !(*list)->empty());
  auto shown = (*list)->front();
  EXPECT_EQ(shown->text, "周末团建的照片");
  ASSERT_TRUE(shown->author);
  EXPECT_EQ(shown->author->screenName, "林晓明");
  ASSERT_TRUE(shown->compositeImageSource && shown->compositeImageSource->imageSources());
  ASSERT_EQ(shown->compositeImageSource->imageSources()->size(), 3u);
  const std::string fileServer = microblog_->baseURL() + "/microblog/filesvr/";
  for (const auto& picture : *shown->compositeImageSource->imageSources()) {
    EXPECT_EQ(picture->thumbnail.rfind(fileServer, 0), 0u) << picture->thumbnail;
    // Read from the cache: the feed's sizes are there without a download.
    EXPECT_TRUE(cache->imageForURLImageType(picture->thumbnail, QZCacheImageTypeThumbnail));
    EXPECT_TRUE(cache->imageForURLImageType(picture->middle, QZCacheImageTypeMiddle));
    EXPECT_TRUE(cache->imageForURLImageType(picture->original, QZCacheImageTypePreview));
  }
  EXPECT_TRUE(microblog_->server().requestsTo("/microblog/filesvr/f1").empty());
  // The file server serves what was uploaded.
  auto bytes = platform::Data::fromBase64(microblog_->dataSet()["uploads"]["f1"]["content"].get<std::string>());
  ASSERT_TRUE(bytes);
  auto served = platform::ui::Image::imageWithData(*bytes);
  ASSERT_TRUE(served);
  EXPECT_EQ(served->pixelWidth(), 800);
}

}  // namespace
}  // namespace uploads

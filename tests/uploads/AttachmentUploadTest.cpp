// Picture, cover, video and preset attachment uploads: overlay progress,
// files that are missing, the cache links and the moved video.
#include "UploadsFixture.h"

#include "dazarur_common/Classes/Internal/Http/QZRequestProgressMonitor.h"
#include "dazarur_common/Classes/Model/V2/QZAttachment.h"
#include "dazarur_common/Classes/Model/V2/QZCompositeImageSource.h"
#include "dazarur_common/Classes/Model/V2/QZImageSource.h"
#include "media/QZImageUploadTask.h"
#include "media/QZVideoUploadTask.h"
#include "platform/core/Data.h"
#include "platform/core/FileManager.h"
#include "platform/core/Path.h"

namespace uploads {
namespace {

class AttachmentUploadTest : public UploadsTest {};

// The sources are left blank with no picture behind them, so a task made from them can succeed
// only if its leaves are given file ids beforehand.
std::vector<std::shared_ptr<QZImageSource>> attachmentSources(int n) {
  std::vector<std::shared_ptr<QZImageSource>> out;
  for (int i = 0; i < n; ++i) out.push_back(QZImageSource::init());
  return out;
}

TEST_F(AttachmentUploadTest, TheOverlayShowsHowFarTheContainerHasCome) {
  auto three = QZImageUploadTask::imageUploadTaskWithImageSourceArray(attachmentSources(3));
  // With a file id already set, a leaf has nothing to upload and ends within startTask, so success
  // can be checked at once without running the loop.
  for (const auto& leaf : *three->subTasks())
    std::static_pointer_cast<QZDocumentUploadTask>(leaf)->setFetchedFileId(std::string("preset"));
  three->startTask();
  EXPECT_TRUE(three->isSuccess());
  // One message for each finished leaf, with the share cut to whole percent: 1/3 gives 33 and 2/3
  // gives 66.
  EXPECT_EQ(overlayMessages(), (std::vector<std::string>{"图片上传33%", "图片上传66%", "图片上传100%"}));

  auto four = QZImageUploadTask::imageUploadTaskWithImageSourceArray(attachmentSources(4));
  auto monitor = QZRequestProgressMonitor::initWithNameSourceMaxBytes(std::nullopt, std::nullopt, 100);
  // Half of the 100 bytes are reported to the second of four leaves. Its position counts the leaf
  // before it as done, so the container stands at (1 + 0.5) / 4 = 0.375, shown as 37%.
  monitor->setCurrentBytes(50);
  (*four->subTasks())[1]->progress(monitor);
  EXPECT_EQ(overlay()->currentMessage(), "图片上传37%");
  four->progress(monitor);  // a container shows nothing
  EXPECT_EQ(overlay()->currentMessage(), "图片上传37%");

  struct Case {
    double fraction;
    const char* text;
  };
  // The percentage is cut and not rounded, so 0.999 stays at 99% and 100% appears only when all is
  // done; a fraction above 1 is held at 100%.
  for (const Case& k : {Case{0, "视频上传0%"}, Case{0.999, "视频上传99%"}, Case{1.0, "视频上传100%"}, Case{1.7, "视频上传100%"}})
    EXPECT_EQ(QZDocumentUploadTask::progressText("视频", k.fraction), k.text);
}

TEST_F(AttachmentUploadTest, CoversAndPresetIdsShowNothingAndNeedNoFile) {
  auto covers = QZVideoCoverUploadTask::imageUploadTaskWithImageSourceArray(attachmentSources(2));
  // The factory inherited from the picture task must still make leaves of the cover type, since
  // plain picture leaves would report to the overlay.
  ASSERT_TRUE(std::dynamic_pointer_cast<QZVideoCoverUploadTask>((*covers->subTasks())[0]));
  for (const auto& leaf : *covers->subTasks())
    std::static_pointer_cast<QZDocumentUploadTask>(leaf)->setFetchedFileId(std::string("c1"));
  covers->startTask();
  auto preset = QZDocumentUploadTask::init();
  preset->setFetchedFileId(std::string("d1"));
  // A plain document task needs this flag to stay quiet, whereas cover tasks do so by their type.
  preset->disableShowingProgress = true;
  preset->startTask();
  EXPECT_TRUE(covers->isSuccess());
  EXPECT_TRUE(preset->isSuccess());
  EXPECT_TRUE(overlayMessages().empty());
  // With an empty list or no list there is nothing to upload, and the factories return null, so
  // callers must check before starting the task.
  EXPECT_EQ(QZImageUploadTask::imageUploadTaskWithImageSourceArray({}), nullptr);
  EXPECT_EQ(QZVideoUploadTask::videoUploadTaskWithAttachements(nullptr), nullptr);
}

TEST_F(AttachmentUploadTest, AMissingFileFailsBeforeAnyRequest) {
  auto notCached = QZImageSource::init();
  notCached->original = "http://local.invalid/never-cached?big";
  auto picture = QZImageUploadTask::imageUploadTaskWithImageSource(notCached);
  auto video = QZVideoUploadTask::videoUploadTaskWithAttachements(
      std::make_shared<std::vector<std::shared_ptr<QZAttachment>>>(1, QZAttachment::init()));
  auto nothing = QZVideoUploadTask::videoUploadTaskWithAttachements(
      std::make_shared<std::vector<std::shared_ptr<QZAttachment>>>(1, nullptr));
  // Three ways to have no file: a picture that was never cached, an attachment with no file set,
  // and a null entry in the list. Each must fail inside startTask, without waiting for the loop.
  for (const auto& task : std::vector<std::shared_ptr<QZUploadTask>>{picture, video, nothing}) {
    task->startTask();
    EXPECT_TRUE(task->isFailed());
  }
  // Gives a request sent by mistake time to reach the server; without this wait the check below
  // could pass too early.
  runFor(0.2);
  EXPECT_TRUE(requestsTo("multipart/upload.json").empty());
}

TEST_F(AttachmentUploadTest, AddressesKeepTheServersPort) {
  auto a = QZImageUploadTask::addressesOfFileId("f7");
  // The expected base is taken from the running server, so a port dropped from the address would
  // make the comparison fail.
  const std::string base = microblog_->baseURL() + "/microblog/filesvr/";
  EXPECT_EQ(a.plain, base + "f7");
  EXPECT_EQ(a.thumbnail, base + "f7?thumbnail");
  EXPECT_EQ(a.big, base + "f7?big");
}

TEST_F(AttachmentUploadTest, AnUploadedVideoMovesToItsFileIdUnlessTheIdIsNoFileName) {
  auto folder = QZVideoUploadTask::videosFolder();
  ASSERT_TRUE(folder);
  struct Case {
    const char* name;
    std::optional<const char*> answer;  // nothing: the server's own id
    const char* movedTo;                // nothing moved when empty
  };
  const Case cases[] = {{"the server's id", std::nullopt, "f1.mp4"},
                        {"an id naming another folder", R"({"result":"../../escaped"})", ""},
                        {"an id with a slash", R"({"result":"a/b"})", ""}};
  int n = 0;
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    // Replaces the server's reply for this case's upload; without an answer set, the server gives
    // its own id.
    if (k.answer) answerNext("multipart/upload.json", FakeServer::text(*k.answer, 200, "application/json"));
    auto attachment = QZAttachment::init();
    // A new name for each case, clip1.mp4 to clip3.mp4, keeps a file left by one case from
    // satisfying the check of another.
    attachment->filename = "clip" + std::to_string(++n) + ".mp4";
    const std::string source = platform::path::append(*folder, attachment->filename);
    ASSERT_TRUE(platform::Data::fromString("ftypmp42 video").writeToFileAtomically(source));
    auto task = QZVideoUploadTask::videoUploadTaskWithAttachements(
        std::make_shared<std::vector<std::shared_ptr<QZAttachment>>>(1, attachment));
    task->startTask();
    ASSERT_TRUE(runUntilEnded(task));
    // An id that cannot serve as a file name does not fail the upload; the video just stays where
    // it was.
    EXPECT_TRUE(task->isSuccess());
    // An empty name means no move is expected. Otherwise the file takes the id as its name and
    // keeps its extension, so f1 gives f1.mp4 and the source is gone.
    if (*k.movedTo) {
      EXPECT_TRUE(platform::FileManager::fileExistsAtPath(platform::path::append(*folder, k.movedTo)));
      EXPECT_FALSE(platform::FileManager::fileExistsAtPath(source));
    } else {
      EXPECT_TRUE(platform::FileManager::fileExistsAtPath(source));
    }
  }
  // Looks where a move would have landed had the id been joined to the folder unchecked, two
  // levels above it.
  EXPECT_FALSE(platform::FileManager::fileExistsAtPath(platform::path::append(*folder, "../../escaped.mp4")));
  const auto shown = overlayMessages();
  EXPECT_TRUE(std::find(shown.begin(), shown.end(), "视频上传100%") != shown.end());
}

}  // namespace
}  // namespace uploads

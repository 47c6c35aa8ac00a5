/*
 * Signs a user in on the fake server, registers a recording listener with the shared download
 * manager, and builds records whose addresses match what serve puts into the data set.
 */
#include "DownloadsFixture.h"

#include "dazarur_common/Classes/Services/Model/QZUserManager.h"
#include "support/FakeMicroblogAttachmentRoutes.h"

namespace downloads {

void DownloadsTest::SetUp() {
  StatusesTest::SetUp();
  platform::testing::addMicroblogAttachmentRoutes(*microblog_);
  QZManagerContext::globalManagerContext().userManager().setCurrentUserId(std::string("p01"));
  listener_ = std::make_shared<RecordingDownloadListener>();
  holder_ = QZMockDownloadListener::initWithDownloadListener(listener_);
  manager()->addListener(holder_);
}

void DownloadsTest::TearDown() {
  // The manager is shared, so transfers are cancelled and given a moment to end while the user and
  // the server are still there.
  manager()->cancleAll();
  runFor(0.05);
  QZManagerContext::globalManagerContext().userManager().setCurrentUserId(std::nullopt);
  StatusesTest::TearDown();
}

// The key has no leading slash, though record's address has one.
void DownloadsTest::serve(const std::string& url, const Value& file) {
  microblog_->changeDataSet([&](Value& data) { data["attachmentFiles"][url] = file; });
}

std::shared_ptr<QZDownload> DownloadsTest::record(const std::string& id, const std::string& name) {
  auto d = QZDownload::init();
  d->downloadId = id;
  d->name = name;
  d->url = "/files/" + id;
  d->entityId = std::string("s1");
  d->entityType = 0;
  d->loadPath();
  return d;
}

std::vector<std::string> DownloadsTest::rangesAsked() const {
  std::vector<std::string> out;
  Value data = microblog_->dataSet();
  if (data.contains("attachmentRanges"))
    for (const auto& r : data["attachmentRanges"]) out.push_back(r.get<std::string>());
  return out;
}

bool DownloadsTest::runUntilEnded(const std::shared_ptr<QZDownload>& d, double timeout) {
  // The end states are numbered from succeeded (2) through failed (3) to cancelled (4), so a
  // cancelled record also counts as ended.
  return runUntil([&] { return d->downloadState >= QZDownloadStateSucceeded; }, timeout);
}

}  // namespace downloads

#pragma once
// Downloads against the fake microblog server: signed in as the first person
// in the demo company's community, attachments served from the data set's
// "attachmentFiles", and a listener that writes down what it hears.
#include "StatusesFixture.h"

#include "dazarur_common/Classes/Model/V2/QZDownload.h"
#include "media/QZDownloadListener.h"
#include "media/QZDownloadManager.h"

#include <memory>
#include <string>
#include <vector>

namespace downloads {

using mbstatuses::StatusesTest;
using mbnet::FakeServer;
using mbnet::runFor;
using mbnet::runUntil;
using mbnet::Value;

// Writes "<downloadId>:<state>" for every state change, and counts progress.
class RecordingDownloadListener : public QZDownloadListener {
 public:
  void downloadStateDidChange(const std::shared_ptr<QZDownload>& d) override {
    events.push_back(d->downloadId.value_or("?") + ":" + std::to_string(d->downloadState));
  }
  void downloadProgressDidChange(const std::shared_ptr<QZRequestProgressMonitor>& m) override {
    ++progressReports;
    lastMonitor = m;
  }
  std::vector<std::string> events;
  int progressReports = 0;
  std::shared_ptr<QZRequestProgressMonitor> lastMonitor;
};

class DownloadsTest : public StatusesTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Serves `file` (an "attachmentFiles" entry) at `url`.
  void serve(const std::string& url, const Value& file);
  // A document record for an attachment at "files/<id>" named `name`.
  std::shared_ptr<QZDownload> record(const std::string& id, const std::string& name = "report.txt");
  // The Range headers the fake was asked, in order ("" for none).
  std::vector<std::string> rangesAsked() const;
  // Runs until the record reached one of the end states.
  bool runUntilEnded(const std::shared_ptr<QZDownload>& d, double timeout = 15);
  std::shared_ptr<QZDownloadManager> manager() const { return QZDownloadManager::sharedDownloadManager(); }

  std::shared_ptr<RecordingDownloadListener> listener_;
  std::shared_ptr<QZMockDownloadListener> holder_;
};

}  // namespace downloads

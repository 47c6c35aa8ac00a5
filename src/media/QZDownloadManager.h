#pragma once
// The process-wide queue of file downloads: one transfer at a time through
// the request layer's transfer queue, the rest waiting in order. It moves
// each record through its states and tells the registered listeners.
// Main thread only.
//
// A record, seen from here:
//   not queued --addDownload (nothing runs)--> running
//   not queued --addDownload (one runs)------> pending (at the back)
//   pending    --addDownload-----------------> pending (at the front)
//   pending    --startNextLoaderifNeed-------> running
//   running    --transfer end or drop--------> not queued (state 2 or 3)
//   any        --cancleDownload--------------> not queued (state 4; a running
//                                               one reports 3 when its end comes)
#include "dazarur_common/Classes/Internal/Http/QZRequestWrapperDelegate.h"
#include "media/QZMockDownloadListener.h"

#include <map>
#include <memory>
#include <vector>

class QZDownload;
class QZResponseWrapper;

class QZDownloadManager : public QZRequestWrapperDelegate, public std::enable_shared_from_this<QZDownloadManager> {
 public:
  using Downloads = std::vector<std::shared_ptr<QZDownload>>;
  using Listeners = std::vector<std::shared_ptr<QZMockDownloadListener>>;

  static std::shared_ptr<QZDownloadManager> sharedDownloadManager();

  void addDownload(const std::shared_ptr<QZDownload>& download);
  void cancleDownload(const std::shared_ptr<QZDownload>& download);
  void cancleAll();
  // Transfers cannot be paused; these are accepted and do nothing.
  void pauseDownloader(const std::shared_ptr<QZDownload>&) {}
  void pauseAllDownding() {}

  void addListener(const std::shared_ptr<QZMockDownloadListener>& holder);
  void removeListener(const std::shared_ptr<QZMockDownloadListener>& holder);

  bool isRunningLoad(const std::shared_ptr<QZDownload>& download) const;
  bool isPendingLoad(const std::shared_ptr<QZDownload>& download) const;
  void executeDownload(const std::shared_ptr<QZDownload>& download);
  std::shared_ptr<QZDownload> priorDownloader() const;
  void startNextLoaderifNeed();
  void removeDownloaderFromRunning(const std::shared_ptr<QZDownload>& download);
  void removeDownloaderFromPending(const std::shared_ptr<QZDownload>& download);
  void removeAll();
  void NotifyListenerUpdateDownloadStateChange(const std::shared_ptr<QZDownload>& download);
  void NotifyListenerUpdateDownloadPrgress(const std::shared_ptr<QZRequestProgressMonitor>& monitor);
  void downloadDidSuccess(const std::shared_ptr<QZDownload>& download);
  void downloadDidFaild(const std::shared_ptr<QZDownload>& download);

  // Entry points for a finished request wrapper; the record is found under
  // "customUserInfo".
  void downloadRequestSuccess(const Wrapper& wrapper);
  void downloadRequestDidFailedResponseWrapper(const Wrapper& wrapper, const std::shared_ptr<QZResponseWrapper>& response);
  void downloadRequestDidCancled(const Wrapper&) {}

  const Downloads& pendingDownloads() const { return pendingDownloads_; }
  const Downloads& runningDownloads() const { return runningDownloads_; }
  const Listeners& downloadProgressListeners() const { return downloadProgressListeners_; }

  // The request layer's reports.
  void requestWrapperRequestDidStart(const Wrapper& wrapper, const Request& request) override;
  void requestWrapperRequestProgressMonitor(const Wrapper& wrapper, const Request& request,
                                            const std::shared_ptr<QZRequestProgressMonitor>& monitor) override;
  void didDropRequestWrapperError(const Wrapper& wrapper, const std::optional<platform::Error>& error) override;

 private:
  static std::shared_ptr<QZDownload> downloadOf(const Wrapper& wrapper);

  Downloads pendingDownloads_, runningDownloads_;
  Listeners downloadProgressListeners_;
  // The latest transfer of each running record.
  std::map<const QZDownload*, unsigned> transferOf_;
  unsigned transferCount_ = 0;
};

/*
 * Queues download records and carries each from its start to its end. addDownload starts a record
 * when nothing is running and otherwise parks it; executeDownload hands it to the services, and
 * the completion block comes back on the main queue to downloadDidSuccess or downloadDidFaild.
 * Both take the record off the running list, change its state, tell the listeners and start the
 * next pending one. The running and pending lists are the shared state behind all of this, changed
 * without a lock, so calls belong on the main thread.
 */
#include "media/QZDownloadManager.h"

#include "dazarur_common/Classes/Internal/Http/QZRequestTransferQueue.h"
#include "dazarur_common/Classes/Internal/Http/QZRequestWrapper.h"
#include "dazarur_common/Classes/Internal/Http/QZResponseWrapper.h"
#include "dazarur_common/Classes/Model/V2/QZDownload.h"
#include "dazarur_common/Classes/Services/Model/QZDudizServices.h"
#include "dazarur_common/Classes/Services/Model/QZDudizServicesContext.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/core/Testing.h"

#include <algorithm>
#include <mutex>

namespace {
constexpr const char* kDownloadManagerTag = "QZDownloadManager";

// Returned by reference so that the accessor can fill the slot and the registered reset can empty
// it.
std::shared_ptr<QZDownloadManager>& downloadManagerInstance() {
  static std::shared_ptr<QZDownloadManager> instance;
  return instance;
}

std::shared_ptr<QZDudizServices> downloadManagerServices() {
  return QZDudizServicesContext::defaultContext()->getQZDudizServices();
}

// Matches by pointer, so two record objects for the same file count as two downloads.
bool downloadManagerHolds(const QZDownloadManager::Downloads& list, const std::shared_ptr<QZDownload>& d) {
  return std::find(list.begin(), list.end(), d) != list.end();
}
}  // namespace

std::shared_ptr<QZDownloadManager> QZDownloadManager::sharedDownloadManager() {
  static std::mutex lock;
  static std::once_flag registered;
  std::call_once(registered, [] {
    // Registered once per process, however often the instance is reset and made again.
    platform::testing::registerSingletonReset("QZDownloadManager.shared", [] { downloadManagerInstance().reset(); });
  });
  std::lock_guard guard(lock);
  auto& instance = downloadManagerInstance();
  if (!instance) instance = std::make_shared<QZDownloadManager>();
  return instance;
}

// --- Queue ---

void QZDownloadManager::addDownload(const std::shared_ptr<QZDownload>& download) {
  if (!download || isRunningLoad(download)) return;
  // Adding a waiting record again moves it to the front: with A, B, C pending, adding C gives C,
  // A, B.
  if (isPendingLoad(download)) {
    removeDownloaderFromPending(download);
    pendingDownloads_.insert(pendingDownloads_.begin(), download);
    return;
  }
  if (!runningDownloads_.empty()) {
    pendingDownloads_.push_back(download);
    return;
  }
  executeDownload(download);
}

// Expects a non-null record that is in neither list; addDownload and startNextLoaderifNeed see to
// that. Listeners hear nothing yet, as the started state is set in requestWrapperRequestDidStart.
void QZDownloadManager::executeDownload(const std::shared_ptr<QZDownload>& download) {
  runningDownloads_.push_back(download);
  // Numbers start at 1 and tell apart two transfers of the same record. If a record runs as 1, is
  // cancelled and added again as 2, the late end of 1 finds 2 in the map and is dropped.
  const unsigned transfer = ++transferCount_;
  transferOf_[download.get()] = transfer;
  std::weak_ptr<QZDownloadManager> weak = weak_from_this();
  // A record that names no file of ours (an id that is no safe file name)
  // cannot be fetched; it ends failed like any other transfer would.
  if (!download->path || !download->tempPath) {
    platform::log::warning(kDownloadManagerTag, "a download without a file path ends failed");
    // Deferred so that addDownload returns before the failure is reported, and so that a row of
    // such records does not nest one start inside another.
    platform::dispatch::mainQueue().async([weak, download] {
      if (auto self = weak.lock()) self->downloadDidFaild(download);
    });
    return;
  }
  // The block holds the record strongly, so it lives until its end is handled, but the manager
  // only weakly, so a transfer does not keep it alive.
  downloadManagerServices()->startDownloadWithDownloadDelegateCompletionBlock(
      download, weak_from_this(),
      [weak, download, transfer](const std::shared_ptr<QZRequestWrapper>&, const std::shared_ptr<QZResponseWrapper>& response,
                       bool failed) {
        // An error page is an answer, not the file.
        const bool ok = !failed && response && response->isValidResponse();
        // On the next turn: a cancel reports its end while it is being made,
        // and the request layer puts the file in its place after this call.
        platform::dispatch::mainQueue().async([weak, download, ok, transfer] {
          auto self = weak.lock();
          if (!self) return;
          // The late end of a cancelled transfer of a record added again
          // since then: the new transfer is the one that counts.
          if (self->isRunningLoad(download) && self->transferOf_[download.get()] != transfer) return;
          // A cancelled record that was not added again also gets here, although it has left the
          // running list. Its end is what starts the next pending download, as cancleDownload does
          // not do so itself.
          if (ok)
            self->downloadDidSuccess(download);
          else
            self->downloadDidFaild(download);
        });
      });
}

// Only looks at the front and leaves it in place. The pointer is returned by value, so the
// caller's copy keeps the record alive once it is erased from the list.
std::shared_ptr<QZDownload> QZDownloadManager::priorDownloader() const {
  return pendingDownloads_.empty() ? nullptr : pendingDownloads_.front();
}

void QZDownloadManager::startNextLoaderifNeed() {
  if (auto next = priorDownloader()) {
    // Out of the pending list before it starts: a start that is refused at
    // once comes back here and must not find it again.
    removeDownloaderFromPending(next);
    executeDownload(next);
    return;
  }
  // Nothing is waiting, so the lists and the transfer numbers are reset together.
  removeAll();
}

bool QZDownloadManager::isRunningLoad(const std::shared_ptr<QZDownload>& download) const {
  return download && downloadManagerHolds(runningDownloads_, download);
}

bool QZDownloadManager::isPendingLoad(const std::shared_ptr<QZDownload>& download) const {
  return download && downloadManagerHolds(pendingDownloads_, download);
}

void QZDownloadManager::removeDownloaderFromRunning(const std::shared_ptr<QZDownload>& download) {
  std::erase(runningDownloads_, download);
  // The map is keyed by bare address. The entry goes along with the list's hold on the record, so
  // a later object at the same address cannot inherit an old number.
  if (!isRunningLoad(download)) transferOf_.erase(download.get());
}

void QZDownloadManager::removeDownloaderFromPending(const std::shared_ptr<QZDownload>& download) {
  std::erase(pendingDownloads_, download);
}

void QZDownloadManager::removeAll() {
  runningDownloads_.clear();
  transferOf_.clear();
  pendingDownloads_.clear();
}

// --- Ends ---

void QZDownloadManager::downloadDidSuccess(const std::shared_ptr<QZDownload>& download) {
  if (!download) return;
  // Off the running list before the listeners are told, so one that asks isRunningLoad from its
  // callback already gets false.
  removeDownloaderFromRunning(download);
  download->downloadSucceed();
  NotifyListenerUpdateDownloadStateChange(download);
  startNextLoaderifNeed();
}

void QZDownloadManager::downloadDidFaild(const std::shared_ptr<QZDownload>& download) {
  if (!download) return;
  removeDownloaderFromRunning(download);
  // Failure follows the same order as success: off the list, new state, listeners, next download.
  // One failed record therefore does not hold up those behind it.
  download->downloadFailed();
  NotifyListenerUpdateDownloadStateChange(download);
  startNextLoaderifNeed();
}

// Works on a record in any position; one that is in neither list still becomes cancelled and is
// reported.
void QZDownloadManager::cancleDownload(const std::shared_ptr<QZDownload>& download) {
  if (!download) return;
  if (isRunningLoad(download)) {
    // The services are asked while the record is still listed as running. The end this causes is
    // handled on a later turn, by which time the record is off the list.
    downloadManagerServices()->cancleDownload(download);
    removeDownloaderFromRunning(download);
  } else if (isPendingLoad(download)) {
    removeDownloaderFromPending(download);
  }
  download->downloadCancled();
  NotifyListenerUpdateDownloadStateChange(download);
}

void QZDownloadManager::cancleAll() {
  downloadManagerServices()->cancleAllDownloadWithDlegate(shared_from_this());
  // Copies, because cancleDownload erases from the very lists being walked. Each record gets its
  // own cancelled state and its own report.
  const Downloads running = runningDownloads_, pending = pendingDownloads_;
  for (const auto& d : running) cancleDownload(d);
  for (const auto& d : pending) cancleDownload(d);
  removeAll();
}

// --- Listeners ---

void QZDownloadManager::addListener(const std::shared_ptr<QZMockDownloadListener>& holder) {
  if (!holder) return;
  // A holder is registered at most once, so adding it twice does not double its calls and one
  // removeListener is enough.
  if (std::find(downloadProgressListeners_.begin(), downloadProgressListeners_.end(), holder) !=
      downloadProgressListeners_.end())
    return;
  downloadProgressListeners_.push_back(holder);
}

void QZDownloadManager::removeListener(const std::shared_ptr<QZMockDownloadListener>& holder) {
  if (holder) std::erase(downloadProgressListeners_, holder);
}

void QZDownloadManager::NotifyListenerUpdateDownloadStateChange(const std::shared_ptr<QZDownload>& download) {
  // Walks a copy, so a listener may add or remove listeners during its callback without upsetting
  // the loop. A holder with no listener behind it is skipped.
  const Listeners pass = downloadProgressListeners_;
  for (const auto& holder : pass)
    if (auto l = holder->listener()) l->downloadStateDidChange(download);
}

void QZDownloadManager::NotifyListenerUpdateDownloadPrgress(const std::shared_ptr<QZRequestProgressMonitor>& monitor) {
  const Listeners pass = downloadProgressListeners_;
  for (const auto& holder : pass)
    if (auto l = holder->listener()) l->downloadProgressDidChange(monitor);
}

// --- Request layer ---

std::shared_ptr<QZDownload> QZDownloadManager::downloadOf(const Wrapper& wrapper) {
  if (!wrapper) return nullptr;
  // Null when the wrapper carries no record under this key; the callers take that to mean the
  // report is not about a download and ignore it.
  return wrapper->userInfoValue<std::shared_ptr<QZDownload>>(QZRequestTransferQueue::kCustomUserInfoKey).value_or(nullptr);
}

void QZDownloadManager::requestWrapperRequestDidStart(const Wrapper& wrapper, const Request&) {
  auto download = downloadOf(wrapper);
  if (!download) return;
  // The record becomes started when the request layer reports it, which can be later than its
  // entry into the running list.
  download->startDownload();
  NotifyListenerUpdateDownloadStateChange(download);
}

void QZDownloadManager::requestWrapperRequestProgressMonitor(const Wrapper&, const Request&,
                                                             const std::shared_ptr<QZRequestProgressMonitor>& monitor) {
  NotifyListenerUpdateDownloadPrgress(monitor);
}

// A refused transfer (one like it already queued, no address) never ends on
// its own; left running it would hold every later download back, so it ends
// failed and the queue moves on. Handled on the next turn: the refusal can
// arrive inside the start itself.
void QZDownloadManager::didDropRequestWrapperError(const Wrapper& wrapper, const std::optional<platform::Error>&) {
  auto download = downloadOf(wrapper);
  if (!download) return;
  platform::log::warning(kDownloadManagerTag, "a download was refused by the request layer and ends failed");
  std::weak_ptr<QZDownloadManager> weak = weak_from_this();
  platform::dispatch::mainQueue().async([weak, download] {
    auto self = weak.lock();
    // Checked again on the later turn: if the record was cancelled or ended in the meantime, it
    // must not be failed a second time.
    if (self && self->isRunningLoad(download)) self->downloadDidFaild(download);
  });
}

void QZDownloadManager::downloadRequestSuccess(const Wrapper& wrapper) {
  // Ends the record within this call, whereas the completion block in executeDownload waits for
  // the next turn.
  if (auto download = downloadOf(wrapper)) downloadDidSuccess(download);
}

void QZDownloadManager::downloadRequestDidFailedResponseWrapper(const Wrapper& wrapper,
                                                                const std::shared_ptr<QZResponseWrapper>&) {
  // Logged even when the wrapper carries no record.
  platform::log::error(kDownloadManagerTag, platform::format("[%d] %s downloadFailed...", {__LINE__, __func__}));
  if (auto download = downloadOf(wrapper)) downloadDidFaild(download);
}

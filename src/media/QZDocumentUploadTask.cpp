/*
 * Uploads one file as a leaf task, or stands for a group of such leaves and joins their ids. A
 * leaf runs from `main` to `startUpload` and ends in success, failure or cancellation, with
 * progress reports in between. Leaves find their place through the parent's task list, so each one
 * can show the progress of the whole group.
 */
#include "media/QZDocumentUploadTask.h"

#include "dazarur_common/Classes/Internal/Http/QZRequestProgressMonitor.h"
#include "dazarur_common/Classes/Internal/Http/QZResponseWrapper.h"
#include "dazarur_common/Classes/Services/Model/QZQuery.h"
#include "dazarur_common/Classes/Services/Model/QZServiceActionInvoker.h"
#include "module/DIVadovOduZedorida.h"
#include "platform/core/FileManager.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr const char* kDocumentUploadTag = "QZDocumentUploadTask";
}

// A subtask of another class counts as having no id. The call recurses, so a container may hold
// containers.
std::optional<std::string> QZDocumentUploadTask::fetchedFileId() const {
  if (!subTasks()) return fetchedFileId_;
  std::string joined;
  bool first = true;
  for (const auto& task : *subTasks()) {
    auto document = std::dynamic_pointer_cast<QZDocumentUploadTask>(task);
    auto id = document ? document->fetchedFileId() : std::nullopt;
    if (!id || id->empty()) return std::string();
    joined += (first ? "" : ",") + *id;
    first = false;
  }
  return joined;
}

const std::optional<std::string>& QZDocumentUploadTask::uploadingDocPath() {
  // The outer optional says whether the path was worked out, the inner one whether there is a
  // file. A result of "no file" is thus remembered too and not computed again.
  if (!uploadingDocPath_) uploadingDocPath_ = computeUploadingDocPath();
  return *uploadingDocPath_;
}

const std::string& QZDocumentUploadTask::actionPath() {
  if (actionPath_.empty()) actionPath_ = kUploadActionPath;
  return actionPath_;
}

int QZDocumentUploadTask::indexAmongBrothers() const {
  auto parent = superTask();
  if (subTasks() || !parent || !parent->subTasks()) return 0;
  const auto& list = *parent->subTasks();
  auto it = std::find_if(list.begin(), list.end(), [this](const Ptr& t) { return t.get() == this; });
  return it == list.end() ? 0 : static_cast<int>(it - list.begin());
}

// At least 1, so the progress methods can divide by it.
int QZDocumentUploadTask::brothersCount() const {
  auto parent = superTask();
  if (subTasks() || !parent || !parent->subTasks() || parent->subTasks()->empty()) return 1;
  return static_cast<int>(parent->subTasks()->size());
}

std::string QZDocumentUploadTask::progressText(const std::string& documentType, double fraction) {
  // The small addition offsets rounding: 0.29 * 100 comes out just below 29 as a double and would
  // be floored to 28.
  const int percent = fraction > 1.0 ? 100 : static_cast<int>(std::floor(fraction * 100 + 1e-9));
  return platform::format(kProgressFormat, {documentType, percent, std::string("%")});
}

void QZDocumentUploadTask::showProgress(double fraction) {
  if (subTasks() || disableShowingProgress) return;
  auto type = documentType();
  if (!type) return;
  auto overlay = DIVadovOduZedorida::getAppDelegate()->getOverlay();
  if (overlay) overlay->postImmediateMessageAnimated(progressText(*type, fraction), false);
}

void QZDocumentUploadTask::main() { startUpload(); }

void QZDocumentUploadTask::startUpload() {
  if (fetchedFileId_) {
    taskDidSuccess();
    return;
  }
  const auto& path = uploadingDocPath();
  bool isDirectory = false;
  // Directories are ruled out separately because they count as existing paths.
  if (!path || !platform::FileManager::fileExistsAtPath(*path, &isDirectory) || isDirectory || actionPath().empty()) {
    platform::log::info(kDocumentUploadTag, "no file to upload");
    taskDisFailed();
    return;
  }
  auto query = QZQuery::query()->setParameterFilePath(kFileParameter, *path);
  // The completion block holds this pointer, keeping the task alive until the answer. `cancel`
  // finds the request by the same sender.
  auto self = std::static_pointer_cast<QZDocumentUploadTask>(shared_from_this());
  QZServiceActionInvoker::invokeWithSenderActionPathQueryConfigBlockCompletionBlock(
      self, actionPath(), query, nullptr,
      [self](const std::any& results, const std::shared_ptr<QZRequestWrapper>&,
             const std::shared_ptr<QZResponseWrapper>& response) {
        const bool valid = response && response->isValidResponse();
        // The pointer form of `any_cast` gives null for a result of another type instead of
        // throwing.
        const auto* id = std::any_cast<std::string>(&results);
        if (valid && id && !id->empty()) {
          // Stored before success is reported, so whoever reacts to it can already read the id.
          self->fetchedFileId_ = *id;
          self->taskDidSuccess();
        } else if (!valid && response && response->isCancelled()) {
          self->taskDidCanceled();
        } else {
          // Also taken by a valid response that carries no id.
          self->taskDisFailed();
        }
      });
}

void QZDocumentUploadTask::progress(const std::shared_ptr<QZRequestProgressMonitor>& monitor) {
  // Reports arriving after a failure or cancellation no longer touch the overlay.
  if (!monitor || isFailed() || isCanceled()) return;
  const double count = brothersCount();
  // The second of four files, half sent, gives 1/4 + 0.5/4 = 0.375, shown as 37%. `count` is a
  // double, so the index is not divided as an integer.
  showProgress(indexAmongBrothers() / count + monitor->finishedPercent() / count);
}

void QZDocumentUploadTask::documentTaskDidSuccess() {
  if (isCanceled() || isFailed()) return;
  // Moves the overlay to the end of this leaf's share: 50% after the second of four.
  if (!subTasks()) showProgress((indexAmongBrothers() + 1) / static_cast<double>(brothersCount()));
  QZUploadTask::taskDidSuccess();
}

void QZDocumentUploadTask::taskDidSuccess() { documentTaskDidSuccess(); }

void QZDocumentUploadTask::cancel() {
  // A container has no request of its own to stop.
  if (subTasks()) return;
  platform::log::info(kDocumentUploadTag, "cancel the upload");
  QZServiceActionInvoker::cancelInvokersWithSender(shared_from_this());
  taskDidCanceled();
}

/*
 * Builds a two-level tree of upload tasks and files each uploaded video under its server id. The
 * container holds one leaf per attachment; a leaf derives its source path from the attachment's
 * file name in the videos folder, and on success renames that file there.
 */
#include "media/QZVideoUploadTask.h"

#include "dazarur_common/Classes/Model/V2/QZAttachment.h"
#include "foundation/QZUtility.h"
#include "platform/core/FileManager.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/core/Path.h"

namespace {
constexpr const char* kVideoUploadTag = "QZVideoUploadTask";
}

std::shared_ptr<QZVideoUploadTask> QZVideoUploadTask::videoUploadTaskWithAttachements(
    const std::shared_ptr<std::vector<std::shared_ptr<QZAttachment>>>& attachments) {
  if (!attachments || attachments->empty()) return nullptr;
  auto container = std::make_shared<QZVideoUploadTask>();
  // A null entry still becomes a leaf, but one whose computeUploadingDocPath yields no path.
  for (const auto& a : *attachments) {
    auto leaf = std::make_shared<QZVideoUploadTask>();
    leaf->setAttachment(a);
    container->addSubTask(leaf);
  }
  return container;
}

std::optional<std::string> QZVideoUploadTask::videosFolder() {
  return QZUtility::defaultUtility()->searchDirectoryInDomainMaskNeedCreate(kVideosFolderCode, QZUtility::kCachesArea,
                                                                            true);
}

std::optional<std::string> QZVideoUploadTask::computeUploadingDocPath() {
  if (!attachment_) return std::nullopt;
  auto folder = videosFolder();
  if (!folder) return std::nullopt;
  return platform::path::append(*folder, attachment_->filename);
}

// A canceled or failed task stops here without reaching documentTaskDidSuccess. Only a leaf, which
// has no subtasks, moves a file: id "abc" turns the source into "abc.mp4". A failed move is only
// logged, and the task still counts as a success.
void QZVideoUploadTask::taskDidSuccess() {
  if (isCanceled() || isFailed()) return;
  if (!subTasks()) {
    auto id = fetchedFileId();
    const auto& source = uploadingDocPath();
    auto folder = videosFolder();
    // The server's id becomes a file name: only a plain one is used.
    const std::string name = id ? platform::format("%@.mp4", {*id}) : std::string();
    if (id && source && folder && platform::path::isSafeComponent(*id) && platform::path::isSafeComponent(name)) {
      if (!platform::FileManager::moveItemAtPath(*source, platform::path::append(*folder, name)))
        platform::log::info(kVideoUploadTag, "the uploaded video was not moved");
    } else if (id) {
      platform::log::warning(kVideoUploadTag, "the server's file id is no file name; the video stays");
    }
  }
  documentTaskDidSuccess();
}

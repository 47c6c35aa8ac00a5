#pragma once
// The process-wide pool of top-level upload tasks, keyed by the id of the
// record each one sends: it starts them, keeps them alive while they run,
// tells screens whether a record is still being sent, drops each task on
// its "TaskFinished" (posting "TaskHasRemoved" first) and cancels every
// task when the application goes to the background. Main thread only.
#include "dazarur_common/Classes/Internal/QZUploadTask.h"

#include <map>
#include <memory>
#include <optional>
#include <string>

class QZUploadTaskHelper : public std::enable_shared_from_this<QZUploadTaskHelper> {
 public:
  static constexpr const char* kTaskHasRemovedNotification = "TaskHasRemoved";

  static std::shared_ptr<QZUploadTaskHelper> shareUploadTaskHelper();
  // The pool when one was made, without making it (nothing runs without it).
  static std::shared_ptr<QZUploadTaskHelper> sharedIfMade();
  ~QZUploadTaskHelper();

  // Nothing for no id, "-1", or an id that already has a task.
  void handleTaskEntityId(const QZUploadTask::Ptr& task, const std::optional<std::string>& entityId);
  // YES while the task under the id is started or uploading.
  bool isTaskOnRunning(const std::optional<std::string>& entityId) const;
  std::shared_ptr<QZObject> entityById(const std::optional<std::string>& entityId) const;

  const std::map<std::string, QZUploadTask::Ptr>& taskPool() const { return taskPool_; }

 private:
  void observe();
  void taskFinished(const platform::Notification& notification);
  void cancelAllTasks();

  std::map<std::string, QZUploadTask::Ptr> taskPool_;
};

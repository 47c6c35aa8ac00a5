/*
 * Keeps the running upload tasks in a pool keyed by entity id, so that one id has at most one task
 * at a time. A task is pooled and started by handleTaskEntityId, can be looked up by id while it
 * runs, and leaves when its finished notification arrives. Entering the background cancels every
 * pooled task.
 */
#include "media/QZUploadTaskHelper.h"

#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/core/Testing.h"
#include "platform/ui/Application.h"

#include <mutex>
#include <vector>

namespace {
constexpr const char* kUploadPoolTag = "QZUploadTaskHelper";
constexpr const char* kUploadPoolInvalidId = "-1";

std::shared_ptr<QZUploadTaskHelper>& uploadPoolInstance() {
  static std::shared_ptr<QZUploadTaskHelper> instance;
  return instance;
}
}  // namespace

std::shared_ptr<QZUploadTaskHelper> QZUploadTaskHelper::shareUploadTaskHelper() {
  static std::once_flag registered;
  // The reset is registered once, though the instance may be made again after a reset.
  std::call_once(registered, [] {
    platform::testing::registerSingletonReset("QZUploadTaskHelper.shared", [] { uploadPoolInstance().reset(); });
  });
  auto& instance = uploadPoolInstance();
  if (!instance) {
    instance = std::make_shared<QZUploadTaskHelper>();
    // Called after make_shared because observe uses shared_from_this, which does not work inside
    // the constructor.
    instance->observe();
  }
  return instance;
}

// Null until shareUploadTaskHelper has been called; asking here creates no pool and registers no
// observers.
std::shared_ptr<QZUploadTaskHelper> QZUploadTaskHelper::sharedIfMade() { return uploadPoolInstance(); }

QZUploadTaskHelper::~QZUploadTaskHelper() { platform::NotificationCenter::defaultCenter().removeObserver(this); }

void QZUploadTaskHelper::observe() {
  auto& center = platform::NotificationCenter::defaultCenter();
  // The handlers hold the pool weakly; a strong pointer would keep it alive through its own
  // registration, and the destructor that removes the observers would not run.
  std::weak_ptr<QZUploadTaskHelper> weak = shared_from_this();
  center.addObserver(this, QZUploadTask::kTaskFinishedNotification, {}, [weak](const platform::Notification& n) {
    if (auto self = weak.lock()) self->taskFinished(n);
  });
  center.addObserver(this, platform::ui::kApplicationDidEnterBackgroundNotification, {},
                     [weak](const platform::Notification&) {
                       if (auto self = weak.lock()) self->cancelAllTasks();
                     });
}

void QZUploadTaskHelper::handleTaskEntityId(const QZUploadTask::Ptr& task, const std::optional<std::string>& entityId) {
  if (!task || !entityId || *entityId == kUploadPoolInvalidId) return;
  // A second task for a pooled id is dropped without being started.
  if (taskPool_.count(*entityId)) return;
  // Pooled before the start, so a task that finishes at once is found and removed. The key must
  // match what the task's entityId() gives at the end, since taskFinished erases by that.
  taskPool_[*entityId] = task;
  task->startTask();
}

bool QZUploadTaskHelper::isTaskOnRunning(const std::optional<std::string>& entityId) const {
  if (!entityId) return false;
  auto it = taskPool_.find(*entityId);
  return it != taskPool_.end() && (it->second->isStarted() || it->second->isUploading());
}

std::shared_ptr<QZObject> QZUploadTaskHelper::entityById(const std::optional<std::string>& entityId) const {
  if (!entityId) return nullptr;
  auto it = taskPool_.find(*entityId);
  return it == taskPool_.end() ? nullptr : it->second->entity();
}

void QZUploadTaskHelper::taskFinished(const platform::Notification& notification) {
  auto notice = QZUploadNotice::of(notification);
  if (!notice || !notice->task) return;
  auto task = notice->task;
  auto id = task->entityId();
  if (!id) return;
  platform::log::debug(kUploadPoolTag, platform::format("[%d] %s taskPool remove Object....", {__LINE__, __func__}));
  auto removed = std::make_shared<QZUploadNotice>();
  removed->task = task;
  removed->object = platform::ObjectRef(shared_from_this());
  // Posted before the erase, so the entry is still in the pool at this point.
  QZUploadNotice::post(kTaskHasRemovedNotification, removed);
  taskPool_.erase(*id);
}

void QZUploadTaskHelper::cancelAllTasks() {
  // Works on a copy because cancelling may bring a finished notice, and taskFinished would then
  // erase from the map during the loop.
  std::vector<QZUploadTask::Ptr> snapshot;
  for (const auto& [id, task] : taskPool_) snapshot.push_back(task);
  for (const auto& task : snapshot) task->startCanceling();
}

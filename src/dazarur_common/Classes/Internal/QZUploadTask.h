#pragma once
// The base of every upload job: a status, comment, forward or sign-in share,
// one attachment file or a container of them, a direct message. A task may
// depend on one other task, which must succeed first, and may hold ordered
// sub-tasks, which run one after the other. The tree moves on by itself:
// every task observes the state of its dependency and of its sub-tasks, and
// every task that ends posts "TaskFinished". Main thread only.
//
// States and who moves them:
//   0 ready     -> 1 started    startTask (taskWillStart first)
//   1 started   -> 2 uploading  startSelf of a leaf, then main
//   1 or 2      -> 3 success    taskDidSuccess (observers, then "TaskFinished")
//   0,1,2,6     -> 4 failed     taskDisFailed (observers, then "TaskFinished")
//   any         -> 6 -> 4       taskDidCanceled: 6 is stored silently, the
//                               failure path then makes it 4
//   4 or 6      -> 0 -> 1       restart (the failed sub-task and dependency
//                               are set back too, so the tree resumes)
// Observers run inside the state setter, after the value is stored.
#include "dazarur_common/Classes/Model/V2/QZObject.h"
#include "dazarur_common/Classes/Services/Model/QZServiceActionSender.h"
#include "platform/core/NotificationCenter.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class QZUploadTask;

// A JSON user-info cannot hold objects, so an upload notification's object
// is this record: the objects its user information names, by their keys
// ("task"; "entity", "message" or "status"), and the object the
// notification is about where it has one (the pool, the message task).
// Plain values ("isSuccess", "errorMsg") are in the user info.
struct QZUploadNotice {
  std::shared_ptr<QZUploadTask> task;
  std::shared_ptr<QZObject> entity;
  platform::ObjectRef object;

  static std::shared_ptr<QZUploadNotice> of(const platform::Notification& notification) {
    return notification.object.as<QZUploadNotice>();
  }
  static void post(const std::string& name, std::shared_ptr<QZUploadNotice> notice,
                   const platform::Value& userInfo = nullptr);
};

class QZUploadTask : public QZServiceActionSender, public std::enable_shared_from_this<QZUploadTask> {
 public:
  using Ptr = std::shared_ptr<QZUploadTask>;
  using State = unsigned;
  static constexpr State kReady = 0, kStarted = 1, kUploading = 2, kSuccess = 3, kFailed = 4, kCanceled = 6;
  static constexpr const char* kTaskFinishedNotification = "TaskFinished";
  static constexpr const char* kTaskKey = "task";
  static constexpr const char* kEntityKey = "entity";

  static Ptr init() { return std::make_shared<QZUploadTask>(); }
  QZUploadTask() = default;
  ~QZUploadTask() override = default;
  QZUploadTask(const QZUploadTask&) = delete;
  QZUploadTask& operator=(const QZUploadTask&) = delete;

  State state() const { return state_; }
  // Stores the state, then tells the observers.
  void setState(State state);

  // The record the task sends; its id keys the pool.
  virtual std::shared_ptr<QZObject> entity() const { return entity_; }
  virtual void setEntity(const std::shared_ptr<QZObject>& entity) { entity_ = entity; }
  // The entity's id: a status's statusId, a message's messageId; nothing
  // for other records and for none.
  std::optional<std::string> entityId() const;

  const Ptr& dependency() const { return dependency_; }
  // Refuses (a programming error) one of the sub-tasks or the container;
  // ignores a two-task cycle and the current dependency.
  void setDependency(const Ptr& dependency);
  // Nothing until the first addSubTask.
  const std::optional<std::vector<Ptr>>& subTasks() const { return subTasks_; }
  void addSubTask(const Ptr& task);
  // The container this task was added to; not owned.
  Ptr superTask() const { return superTask_.lock(); }
  int currentSubTaskIndex() const { return currentSubTaskIndex_; }
  bool isDependencyTaskOver() const { return isDependencyTaskOver_; }

  bool isReady() const { return state_ == kReady; }
  bool isStarted() const { return state_ == kStarted; }
  bool isUploading() const { return state_ == kUploading; }
  bool isSuccess() const { return state_ == kSuccess; }
  bool isFailed() const { return state_ == kFailed; }
  bool isCanceled() const { return state_ == kCanceled; }
  // Success or failure: nothing moves it any more but restart.
  bool isEnded() const { return isSuccess() || isFailed(); }

  virtual void taskWillStart() {}
  virtual void startTask();
  void startSubTasks();
  void startSelf();
  // YES when the dependency was started and the task waits for it.
  bool startDependency();
  // Only a failed or cancelled task; the tree goes on where it stopped.
  virtual void restart();
  // The task's own work; every leaf class has one.
  virtual void main();
  virtual void taskDidSuccess();
  // Nothing for a task that already ended.
  virtual void taskDisFailed();
  // Used when the application goes to the background.
  void startCanceling();
  virtual void cancel() {}
  virtual void taskDidCanceled();
  virtual void dependencyDidFinished(const Ptr& dependency);
  virtual void dependencyDidFailed(const Ptr& dependency);

  // Called by the setter of an observed task.
  void observeStateOfTask(const Ptr& task);

 protected:
  // The cancelled path stores 6 without telling anyone.
  void setStateSilently(State state) { state_ = state; }
  // Posts "TaskFinished" {"task": this}.
  void postTaskFinished();
  // Sets the task and the failed part of its tree back to ready.
  void prepareRestart();

 private:
  void addStateObserver(const Ptr& observer);
  void removeStateObserver(const QZUploadTask* observer);

  State state_ = kReady;
  std::shared_ptr<QZObject> entity_;
  Ptr dependency_;
  std::optional<std::vector<Ptr>> subTasks_;
  std::weak_ptr<QZUploadTask> superTask_;
  int currentSubTaskIndex_ = 0;
  bool isDependencyTaskOver_ = false;
  // Containers and dependents; not owned (they own this task).
  std::vector<std::weak_ptr<QZUploadTask>> observers_;
};

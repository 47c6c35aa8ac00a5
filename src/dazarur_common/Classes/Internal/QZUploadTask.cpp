/*
 * Runs a tree of upload jobs by state changes alone. startTask marks a ready task started, runs
 * its dependency if it must wait for one, then starts the current sub-task or, in a leaf, main.
 * When that work ends, setState tells the observers, and observeStateOfTask in the waiting task
 * moves it on: to its own start, to the next sub-task, or to success or failure. These calls nest,
 * so a task can end, or lose its last owner, before the call that moved it returns; the local self
 * pointers keep it alive until then.
 */
#include "dazarur_common/Classes/Internal/QZUploadTask.h"

#include "dazarur_common/Classes/Model/V2/QZDMMessage.h"
#include "dazarur_common/Classes/Model/V2/QZStatus.h"
#include "platform/core/Log.h"

#include <algorithm>

namespace {
constexpr const char* kUploadTaskTag = "QZUploadTask";
}

void QZUploadNotice::post(const std::string& name, std::shared_ptr<QZUploadNotice> notice,
                          const platform::Value& userInfo) {
  platform::NotificationCenter::defaultCenter().postNotification(name, platform::ObjectRef(std::move(notice)),
                                                                 userInfo);
}

void QZUploadTask::setState(State state) {
  state_ = state;
  // A copy: an observer may end the tree and with it this list's owners.
  auto observers = observers_;
  // Observers get the task, not the value, and read whatever state it has when their turn comes.
  auto self = shared_from_this();
  for (const auto& weak : observers)
    if (auto observer = weak.lock()) observer->observeStateOfTask(self);
}

std::optional<std::string> QZUploadTask::entityId() const {
  auto e = entity();
  if (!e) return std::nullopt;
  if (auto status = std::dynamic_pointer_cast<QZStatus>(e)) return status->id_();
  if (auto message = std::dynamic_pointer_cast<QZDMMessage>(e)) return message->id_();
  return std::nullopt;
}

void QZUploadTask::addStateObserver(const Ptr& observer) { observers_.push_back(observer); }

void QZUploadTask::removeStateObserver(const QZUploadTask* observer) {
  // Entries whose observer has died are swept out along the way.
  std::erase_if(observers_, [observer](const std::weak_ptr<QZUploadTask>& w) {
    auto locked = w.lock();
    return !locked || locked.get() == observer;
  });
}

void QZUploadTask::setDependency(const Ptr& dependency) {
  if (dependency) {
    const bool isSub = subTasks_ && std::find(subTasks_->begin(), subTasks_->end(), dependency) != subTasks_->end();
    if (isSub || dependency == superTask())
      platform::log::fatal(kUploadTaskTag, "dependency can't be one of subTasks or superTask");
    if (dependency->dependency_.get() == this) return;
  }
  // Setting the same dependency again must not add a second observer entry, or each state change
  // would be delivered twice.
  if (dependency == dependency_) return;
  if (dependency_) dependency_->removeStateObserver(this);
  dependency_ = dependency;
  if (dependency_) dependency_->addStateObserver(shared_from_this());
}

void QZUploadTask::addSubTask(const Ptr& task) {
  if (!task) return;
  if (!subTasks_) subTasks_.emplace();
  subTasks_->push_back(task);
  task->addStateObserver(shared_from_this());
  task->superTask_ = weak_from_this();
}

// Called again on a started task after its dependency succeeds and after a sub-task succeeds with
// more to come. The ready check keeps taskWillStart and the move to started to one per start.
void QZUploadTask::startTask() {
  if (isReady()) {
    taskWillStart();
    setState(kStarted);
  }
  if (startDependency()) return;
  startSelf();
}

void QZUploadTask::startSubTasks() {
  if (!subTasks_ || currentSubTaskIndex_ < 0 || currentSubTaskIndex_ >= static_cast<int>(subTasks_->size())) return;
  auto task = (*subTasks_)[static_cast<size_t>(currentSubTaskIndex_)];
  task->startTask();
}

void QZUploadTask::startSelf() {
  if (subTasks_) {
    startSubTasks();
    return;
  }
  // A leaf already uploading or ended stops here, so a repeated startTask does not run main twice.
  if (!isStarted()) return;
  setState(kUploading);
  main();
}

bool QZUploadTask::startDependency() {
  if (!dependency_ || isDependencyTaskOver_) return false;
  // A dependency that succeeded before this task started reports nothing
  // more: the task goes on at once instead of waiting for ever.
  if (dependency_->isSuccess()) {
    isDependencyTaskOver_ = true;
    return false;
  }
  auto dependency = dependency_;
  dependency->startTask();
  // True even if the dependency finished inside startTask: its success has then already called
  // startTask on this task through dependencyDidFinished, and the outer call must stop.
  return true;
}

// currentSubTaskIndex_ is kept, so finished work is not repeated: if the second of three files
// failed, the index is 1, that file goes back to ready and startTask resumes with it. Only states
// are reset here; restart starts the tree once the failed parts are ready.
void QZUploadTask::prepareRestart() {
  setState(kReady);
  if (dependency_ && !isDependencyTaskOver_ && (dependency_->isFailed() || dependency_->isCanceled()))
    dependency_->prepareRestart();
  if (subTasks_ && currentSubTaskIndex_ >= 0 && currentSubTaskIndex_ < static_cast<int>(subTasks_->size())) {
    auto& current = (*subTasks_)[static_cast<size_t>(currentSubTaskIndex_)];
    if (current->isFailed() || current->isCanceled()) current->prepareRestart();
  }
}

void QZUploadTask::restart() {
  if (!isFailed() && !isCanceled()) return;
  auto self = shared_from_this();
  prepareRestart();
  startTask();
}

// Not pure virtual, because init creates plain tasks of this class; one with sub-tasks does not
// get here, as startSelf hands it to startSubTasks.
void QZUploadTask::main() { platform::log::fatal(kUploadTaskTag, "should overrided"); }

void QZUploadTask::postTaskFinished() {
  auto notice = std::make_shared<QZUploadNotice>();
  notice->task = shared_from_this();
  QZUploadNotice::post(kTaskFinishedNotification, notice);
}

void QZUploadTask::taskDidSuccess() {
  auto self = shared_from_this();
  // Observers run before the notification, so when the last sub-task succeeds, its container
  // succeeds and posts its own "TaskFinished" first.
  setState(kSuccess);
  postTaskFinished();
}

void QZUploadTask::taskDisFailed() {
  // Several sub-tasks may fail, as when all are cancelled, yet the container reports its failure
  // once.
  if (isFailed() || isSuccess()) return;
  auto self = shared_from_this();
  setState(kFailed);
  postTaskFinished();
}

void QZUploadTask::startCanceling() {
  auto self = shared_from_this();
  if (dependency_) dependency_->startCanceling();
  if (subTasks_) {
    auto subTasks = *subTasks_;
    for (const auto& task : subTasks) task->startCanceling();
    return;
  }
  // An ended leaf is left alone: failing a finished upload again would
  // report it twice and fail a container that may still succeed.
  if (isUploading() || isReady() || isStarted()) cancel();
}

void QZUploadTask::taskDidCanceled() {
  // A cancelled request's answer may come after the task ended: an ended
  // task ignores later failures.
  if (isEnded()) return;
  // isCanceled is true only until the base taskDisFailed stores 4, so an override of that method
  // can tell a cancel from a failure before it calls the base.
  setStateSilently(kCanceled);
  taskDisFailed();
}

void QZUploadTask::dependencyDidFinished(const Ptr&) {
  // Stays set across a restart, so a dependency that succeeded is not consulted again. A dependent
  // still at ready is started here too, when something else started its dependency.
  isDependencyTaskOver_ = true;
  startTask();
}

void QZUploadTask::dependencyDidFailed(const Ptr&) { taskDisFailed(); }

void QZUploadTask::observeStateOfTask(const Ptr& task) {
  if (!task) return;
  auto self = shared_from_this();
  if (task == dependency_) {
    if (task->isSuccess())
      dependencyDidFinished(task);
    else if (task->isFailed())
      dependencyDidFailed(task);
    return;
  }
  if (!subTasks_ || std::find(subTasks_->begin(), subTasks_->end(), task) == subTasks_->end()) return;
  if (task->isSuccess()) {
    // With three sub-tasks, success at index 2 gives 2 + 1 == 3 and ends the container; at index 0
    // or 1 the index moves up and startTask runs the next. The index does not check which sub-task
    // reported, so they must run one at a time.
    if (currentSubTaskIndex_ + 1 == static_cast<int>(subTasks_->size())) {
      taskDidSuccess();
    } else {
      ++currentSubTaskIndex_;
      startTask();
    }
  } else if (task->isFailed()) {
    taskDisFailed();
  }
}

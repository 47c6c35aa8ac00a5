/*
 * Runs tasks one after another on a serial queue and reports back on the main thread. addTask
 * drops a duplicate, queues the task or starts it; the worker calls optimize(), and
 * didFinishImageOptimizationTask then tells the delegate and picks the next task. The two lists
 * are made together and cleared together, and the queue goes with them. Each queue has its own
 * alive flag, shared with the work sent to it, so a shutdown also silences work that was already
 * queued.
 */
#include "media/QZImageOptimizer.h"

#include "platform/core/Dispatch.h"
#include "platform/core/Testing.h"

#include <algorithm>
#include <mutex>

namespace {

std::shared_ptr<QZImageOptimizer>& imageOptimizerSharedSlot() {
  static std::shared_ptr<QZImageOptimizer> shared;
  return shared;
}
std::mutex& sharedLock() {
  static std::mutex m;
  return m;
}

}  // namespace

std::shared_ptr<QZImageOptimizer> QZImageOptimizer::sharedImageOptimizer() {
  static std::once_flag registered;
  std::call_once(registered, [] {
    platform::testing::registerSingletonReset("QZImageOptimizer.shared", [] {
      std::lock_guard lock(sharedLock());
      // Clearing the tasks first turns off the alive flag, so work still queued for the old
      // instance is skipped even if someone else holds on to it.
      if (imageOptimizerSharedSlot()) imageOptimizerSharedSlot()->removeAllTasks();
      imageOptimizerSharedSlot().reset();
    });
  });
  std::lock_guard lock(sharedLock());
  if (!imageOptimizerSharedSlot()) imageOptimizerSharedSlot() = std::make_shared<QZImageOptimizer>();
  return imageOptimizerSharedSlot();
}

QZImageOptimizer::TaskPtr QZImageOptimizer::mappedImageOptimizationTaskFromDataSource(const TaskPtr& task,
                                                                                      const TaskList& list) {
  // Identity is checked over the whole list first, so a task that is itself listed is found
  // without working out any cache key.
  for (const auto& t : list)
    if (t == task) return t;
  const std::string& key = task->cacheKey();
  for (const auto& t : list)
    if (t->cacheKey() == key) return t;
  return nullptr;
}

bool QZImageOptimizer::isRunningTask(const TaskPtr& task) {
  return runningTasks_ && mappedImageOptimizationTaskFromDataSource(task, *runningTasks_) != nullptr;
}

bool QZImageOptimizer::isWaitingTask(const TaskPtr& task) {
  return waitingTasks_ && mappedImageOptimizationTaskFromDataSource(task, *waitingTasks_) != nullptr;
}

void QZImageOptimizer::addTask(const TaskPtr& task) {
  if (!task) return;
  const bool hadWaiting = waitingTasks_.has_value();
  const bool hadRunning = runningTasks_.has_value();
  if (!waitingTasks_) waitingTasks_.emplace();
  if (!runningTasks_) runningTasks_.emplace();
  auto drop = [&] {
    if (auto d = task->delegate()) d->willDropImageOptimizationTask(task);
  };
  if (hadRunning && isRunningTask(task)) return drop();
  if (hadWaiting && isWaitingTask(task)) {
    // The newcomer is dropped, but asking again moves the waiting task forward: its priority
    // becomes 5, ahead of the default 0.
    mappedImageOptimizationTaskFromDataSource(task, *waitingTasks_)->setPriority(5);
    return drop();
  }
  if (!runningTasks_->empty()) {
    waitingTasks_->push_back(task);
    return;
  }
  // Listed before it is started, because willStartImageOptimizationTask may call addTask again;
  // that call must find a running task and wait its turn.
  runningTasks_->push_back(task);
  addTaskIntoWorkingQueue(task);
}

QZImageOptimizer::TaskPtr QZImageOptimizer::optimalTaskFromWaitingList() const {
  if (!waitingTasks_ || waitingTasks_->empty()) return nullptr;
  TaskPtr best = waitingTasks_->front();
  // The strict comparison keeps the earliest of equals: with priorities 0, 5, 5 the second task is
  // chosen.
  for (const auto& t : *waitingTasks_)
    if (t->priority() > best->priority()) best = t;
  return best;
}

void QZImageOptimizer::addTaskIntoWorkingQueue(const TaskPtr& task) {
  if (auto d = task->delegate()) d->willStartImageOptimizationTask(task);
  if (!queue_) {
    queue_ = platform::dispatch::serialQueue("com.dazarur.imageOptimizer");
    queueAlive_ = std::make_shared<std::atomic<bool>>(true);
  }
  std::weak_ptr<QZImageOptimizer> weak = weak_from_this();
  // The work keeps this queue's own flag. A later queue gets a new one, so restarting cannot
  // revive old work.
  std::shared_ptr<std::atomic<bool>> alive = queueAlive_;
  queue_->async([weak, task, alive] {
    if (!*alive) return;
    QZImageOptimizationTask::Result result = task->optimize();
    // The completion block runs here on the worker thread, before the delegate hears of the result
    // on the main thread.
    if (task->completionBlock()) task->completionBlock()(task, result);
    platform::performOnMainThread(
        [weak, task, result, alive] {
          // Checked again because a shutdown may have come while optimize() was running; the
          // delegate is then not told.
          if (!*alive) return;
          if (auto self = weak.lock()) self->didFinishImageOptimizationTask(task, result);
        },
        false);
  });
}

void QZImageOptimizer::didFinishImageOptimizationTask(const TaskPtr& task,
                                                      const QZImageOptimizationTask::Result& result) {
  // The task is still listed as running during this call, so a task added by the delegate waits
  // and is considered by startNextTaskIfNeed below.
  if (auto d = task->delegate()) {
    QZImageOptimizationTaskDelegate::Info info;
    if (result.has_value()) info[QZImageOptimizationTaskDelegate::kImageKey] = result;
    d->imageOptimizationTaskDidFinishedOptimizedImageWithInfo(task, info);
  }
  // The list may be gone by now if the delegate called removeAllTasks.
  if (runningTasks_) std::erase(*runningTasks_, task);
  startNextTaskIfNeed();
}

void QZImageOptimizer::startNextTaskIfNeed() {
  if (TaskPtr next = optimalTaskFromWaitingList()) {
    std::erase(*waitingTasks_, next);
    // Needs no check: a waiting task implies that addTask has made both lists.
    runningTasks_->push_back(next);
    addTaskIntoWorkingQueue(next);
    return;
  }
  waitingTasks_.reset();
  runningTasks_.reset();
  disableWorkingQueue();
}

void QZImageOptimizer::disableWorkingQueue() {
  // Set before the pointer is dropped, since work already queued sees the change only through this
  // shared flag.
  if (queueAlive_) *queueAlive_ = false;
  queueAlive_.reset();
  queue_.reset();
}

void QZImageOptimizer::removeAllTasks() {
  waitingTasks_.reset();
  disableWorkingQueue();
  runningTasks_.reset();
}

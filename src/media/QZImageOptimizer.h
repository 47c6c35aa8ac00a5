#pragma once
// The process-wide scheduler that scales pictures and shrinks GIFs one at
// a time on a worker thread, dropping duplicates by cache key.
//
// Idle (no lists, no worker) until the first addTask; busy while a task
// runs or waits; idle again when the last task has finished. A task is
// waiting, running, finished (delegate told, out of the lists) or dropped
// (delegate told willDrop, never listed). Lists are touched on the main
// thread only.
#include "media/QZImageOptimizationTask.h"

#include <atomic>
#include <memory>
#include <optional>
#include <vector>

namespace platform::dispatch {
class Queue;
}

class QZImageOptimizer : public std::enable_shared_from_this<QZImageOptimizer> {
 public:
  using TaskPtr = std::shared_ptr<QZImageOptimizationTask>;
  using TaskList = std::vector<TaskPtr>;

  static std::shared_ptr<QZImageOptimizer> sharedImageOptimizer();

  void addTask(const TaskPtr& task);
  void removeAllTasks();
  bool hasWaitingTasks() const { return waitingTasks_ && !waitingTasks_->empty(); }
  bool hasRunningTasks() const { return runningTasks_ && !runningTasks_->empty(); }
  const std::optional<TaskList>& waitingTasks() const { return waitingTasks_; }
  const std::optional<TaskList>& runningTasks() const { return runningTasks_; }

  QZImageOptimizer() = default;

 private:
  bool isRunningTask(const TaskPtr& task);
  bool isWaitingTask(const TaskPtr& task);
  TaskPtr mappedImageOptimizationTaskFromDataSource(const TaskPtr& task, const TaskList& list);
  TaskPtr optimalTaskFromWaitingList() const;
  void startNextTaskIfNeed();
  void addTaskIntoWorkingQueue(const TaskPtr& task);
  void didFinishImageOptimizationTask(const TaskPtr& task, const QZImageOptimizationTask::Result& result);
  void disableWorkingQueue();

  std::optional<TaskList> waitingTasks_;
  std::optional<TaskList> runningTasks_;
  std::shared_ptr<platform::dispatch::Queue> queue_;
  // Work queued before a shutdown is skipped.
  std::shared_ptr<std::atomic<bool>> queueAlive_;
};

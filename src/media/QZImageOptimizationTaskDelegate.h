#pragma once
// Who hears of an optimisation task: dropped as a duplicate, about to
// start (optional), finished with the info {"image": result} (empty when
// there is no result). Main thread.
#include <any>
#include <map>
#include <memory>
#include <string>

class QZImageOptimizationTask;

class QZImageOptimizationTaskDelegate {
 public:
  using Info = std::map<std::string, std::any>;
  static constexpr const char* kImageKey = "image";

  virtual ~QZImageOptimizationTaskDelegate() = default;
  virtual void willDropImageOptimizationTask(const std::shared_ptr<QZImageOptimizationTask>& task) = 0;
  virtual void imageOptimizationTaskDidFinishedOptimizedImageWithInfo(const std::shared_ptr<QZImageOptimizationTask>& task,
                                                                      const Info& info) = 0;
  virtual void willStartImageOptimizationTask(const std::shared_ptr<QZImageOptimizationTask>&) {}
};

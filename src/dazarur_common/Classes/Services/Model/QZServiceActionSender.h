#pragma once
// Who starts service actions: the screens and managers. A transfer's byte
// progress reaches its sender.
#include <memory>

class QZRequestProgressMonitor;

class QZServiceActionSender {
 public:
  virtual ~QZServiceActionSender() = default;
  virtual void progress(const std::shared_ptr<QZRequestProgressMonitor>&) {}
};

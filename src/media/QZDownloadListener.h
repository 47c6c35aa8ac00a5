#pragma once
// Who hears of the download manager's work. Both calls are optional; every
// listener hears of every download and picks out its own records.
#include <memory>

class QZDownload;
class QZRequestProgressMonitor;

class QZDownloadListener {
 public:
  virtual ~QZDownloadListener() = default;
  // After every state change the manager makes.
  virtual void downloadStateDidChange(const std::shared_ptr<QZDownload>&) {}
  // The running transfer's progress; it names no record.
  virtual void downloadProgressDidChange(const std::shared_ptr<QZRequestProgressMonitor>&) {}
};

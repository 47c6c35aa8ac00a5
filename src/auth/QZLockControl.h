#pragma once
// Whether a gesture pattern is set (the user default "kIsSetDone").
#include <memory>

class QZLockControl {
 public:
  static constexpr const char* kIsSetDoneKey = "kIsSetDone";

  static std::shared_ptr<QZLockControl> shared();

  bool isSetDone() const;
  void setIsSetDone(bool done);
};

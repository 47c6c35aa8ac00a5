#pragma once
// GET requests, 5 at a time; a request whose fingerprint is already
// running is dropped; nothing ever waits here (the network queue holds the
// excess itself).
#include "dazarur_common/Classes/Internal/Http/QZRequestQueue.h"

class QZRequestReceiveQueue : public QZRequestQueue {
 public:
  static constexpr const char* kDuplicateReason = "There is exists same fingerpint in the runing requests list.";
  static std::shared_ptr<QZRequestReceiveQueue> init();

  int maxConcurrencyCount() const override { return 5; }
  void addRequestWrapper(const WrapperPtr& wrapper) override;

 protected:
  bool isValidRequestWrapper(const WrapperPtr& wrapper) override;
  WrapperPtr optimalRequestWrapperFromPendingList() override { return nullptr; }
};

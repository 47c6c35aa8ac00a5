#pragma once
// POST requests, 3 at a time; a request whose fingerprint is running waits
// instead of being dropped, and never runs beside one of its fingerprint
// while others can go first.
#include "dazarur_common/Classes/Internal/Http/QZRequestQueue.h"

class QZRequestSendQueue : public QZRequestQueue {
 public:
  static std::shared_ptr<QZRequestSendQueue> init();

  int maxConcurrencyCount() const override { return 3; }
  void addRequestWrapper(const WrapperPtr& wrapper) override;

 protected:
  WrapperPtr optimalRequestWrapperFromPendingList() override;
};

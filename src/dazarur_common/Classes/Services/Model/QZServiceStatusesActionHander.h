#pragma once
// The work-circle statuses under "/statuses/"; here the unread counters.
#include "dazarur_common/Classes/Services/Model/QZServiceActionHander.h"

class QZUser;

class QZServiceStatusesActionHander : public QZServiceActionHander {
 public:
  static const char* supportedServiceActionPath() { return "/statuses/"; }
  static std::shared_ptr<QZServiceStatusesActionHander> init();
  static constexpr const char* kUnreadSuffix = "statuses/v4/unread.json";
  void unread(const InvokerPtr& invoker);
};

/*
 * Declares a handler for user records, obtained from init() as a shared pointer and given its
 * requests as invokers through show().
 */
#pragma once
// Other users' records under "/users/".
#include "dazarur_common/Classes/Services/Model/QZServiceActionHander.h"

class QZUser;

class QZServiceUsersActionHander : public QZServiceActionHander {
 public:
  static const char* supportedServiceActionPath() { return "/users/"; }
  static std::shared_ptr<QZServiceUsersActionHander> init();
  static constexpr const char* kShowSuffix = "users/show.json";
  void show(const InvokerPtr& invoker);
};

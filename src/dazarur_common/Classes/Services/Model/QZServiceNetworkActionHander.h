/*
 * Declares the handler of the network services, which init builds and which names the path it
 * answers for.
 */
#pragma once
// The networks the user has joined, under "/network/".
#include "dazarur_common/Classes/Services/Model/QZServiceActionHander.h"

class QZUser;

class QZServiceNetworkActionHander : public QZServiceActionHander {
 public:
  static const char* supportedServiceActionPath() { return "/network/"; }
  static std::shared_ptr<QZServiceNetworkActionHander> init();
  // The "list" row of the action table spells out the same suffix.
  static constexpr const char* kListSuffix = "network/list.json";
  void list(const InvokerPtr& invoker);
};

#pragma once
// The client's own records on the server under "/client/": the push device token.
#include "dazarur_common/Classes/Services/Model/QZServiceActionHander.h"

class QZUser;

class QZServiceClientActionHander : public QZServiceActionHander {
 public:
  static const char* supportedServiceActionPath() { return "/client/"; }
  static std::shared_ptr<QZServiceClientActionHander> init();
  static constexpr const char* kStoreDeviceSuffix = "client/store_device.json";
  static constexpr const char* kRemoveDeviceSuffix = "client/remove_device.json";
  void storeDevice(const InvokerPtr& invoker);
  void removeDevice(const InvokerPtr& invoker);

 private:
  // Both are authorised POSTs whose results are always nothing.
  void post(const InvokerPtr& invoker, const char* suffix);
};

/*
 * Runs one parameter request at a time and puts its answer into the shared settings. A start
 * raises fetching_, stores the block and asks the client, which reports to
 * getParamsCallbackResult; the settings are written before the block is told, so a block that gets
 * YES can read the new values.
 */
#include "lorvist_common/net/QZParamFetchManager.h"

#include "lorvist_common/net/TesselClient.h"
#include "lorvist_common/tool/PUXSetting.h"
#include "lorvist_common/tool/ResettableShared.h"

namespace {
ResettableShared<QZParamFetchManager>& paramFetchManagerShared() {
  static ResettableShared<QZParamFetchManager> instance("QZParamFetchManager");
  return instance;
}
}  // namespace

std::shared_ptr<QZParamFetchManager> QZParamFetchManager::sharedParamFetchManager() {
  return paramFetchManagerShared().get([] { return std::make_shared<QZParamFetchManager>(); });
}

std::optional<platform::Value> QZParamFetchManager::paramsFromData(const platform::Value& data) {
  const platform::Value* params = data.is_object() ? platform::find(data, "params") : nullptr;
  if (!params || !params->is_object()) return std::nullopt;
  return *params;
}

std::shared_ptr<TesselClient> QZParamFetchManager::clientCloud() {
  // shared_from_this needs an object already owned by a shared_ptr, so a fetch cannot run on a
  // plain local instance.
  if (!clientCloud_)
    clientCloud_ = TesselClient::initWithTargetAction(
        shared_from_this(),
        puxAction(shared_from_this(), &QZParamFetchManager::getParamsCallbackResult, "getParamsCallback:result:"));
  return clientCloud_;
}

void QZParamFetchManager::startParamFetchCompletionBlock(std::function<void(bool)> block) {
  // The running fetch keeps its caller; this one is told at once, and no
  // second request competes with the first.
  if (fetching_) {
    if (block) block(false);
    return;
  }
  // Flag and block are set before the request, ready for its answer.
  fetching_ = true;
  completionBlock_ = std::move(block);
  clientCloud()->getAppParamsWithCust3gNo(PUXSetting::sharedSetting()->cust3gNo);
}

void QZParamFetchManager::getParamsCallbackResult(const std::shared_ptr<TesselClient>& client,
                                                  const PUXConnectResult& result) {
  // Lowered before the block runs, or a fetch started from the block would be refused.
  fetching_ = false;
  std::optional<platform::Value> params;
  if (client && !client->hasError() && result.envelope && result.envelope->success())
    params = paramsFromData(result.envelope->data());
  bool ok = params.has_value();
  // A failed fetch leaves the earlier parameters in place.
  if (ok) PUXSetting::sharedSetting()->setParams(*params);
  // A copy: the block may start the next fetch.
  auto block = completionBlock_;
  if (block) block(ok);
}

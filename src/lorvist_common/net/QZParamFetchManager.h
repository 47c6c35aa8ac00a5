#pragma once
// Fetches the company parameters from the cloud server into the settings.
// One fetch runs at a time: a start while one runs is answered NO at once
// and the running fetch answers its own caller.
#include "lorvist_common/net/PUXConnect.h"

#include <functional>
#include <memory>

class TesselClient;

class QZParamFetchManager : public std::enable_shared_from_this<QZParamFetchManager> {
 public:
  static std::shared_ptr<QZParamFetchManager> sharedParamFetchManager();

  void startParamFetchCompletionBlock(std::function<void(bool)> block);
  void getParamsCallbackResult(const std::shared_ptr<TesselClient>& client, const PUXConnectResult& result);

  // The parameter dictionary of an answer's data, or nothing when the data
  // is not a dictionary or its "params" is not one.
  static std::optional<platform::Value> paramsFromData(const platform::Value& data);

  // Made on first use.
  std::shared_ptr<TesselClient> clientCloud();
  void setClientCloud(std::shared_ptr<TesselClient> client) { clientCloud_ = std::move(client); }
  bool fetching() const { return fetching_; }
  void setFetching(bool fetching) { fetching_ = fetching; }
  const std::function<void(bool)>& completionBlock() const { return completionBlock_; }
  void setCompletionBlock(std::function<void(bool)> block) { completionBlock_ = std::move(block); }

 private:
  bool fetching_ = false;
  std::function<void(bool)> completionBlock_;
  std::shared_ptr<TesselClient> clientCloud_;
};

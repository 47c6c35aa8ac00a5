#pragma once
// Keeps the company logo current: asks the cloud server for a logo newer
// than the stored one and keeps it as "customerLogo_<company number>" in the
// documents folder, with the server's time of it in the settings.
#include "lorvist_common/net/PUXConnect.h"

#include <memory>
#include <optional>
#include <string>

class TesselClient;

class CustomerLogoDownloadService : public std::enable_shared_from_this<CustomerLogoDownloadService> {
 public:
  static constexpr const char* kLogoFilePrefix = "customerLogo";

  static std::shared_ptr<CustomerLogoDownloadService> init();

  void run();
  void customerLogoDownloadDidReceivedResult(const std::shared_ptr<TesselClient>& client, const PUXConnectResult& result);

  // "customerLogo_<number>", or nothing for a number that is not one safe file name part.
  static std::optional<std::string> logoFileName(const std::string& cust3gNo);
  const std::shared_ptr<TesselClient>& clientCloud() const { return clientCloud_; }

 private:
  std::shared_ptr<TesselClient> clientCloud_;
  // The company the latest request asked for: its answer is stored under it.
  std::string requestedCust3gNo_;
};

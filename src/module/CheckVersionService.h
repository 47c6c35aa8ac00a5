#pragma once
// Asks the cloud server for the newest client version and keeps its text
// when an update is offered that the user has not dismissed. Nothing is
// shown; a prompt built from it opens the update address and marks the
// version dismissed.
#include "lorvist_common/net/PUXConnect.h"
#include "platform/ui/AlertView.h"

#include <memory>
#include <string>

class TesselClient;

class CheckVersionService : public platform::ui::AlertViewDelegate,
                            public std::enable_shared_from_this<CheckVersionService> {
 public:
  static std::shared_ptr<CheckVersionService> init() { return std::make_shared<CheckVersionService>(); }

  void run();
  void checkVersionDidReceivedResult(const std::shared_ptr<TesselClient>& client, const PUXConnectResult& result);
  void alertViewClickedButtonAtIndex(platform::ui::AlertView& alert, int index) override;

  const std::shared_ptr<TesselClient>& clientCloud() const { return clientCloud_; }
  const std::string& updateURL() const { return updateURL_; }
  void setUpdateURL(std::string url) { updateURL_ = std::move(url); }
  const std::string& newversion() const { return newversion_; }

 private:
  std::shared_ptr<TesselClient> clientCloud_;
  std::string updateURL_;
  std::string newversion_;
};

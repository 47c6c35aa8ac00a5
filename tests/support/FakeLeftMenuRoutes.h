#pragma once
// The left menu's actions on the fake cloud host: the user's companies
// "openaccess/user/elist" (the data set's company, where the user has
// joined, and its "otherCompanies" [{"eid", "name", "wbNetworkId",
// "status"}], each with the user's record in it) and the application
// information "/3vav/appInfo.action" with the data set's
// "cloud"."downloadURL" when it has one.
#include "platform/core/Value.h"
#include "support/FakeCloudServer.h"

#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace platform::testing {

class FakeLeftMenuRoutes {
 public:
  static constexpr const char* kElistPath = "/openaccess/user/elist";
  static constexpr const char* kAppInfoPath = "/3vav/appInfo.action";

  // Registers the routes over the cloud fake's own; the object steers them.
  static std::shared_ptr<FakeLeftMenuRoutes> install(FakeCloudServer& cloud, const Value& dataSet);

  // The company list the data set gives the person with that token (null
  // when no person has it).
  static Value companiesOf(const Value& dataSet, const std::string& token);

  // A raw JSON body (status 200) answered for the company list in place of
  // the data set's; nothing answers from the data set again.
  void overrideElist(std::optional<std::string> body);

 private:
  std::mutex mutex_;
  std::optional<std::string> elistOverride_;
};

}  // namespace platform::testing

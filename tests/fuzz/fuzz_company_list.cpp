// The user's company list as the open-system server answers it
// ("openaccess/user/elist"): the envelope, then the companies the left menu
// keeps.
#include "FuzzSupport.h"
#include "lorvist_common/net/CompanyDataModel.h"
#include "lorvist_common/net/PUXConnect.h"
#include "lorvist_common/net/UserDataModel.h"
#include "module/QZLeftTeamMenuViewController.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::startPlatform();
  int code = 0;
  const auto body = platform::Data::fromString(std::string(fuzzsupport::text(data, size)));
  const auto result = PUXConnect::resultFromAnswer(200, std::string("application/json"), body, code);
  const auto kept = QZLeftTeamMenuViewController::companiesFromElistResult(result);
  if (!kept) return 0;
  for (const auto& company : *kept) {
    (void)company->eid();
    (void)company->name();
    (void)company->wbNetworkId();
    if (company->user()) (void)company->user()->status();
  }
  return 0;
}

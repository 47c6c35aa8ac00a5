// Feeds bytes to the readers of the cloud, open-system and document answers:
// the answer envelope, then its data as an instruction list, a company
// authentication, a user record, a logo and a parameter answer, and the
// text as a document list answer.
#include "lorvist_common/net/AuthDataModel.h"
#include "lorvist_common/net/CustomerLogoDownloadDataModel.h"
#include "lorvist_common/net/InstructionsDataModel.h"
#include "lorvist_common/net/JXCloudClient.h"
#include "lorvist_common/net/PUXConnect.h"
#include "lorvist_common/net/QZParamFetchManager.h"
#include "lorvist_common/net/UserDataModel.h"

#include <cstddef>
#include <cstdint>

namespace {
void readData(const platform::Value& data) {
  auto list = InstructionsDataModel::initWithDictionary(data);
  for (const auto& instruction : list->instructions()) (void)instruction->extra().size();
  AuthDataModel::initWithDictionary(data);
  UserDataModel::initWithDictionary(data);
  CustomerLogoDownloadDataModel::initWithDictionary(data);
  QZParamFetchManager::paramsFromData(data);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  platform::Data body(data, size);
  int code = 0;
  PUXConnectResult result = PUXConnect::resultFromAnswer(200, std::string("application/json"), body, code);
  if (result.envelope) readData(result.envelope->data());
  if (result.value) readData(*result.value);
  JXCloudClient::fileListUserInfoFromAnswer(std::string(reinterpret_cast<const char*>(data), size));
  return 0;
}

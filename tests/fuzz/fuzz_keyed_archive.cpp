// Keyed archives (settings, contacts, accounts) with any bytes, the IM
// record classes registered as in the application.
#include "FuzzSupport.h"
#include "lorvist_common/net/CompanyDataModel.h"
#include "lorvist_common/net/ContactDataModel.h"
#include "lorvist_common/net/ParttimejobDataModel.h"
#include "lorvist_common/net/PersonDataModel.h"
#include "lorvist_common/net/PubAccountDataModel.h"
#include "lorvist_common/net/PubAccountListDataModel.h"
#include "lorvist_common/net/UserDataModel.h"
#include "platform/core/KeyedArchive.h"

// Each class registers its decoder with its object file: these pull them in.
static const void* const kLinked[] = {
    reinterpret_cast<const void*>(&CompanyDataModel::initWithDictionary),
    reinterpret_cast<const void*>(&ContactDataModel::initWithDictionary),
    reinterpret_cast<const void*>(&ParttimejobDataModel::initWithDictionary),
    reinterpret_cast<const void*>(&PersonDataModel::initWithDictionary),
    reinterpret_cast<const void*>(&PubAccountDataModel::initWithDictionary),
    reinterpret_cast<const void*>(&PubAccountListDataModel::initWithDictionary),
    reinterpret_cast<const void*>(&UserDataModel::initWithDictionary),
};

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::startPlatform();
  (void)kLinked;
  platform::UnarchiveResult result = platform::KeyedArchiver::unarchiveObjectWithData(platform::Data(data, size));
  // Whatever came out archives again.
  if (result.value) (void)platform::KeyedArchiver::archivedDataWithRootValue(*result.value);
  if (result.object) (void)platform::KeyedArchiver::archivedDataWithRootObject(*result.object);
  return 0;
}

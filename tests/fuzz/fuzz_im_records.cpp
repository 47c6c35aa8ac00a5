// The IM records made from server answers, each from the same JSON value:
// any shape, any types, never a crash. Message parameters take every type.
#include "FuzzSupport.h"
#include "lorvist_common/net/AnnountDataModel.h"
#include "lorvist_common/net/AuthDataModel.h"
#include "lorvist_common/net/AuthTOSDataModel.h"
#include "lorvist_common/net/AuthVersionLowDataModel.h"
#include "lorvist_common/net/BaseAppDataModel.h"
#include "lorvist_common/net/CheckVersionDataModel.h"
#include "lorvist_common/net/CompanyDataModel.h"
#include "lorvist_common/net/ContactDataModel.h"
#include "lorvist_common/net/ContactLoginDataModel.h"
#include "lorvist_common/net/CustomerLogoDownloadDataModel.h"
#include "lorvist_common/net/CustomerPublicKeyDataModel.h"
#include "lorvist_common/net/CustomerSearchDataModel.h"
#include "lorvist_common/net/DemoAccountDataModel.h"
#include "lorvist_common/net/ExtraDataModel.h"
#include "lorvist_common/net/GroupDataModel.h"
#include "lorvist_common/net/GroupListDataModel.h"
#include "lorvist_common/net/JXOpenCompanyListDataModel.h"
#include "lorvist_common/net/JXOrgTreeDataModel.h"
#include "lorvist_common/net/JXmenuModel.h"
#include "lorvist_common/net/LoginDataModel.h"
#include "lorvist_common/net/MessageAttachDataModel.h"
#include "lorvist_common/net/MessageFileDataModel.h"
#include "lorvist_common/net/MessageNewsDataModel.h"
#include "lorvist_common/net/MessageShareNewsDataModel.h"
#include "lorvist_common/net/MessageShareTextOrImageDataModel.h"
#include "lorvist_common/net/NeedUpdateDataModel.h"
#include "lorvist_common/net/PUXBaseDataModel.h"
#include "lorvist_common/net/PUXResultDataModel.h"
#include "lorvist_common/net/ParttimejobDataModel.h"
#include "lorvist_common/net/PersonDataModel.h"
#include "lorvist_common/net/PersonSimpleDataModel.h"
#include "lorvist_common/net/PubAccountDataModel.h"
#include "lorvist_common/net/PubAccountList.h"
#include "lorvist_common/net/PubAccountListDataModel.h"
#include "lorvist_common/net/RecordDataModel.h"
#include "lorvist_common/net/RecordListDataModel.h"
#include "lorvist_common/net/SimplePersonListDataModel.h"
#include "lorvist_common/net/UserDataModel.h"

// Parses the input once and passes the value through every record reader in a row, without
// choosing one by the value's shape. A reader therefore meets objects meant for other records as
// well as arrays, strings and numbers, and has to cope with missing keys and wrong types. The
// records are dropped at once, so what is tested is that making and destroying them does not fail;
// their contents are not compared with anything. A crash in one reader ends the run before the
// later ones are reached.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Comes before any reader, and runs again for each input because the fuzzer calls this function
  // many times in one process.
  fuzzsupport::startPlatform();
  std::optional<platform::Value> value = fuzzsupport::json(data, size);
  // This tests whether parsing gave a value, not what the value is: a document that is only false
  // or 0 still goes on to the readers, while text that is not JSON ends here.
  if (!value) return 0;
  // A const reference into the optional above, which lives until the function returns. No reader
  // can change the value through it, so each one gets the input as parsed and the order of the
  // calls does not alter what a later reader sees.
  const platform::Value& v = *value;
  (void)AnnountDataModel::initWithDictionary(v);
  (void)AuthDataModel::initWithDictionary(v);
  (void)AuthTOSDataModel::initWithDictionary(v);
  (void)AuthVersionLowDataModel::initWithDictionary(v);
  (void)BaseAppDataModel::initWithDictionary(v);
  (void)CheckVersionDataModel::initWithDictionary(v);
  (void)CompanyDataModel::initWithDictionary(v);
  (void)ContactDataModel::initWithDictionary(v);
  (void)ContactLoginDataModel::initWithDictionary(v);
  (void)CustomerLogoDownloadDataModel::initWithDictionary(v);
  (void)CustomerPublicKeyDataModel::initWithDictionary(v);
  (void)CustomerSearchDataModel::initWithDictionary(v);
  (void)DemoAccountDataModel::initWithDictionary(v);
  (void)ExtraDataModel::initWithDictionary(v);
  (void)GroupDataModel::initWithDictionary(v);
  (void)GroupListDataModel::initWithDictionary(v);
  (void)JXOpenCompanyDataModel::initWithDictionary(v);
  (void)JXOpenCompanyListDataModel::initWithDictionary(v);
  (void)JXOrgChildrenDataModel::initWithDictionary(v);
  (void)JXOrgTreeDataModel::initWithDictionary(v);
  (void)JXMenuEachModel::initWithDictionary(v);
  (void)JXmenuModel::initWithDictionary(v);
  (void)LoginDataModel::initWithDictionary(v);
  (void)MessageAttachEachDataModel::initWithDictionary(v);
  (void)MessageAttachDataModel::initWithDictionary(v);
  (void)MessageFileDataModel::initWithDictionary(v);
  (void)MessageTypeNewsEventsModel::initWithDictionary(v);
  (void)MessageNewsEachDataModel::initWithDictionary(v);
  (void)MessageNewsDataModel::initWithDictionary(v);
  (void)MessageShareNewsDataModel::initWithDictionary(v);
  (void)MessageShareTextOrImageDataModel::initWithDictionary(v);
  (void)NeedUpdateDataModel::initWithDictionary(v);
  (void)PUXBaseDataModel::initWithDictionary(v);
  (void)PUXResultDataModel::initWithDictionary(v);
  (void)ParttimejobDataModel::initWithDictionary(v);
  (void)PersonDataModel::initWithDictionary(v);
  (void)PersonSimpleDataModel::initWithDictionary(v);
  (void)PubAccountDataModel::initWithDictionary(v);
  (void)PubAccount::initWithDictionary(v);
  (void)PubAccountList::initWithDictionary(v);
  (void)PubAccountListDataModel::initWithDictionary(v);
  (void)RecordDataModel::initWithDictionary(v);
  (void)RecordListDataModel::initWithDictionary(v);
  (void)SimplePersonListDataModel::initWithDictionary(v);
  (void)UserDataModel::initWithDictionary(v);
  // The message parameter reader also takes a type number, so the same value is read 13 times, for
  // 0 up to and including 12. A mismatch between type and value is intended here. A type above 12
  // is not exercised unless this bound is raised.
  for (int type = 0; type <= 12; ++type) (void)MessageParamDataModel::initWithDictionaryType(v, type);
  return 0;
}

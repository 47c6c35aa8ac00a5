#pragma once
// The public-account list of the sign-in, kept across launches in the user
// defaults under "jxconfig_pubaccount". Filled at the end of each sign-in,
// emptied at sign-out.
#include "lorvist_common/net/NeedUpdateDataModel.h"
#include "lorvist_common/net/PubAccountListDataModel.h"

#include <memory>

class ContactConfig {
 public:
  static constexpr const char* kPubAccountKey = "jxconfig_pubaccount";

  // Reads the stored list once per process.
  static std::shared_ptr<ContactConfig> sharedConfig();

  // Archives the list (no list removes the key) and flushes the defaults;
  // returns the flush result.
  bool saveConfig();
  void clearConfig();

  // Nothing fills it yet.
  std::shared_ptr<NeedUpdateDataModel> needUpdateDataModel;
  std::shared_ptr<PubAccountListDataModel> publicAccountList;
};

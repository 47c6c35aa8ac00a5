/*
 * Two plain records: a list with its own flag and total, and entries that each hold a flag, an
 * account id and an unread count. Total and counts are separate fields, so changing one does not
 * adjust the other.
 */
#pragma once
// The public-account part of the need-update answer, one entry per account.
#include "lorvist_common/net/PUXBaseDataModel.h"

class PubAccount : public PUXBaseDataModel {
 public:
  static std::shared_ptr<PubAccount> init();
  static std::shared_ptr<PubAccount> initWithDictionary(const platform::Value& dict);

  PUX_PROPERTY(bool, flag, setFlag) = false;
  PUX_PROPERTY(std::string, publicId, setPublicId);
  PUX_PROPERTY(int, unreadCount, setUnreadCount) = 0;
};

class PubAccountList : public PUXBaseDataModel {
 public:
  static std::shared_ptr<PubAccountList> init();
  static std::shared_ptr<PubAccountList> initWithDictionary(const platform::Value& dict);

  PUX_PROPERTY(bool, flag, setFlag) = false;
  PUX_PROPERTY(int, unreadTotal, setUnreadTotal) = 0;
  PUX_PROPERTY(std::vector<std::shared_ptr<PubAccount>>, list, setList);
};

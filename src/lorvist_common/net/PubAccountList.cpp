/*
 * Turns the need-update dictionary into a list record holding one record per account. Both
 * factories follow one pattern: defaults first, then the keys, with the plain defaults returned
 * for a non-dictionary.
 */
#include "lorvist_common/net/PubAccountList.h"

using namespace PUXRecordReading;

std::shared_ptr<PubAccount> PubAccount::init() { return std::make_shared<PubAccount>(); }

std::shared_ptr<PubAccount> PubAccount::initWithDictionary(const platform::Value& dict) {
  auto account = init();
  if (!dictionaryOf(dict)) return account;
  applyBool(dict, "flag", account->flag());
  applyText(dict, "publicId", account->publicId());
  applyInt(dict, "unreadCount", account->unreadCount());
  return account;
}

std::shared_ptr<PubAccountList> PubAccountList::init() { return std::make_shared<PubAccountList>(); }

std::shared_ptr<PubAccountList> PubAccountList::initWithDictionary(const platform::Value& dict) {
  auto list = init();
  if (!dictionaryOf(dict)) return list;
  applyBool(dict, "flag", list->flag());
  // The total is read from its own key, not summed from the entries' unreadCount.
  applyInt(dict, "unreadTotal", list->unreadTotal());
  if (auto accounts = recordsOf<PubAccount>(dict, "list")) list->setList(std::move(*accounts));
  return list;
}

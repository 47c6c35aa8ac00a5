// Feeds bytes to the readers of the public-account answers: the answer
// envelope, then its data as the fetched account details ("list"), as the
// directory's account list with its two segments, and as a manager's
// user-chat list.
#include "lorvist_common/net/GroupListDataModel.h"
#include "lorvist_common/net/PUXConnect.h"
#include "module/JXPublicListViewController.h"
#include "module/QZPubAcctFetchManager.h"

#include <cstddef>
#include <cstdint>

namespace {
void fuzzpublicaccountsReadData(const platform::Value& data) {
  for (const auto& p : QZPubAcctFetchManager::personsFromData(data)) (void)p->photoUrl().size();
  if (auto persons = JXPublicListViewController::personsFromData(data)) {
    auto split = JXPublicListViewController::splitPersons(*persons);
    (void)split.subscribed.size();
  }
  if (data.is_object()) {
    auto list = GroupListDataModel::initWithDictionary(data);
    for (const auto& g : list->list()) (void)g->participant().size();
  }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  platform::Data body(data, size);
  int code = 0;
  PUXConnectResult result = PUXConnect::resultFromAnswer(200, std::string("application/json"), body, code);
  if (result.envelope) fuzzpublicaccountsReadData(result.envelope->data());
  if (result.value) fuzzpublicaccountsReadData(*result.value);
  return 0;
}

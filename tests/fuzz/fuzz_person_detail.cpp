// A person answer as the IM server may send it: read into the detail screen,
// every row made and every copy value read; and each contact way's value
// handed to the mail and text addresses, which must parse back to it.
#include "FuzzImAnswer.h"
#include "FuzzSupport.h"
#include "contacts/JXPersonDetailViewController.h"
#include "lorvist_common/net/ContactClient.h"
#include "lorvist_common/net/PUXResultDataModel.h"
#include "platform/core/Text.h"
#include "platform/device/ComposerHandOff.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

// The recipient of "scheme:x?…" decoded, and the decoded body.
void fuzzPersonDetailCheckAddress(const std::string& url, size_t schemeLength, const std::string& recipient,
                                  const std::string& body) {
  const std::string rest = url.substr(schemeLength);
  const auto q = rest.find('?');
  const std::string to = rest.substr(0, q);
  if (to.find(',') != std::string::npos || to.find('?') != std::string::npos || to.find('&') != std::string::npos)
    std::abort();
  if (platform::text::percentDecode(to).value_or("<bad>") != recipient) std::abort();
  if (body.empty()) return;
  if (q == std::string::npos) std::abort();
  const std::string query = rest.substr(q + 1);
  const auto at = query.rfind("body=");
  if (at == std::string::npos || platform::text::percentDecode(query.substr(at + 5)).value_or("<bad>") != body) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::startPlatform();
  std::optional<platform::Value> value = fuzzsupport::json(data, size);
  if (!value) return 0;
  auto start = PersonSimpleDataModel::init();
  start->setPersonId(value->is_object() && value->contains("id") && (*value)["id"].is_string()
                         ? (*value)["id"].get<std::string>()
                         : std::string("p06"));
  auto detail = JXPersonDetailViewController::initWithSimplePersonWith(start, size % 3 == 0);
  (void)detail->view();
  auto client = ContactClient::initWithTargetAction(nullptr, {});
  PUXConnectResult result = fuzzsupport::imAnswer(*value);
  detail->personInfoDidReceivedResult(client, result);
  auto table = detail->tableView();
  for (int s = 0; s < detail->numberOfSectionsInTableView(*table); ++s)
    for (int r = 0; r < detail->tableViewNumberOfRowsInSection(*table, s) && r < 100; ++r) {
      (void)detail->tableViewCellForRowAtIndexPath(*table, {s, r});
      (void)detail->copyValueAtIndexPath({s, r});
      (void)detail->tableViewShouldShowMenuForRowAtIndexPath({s, r});
    }
  (void)detail->copyValueAtIndexPath({1, 1000});
  if (!detail->person()) return 0;
  // Valid UTF-8 only: the addresses escape bytes, the decoder wants text.
  for (const auto& way : detail->person()->contact()) {
    if (!way) continue;
    const std::string v = way->cvalue();
    if (v.empty() || !platform::text::percentDecode(platform::text::percentEncode(v, platform::text::kQueryValueAllowed)))
      continue;
    fuzzPersonDetailCheckAddress(platform::device::mailtoURL({v}, "", v), 7, v, v);
    fuzzPersonDetailCheckAddress(platform::device::smsURL({v}, v), 4, v, v);
  }
  return 0;
}

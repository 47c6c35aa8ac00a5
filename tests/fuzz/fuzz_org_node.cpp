// An organisation node as the IM server may answer it: read into the tree
// screen, every row made, the person actions tried with tags in and past
// the list, and the persons' ids given to the avatar strip. Any shape, any
// types: never a crash, and the rows always match the node.
#include "FuzzImAnswer.h"
#include "FuzzSupport.h"
#include "contacts/JXContactEmployeesView.h"
#include "contacts/JXOrganizationViewController.h"
#include "lorvist_common/net/ContactClient.h"
#include "lorvist_common/net/PUXResultDataModel.h"
#include "platform/ui/Button.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::startPlatform();
  std::optional<platform::Value> value = fuzzsupport::json(data, size);
  if (!value) return 0;
  auto tree = JXOrganizationViewController::initWithOrgId("");
  (void)tree->view();
  // Not sent: only its error state is read.
  auto client = ContactClient::initWithTargetAction(nullptr, {});
  PUXConnectResult result = fuzzsupport::imAnswer(*value);
  tree->orgTreeInfoDidReceivedResult(client, result);
  auto table = tree->childrenTableView();
  const int rows = tree->tableViewNumberOfRowsInSection(*table, 0);
  const auto& node = tree->orgTreeData();
  const size_t children = node && node->children() ? node->children()->size() : 0;
  if (rows != static_cast<int>(tree->dataArray().size() + children)) std::abort();
  for (int i = 0; i < rows && i < 200; ++i) (void)tree->tableViewCellForRowAtIndexPath(*table, {0, i});
  std::vector<std::string> ids;
  for (int tag : {-1, 0, 1, rows, rows + 1}) {
    auto sender = platform::ui::Button::buttonWithType(platform::ui::ButtonType::Custom);
    sender->setTag(tag);
    tree->tophoneviewcontroller(*sender);
  }
  for (const auto& p : tree->dataArray())
    if (ids.size() < 40) ids.push_back(p->personId());
  (void)tree->personIdsFilter(ids);
  auto strip = JXContactEmployeesView::initWithPersonIds(ids);
  if (strip->scrollView()->subviews().size() != ids.size()) std::abort();
  return 0;
}

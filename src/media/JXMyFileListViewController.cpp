/*
 * Fills the hooks of the inherited list: ask requests one page of the downloaded or favoured type,
 * and documentsFromResult turns the answer into file models.
 */
#include "media/JXMyFileListViewController.h"

#include "media/DocumentFileModel.h"

std::shared_ptr<JXMyFileListViewController> JXMyFileListViewController::initWithFromType(int fromType) {
  std::shared_ptr<JXMyFileListViewController> list(new JXMyFileListViewController());
  list->fromType_ = fromType;
  list->backFolderIDArr.push_back(kRoot);
  list->parentID = kRoot;
  return list;
}

// An empty array gives a page without files, while nullopt means there was no usable answer;
// callers can tell the two apart.
std::optional<JXFileListViewController::Page> JXMyFileListViewController::documentsFromResult(
    const std::shared_ptr<JXWbClient>& client, const PUXConnectResult& result) {
  if (!client || client->hasError() || !result.envelope || !result.envelope->success()) return std::nullopt;
  const platform::Value& data = result.envelope->data();
  if (!data.is_array()) return std::nullopt;
  Page page;
  for (const platform::Value& entry : data) page.files.push_back(DocumentFileModel::initWithDictionary(entry));
  return page;
}

void JXMyFileListViewController::ask(JXWbClient& client, int page, int size) {
  // Type 1 asks for "stow"; every other value asks for "download".
  client.getFileListAtIndexPageSizeTypeNetworkId(page, size, std::string(fromType_ == 1 ? "stow" : "download"),
                                                 currentNetworkId());
}

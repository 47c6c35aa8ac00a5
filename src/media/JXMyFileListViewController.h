#pragma once
// One paged list of the user's documents: those downloaded (type 0) or
// favoured (type 1). It is the document box list without folders: the same
// rows, paging, modes and picks for the my-files screen.
#include "media/JXFileListViewController.h"

class JXMyFileListViewController : public JXFileListViewController {
 public:
  static constexpr const char* kDownloadedTitle = "我下载的";
  static constexpr const char* kStowedTitle = "我收藏的";
  static constexpr const char* kDownloadedEmpty = "移动端、网页端下载的文件都记录\n在这里了";
  static constexpr const char* kStowedEmpty = "会话中长按文件或文档详情页点星号\n可收藏文件";

  static std::shared_ptr<JXMyFileListViewController> initWithFromType(int fromType);
  int fromType() const { return fromType_; }
  // Nothing unless the envelope says success and its "data" is an array.
  static std::optional<Page> documentsFromResult(const std::shared_ptr<JXWbClient>& client, const PUXConnectResult& result);

 protected:
  JXMyFileListViewController() = default;
  std::string listTitle() const override { return fromType_ == 1 ? kStowedTitle : kDownloadedTitle; }
  std::string emptyText() const override { return fromType_ == 1 ? kStowedEmpty : kDownloadedEmpty; }
  const char* fileCellIdentifier() const override { return "recentlyCell"; }
  std::string refreshDateName() const override { return "JXMyFileListViewController"; }
  void ask(JXWbClient& client, int page, int size) override;
  std::optional<Page> readPage(const std::shared_ptr<JXWbClient>& client, const PUXConnectResult& result) override {
    return documentsFromResult(client, result);
  }

 private:
  int fromType_ = 0;
};

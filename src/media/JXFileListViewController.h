#pragma once
// One folder of the document service: its sub-folders, then its documents,
// 20 a page, with refresh and load-more. A folder walks in within the
// screen, back walks up and finally leaves. In preview mode a document opens
// its detail; in send mode it is picked for the delegate.
//
// Place in the tree: folderID and parentID, with one entry per level on
// backTitleArr and backFolderIDArr; walking in pushes one on each, walking
// up pops one from each, and parentID "root" (or an empty stack) leaves.
#include "dazarur_common/Classes/Views/QZRefreshTableView.h"
#include "lorvist_common/net/JXWbClient.h"
#include "media/JXMyFilesViewController.h"
#include "platform/ui/Button.h"
#include "platform/ui/ProgressHud.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class DocumentFileModel;
class FoldModel;

class JXFileListViewController : public platform::ui::ViewController,
                                 public QZRefreshTableViewDataSource,
                                 public QZRefreshTableViewDelegate {
 public:
  using Folds = std::vector<std::shared_ptr<FoldModel>>;
  using Files = std::vector<std::shared_ptr<DocumentFileModel>>;

  static constexpr const char* kTitle = "我上传的";
  static constexpr const char* kRoot = "root";
  static constexpr const char* kToSendMode = "发送模式";
  static constexpr const char* kToPreviewMode = "预览模式";
  static constexpr const char* kWaiting = "请稍候…";
  static constexpr const char* kEmptyText = "在网页端会话、应用中上传的文件都会\n显示在这里哦";
  static constexpr const char* kRefreshDateKey = "dazarur_refresh_date";
  static constexpr int kPageSize = 20;

  static std::shared_ptr<JXFileListViewController> initWithFolderId(const std::optional<std::string>& folderId);

  // A list answer's folders ("docBoxs") and documents ("docInfos"); nothing
  // unless the envelope says success and its "data" is a dictionary.
  struct Page {
    Folds folds;
    Files files;
  };
  // The last refresh time kept for a screen under kRefreshDateKey (nothing
  // the first time); now is kept in its place.
  static std::optional<platform::Date> takeRefreshDate(const std::string& screenName);
  static std::optional<Page> pageFromResult(const std::shared_ptr<JXWbClient>& client, const PUXConnectResult& result);

  std::shared_ptr<JXMyFilesViewControllerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<JXMyFilesViewControllerDelegate> d) { delegate_ = std::move(d); }
  const std::string& folderID() const { return folderID_; }
  std::string parentID;
  std::vector<std::string> backTitleArr, backFolderIDArr;
  const Folds& foldList() const { return foldList_; }
  const Files& fileList() const { return fileList_; }
  int pageIndex() const { return pageIndex_; }
  const std::string& titleText() const { return titleText_; }
  const std::shared_ptr<QZRefreshTableView>& tableView() const { return tableView_; }
  const std::shared_ptr<platform::ui::Button>& rightButton() const { return rightButton_; }
  std::shared_ptr<platform::ui::View> backgroundView() const { return backgroundView_; }

  bool isPreviewed();
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void getFiles();
  void getMoreFiles();
  void getFilesDidReceivedResult(const std::shared_ptr<JXWbClient>& client, const PUXConnectResult& result);
  void getMoreFilesDidReceivedResult(const std::shared_ptr<JXWbClient>& client, const PUXConnectResult& result);
  void back();
  void previewBtnClick();
  void setBackgroud(bool show);

  int numberOfSectionsInTableView(platform::ui::TableView&) override { return 1; }
  int tableViewNumberOfRowsInSection(platform::ui::TableView&, int) override {
    return static_cast<int>(foldList_.size() + fileList_.size());
  }
  std::shared_ptr<platform::ui::TableViewCell> tableViewCellForRowAtIndexPath(
      platform::ui::TableView& table, const platform::ui::IndexPath& path) override;
  void tableViewDidSelectRowAtIndexPath(platform::ui::TableView& table, const platform::ui::IndexPath& path) override;
  bool qzRefresheTableViewReload(QZRefreshTableView&) override;
  void qzRefresheTableViewLoadMore(QZRefreshTableView&) override;
  std::optional<std::optional<platform::Date>> qzRefresheTableViewLastUpdatedDate(QZRefreshTableView&) override;
  void scrollViewDidScroll(platform::ui::ScrollView& scrollView) override;
  void scrollViewDidEndDraggingWillDecelerate(platform::ui::ScrollView& scrollView, bool decelerate) override;

 protected:
  JXFileListViewController() = default;
  // What a list of another kind of the same service changes.
  virtual std::string listTitle() const { return kTitle; }
  virtual std::string emptyText() const { return kEmptyText; }
  virtual const char* fileCellIdentifier() const { return "FileCellIdentifier"; }
  virtual std::string refreshDateName() const { return "JXFileListViewController"; }
  virtual void ask(JXWbClient& client, int page, int size);
  virtual std::optional<Page> readPage(const std::shared_ptr<JXWbClient>& client, const PUXConnectResult& result);
  static std::optional<std::string> currentNetworkId();

 private:
  void request(int page, int size, bool more);
  void showHud();
  void hideHud();

  std::weak_ptr<JXMyFilesViewControllerDelegate> delegate_;
  std::string folderID_;
  Folds foldList_;
  Files fileList_;
  int pageIndex_ = 1;
  bool isPreviewed_ = true;
  std::string titleText_;
  std::shared_ptr<QZRefreshTableView> tableView_;
  std::shared_ptr<platform::ui::Button> rightButton_, backButton_;
  std::shared_ptr<platform::ui::ProgressHud> hud_;
  std::shared_ptr<JXWbClient> wbClient_;
  std::shared_ptr<platform::ui::View> backgroundView_;
};

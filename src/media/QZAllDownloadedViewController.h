#pragma once
// Every document downloaded on the device. A row opens an inline menu under
// itself ("查看", "删除"); the menu stays under the same document when the
// list is rebuilt on return.
//
// The menu is closed (insertRow none, nothing selected) or open directly
// under the selected record (insertRow = its row + 1, where the list holds
// a placeholder). rowSelectedAtIndex moves between the two; a deletion and
// a rebuild without the record close it.
#include "media/QZAttachmentMenuCell.h"
#include "platform/device/DocumentInteraction.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class QZDownload;

class QZAllDownloadedViewController : public platform::ui::ViewController,
                                      public platform::ui::TableViewDataSource,
                                      public platform::ui::TableViewDelegate,
                                      public platform::ui::AlertViewDelegate,
                                      public QZAttachmentMenuCellDelegate {
 public:
  // nullptr stands for the menu row.
  using Items = std::vector<std::shared_ptr<QZDownload>>;

  static constexpr const char* kTitleKey = "NAV_TITLE_DOWNLOADED";
  static constexpr const char* kEmptyTextKey = "NO_DOWNLOADED_DOCUMENT";
  static constexpr const char* kDeleteWarningKey = "DELETE_DOC_WARNING";
  static constexpr const char* kEmptyImage = "blank_placeholder_v2.png";
  static constexpr const char* kCellIdentifier = "Cell";

  static std::shared_ptr<QZAllDownloadedViewController> init();

  const Items& dataSource() const { return dataSource_; }
  std::optional<int> insertRow() const { return insertRow_; }
  const std::optional<std::string>& selectedDownloadId() const { return selectedDownloadId_; }
  const std::shared_ptr<platform::ui::TableView>& tableView() const { return tableView_; }
  const std::shared_ptr<QZAttachmentMenuCell>& menuCell() const { return menuCell_; }
  // The empty-list label, while the list is empty.
  std::shared_ptr<platform::ui::Label> emptyLabel() const { return emptyLabel_; }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void getDataSource();
  void rowSelectedAtIndex(int row);
  std::shared_ptr<QZDownload> selectedDownload() const;
  std::shared_ptr<QZAttachmentMenuCell> menuView();
  static void arrowTransformAngle(const std::shared_ptr<platform::ui::View>& arrow, double angle);
  void openDocumentWithDownload(const std::shared_ptr<QZDownload>& download);
  void deleteDownload(const std::shared_ptr<QZDownload>& download);
  void setBackgroud();
  void setUpNavBarItem() {}

  int numberOfSectionsInTableView(platform::ui::TableView&) override { return 1; }
  int tableViewNumberOfRowsInSection(platform::ui::TableView&, int) override {
    return static_cast<int>(dataSource_.size());
  }
  std::shared_ptr<platform::ui::TableViewCell> tableViewCellForRowAtIndexPath(
      platform::ui::TableView& table, const platform::ui::IndexPath& path) override;
  std::optional<double> tableViewHeightForRowAtIndexPath(platform::ui::TableView&, const platform::ui::IndexPath&) override {
    return 60;
  }
  void tableViewDidSelectRowAtIndexPath(platform::ui::TableView& table, const platform::ui::IndexPath& path) override;

  void viewButtonClickedInAttachmentMenuCell(QZAttachmentMenuCell&) override;
  void deleteButtonClickedInAttachmentMenuCell(QZAttachmentMenuCell&) override;
  void alertViewClickedButtonAtIndex(platform::ui::AlertView& alert, int index) override;

 protected:
  QZAllDownloadedViewController() = default;

 private:
  void configTableView();
  void clearBackground();
  std::shared_ptr<platform::ui::View> arrowOfRow(int row);

  Items dataSource_;
  std::optional<int> insertRow_;
  std::shared_ptr<QZAttachmentMenuCell> menuCell_;
  std::shared_ptr<platform::device::DocumentInteraction> docInteractionController_;
  std::optional<std::string> selectedDownloadId_;
  std::shared_ptr<platform::ui::TableView> tableView_;
  std::shared_ptr<platform::ui::Label> emptyLabel_;
};

/*
 * Declares a one-section table screen whose rows mirror the `dataSource_` vector. The source is
 * fixed at creation, while the rows are fetched again whenever the screen appears.
 */
#pragma once
// The attachments of one status or direct message as download rows; a row
// opens its download and preview, the bar button the downloaded documents.
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <vector>

// Forward declarations are enough, since the header only holds shared pointers to these types.
class QZDownload;
class QZObject;

class QZAttachmentViewController : public platform::ui::ViewController,
                                   public platform::ui::TableViewDataSource,
                                   public platform::ui::TableViewDelegate {
 public:
  using Downloads = std::vector<std::shared_ptr<QZDownload>>;

  static constexpr const char* kTitle = "附件";
  // This and the next constant are lookup keys for the main bundle's localized strings, unlike
  // `kTitle`, which is shown as it stands.
  static constexpr const char* kStatusTitleKey = "NAV_TITLE_DM_STATUS";
  static constexpr const char* kMessageTitleKey = "NAV_TITLE_DM_DOC";
  // Dequeuing and creating use the same identifier; if they differed, no cell would be found for
  // reuse.
  static constexpr const char* kCellIdentifier = "Cell";

  // A status (`QZStatus`) or a direct message (`QZDMMessage`).
  static std::shared_ptr<QZAttachmentViewController> initWithSource(std::shared_ptr<QZObject> source);

  const std::shared_ptr<QZObject>& attachmentSourceObj() const { return attachmentSourceObj_; }
  // A reference to a vector that is replaced whole when downloads arrive, so do not keep iterators
  // into it.
  const Downloads& dataSource() const { return dataSource_; }
  // Null until `viewDidLoad` has built the table.
  const std::shared_ptr<platform::ui::TableView>& tableView() const { return tableView_; }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void buildDataSourceWithAttachmentSource();
  void allDownloadedDocuments();
  void executeWithDownload(const std::shared_ptr<QZDownload>& download);
  void back();

  int numberOfSectionsInTableView(platform::ui::TableView&) override { return 1; }
  int tableViewNumberOfRowsInSection(platform::ui::TableView&, int) override {
    return static_cast<int>(dataSource_.size());
  }
  std::shared_ptr<platform::ui::TableViewCell> tableViewCellForRowAtIndexPath(
      platform::ui::TableView& table, const platform::ui::IndexPath& path) override;
  void tableViewWillDisplayCellForRowAtIndexPath(platform::ui::TableView& table, platform::ui::TableViewCell& cell,
                                                 const platform::ui::IndexPath& path) override;
  void tableViewDidSelectRowAtIndexPath(platform::ui::TableView& table, const platform::ui::IndexPath& path) override;

 protected:
  // Protected so that outside code goes through `initWithSource`, which sets the source.
  QZAttachmentViewController() = default;

 private:
  void configTableView();

  // The index here is the row number in the single section.
  Downloads dataSource_;
  std::shared_ptr<QZObject> attachmentSourceObj_;
  std::shared_ptr<platform::ui::TableView> tableView_;
};

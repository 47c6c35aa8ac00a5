/*
 * Declares a table screen that is its own data source and delegate and keeps the choice as an
 * index path, not as a company. Use it in this order: init(), setDataModel and setDelegate, then
 * show it. The small answers that never vary are inline here, while those that depend on the lists
 * are in the .cpp.
 */
#pragma once
// The company chooser "选择工作圈": the companies the user can enter now
// (one of them chosen, the first at the start) and, when there are any,
// those still waiting for an administrator (listed only). "完成" hands the
// choice to the delegate; the delegate closes the screen.
#include "auth/JXCompanyDelegate.h"
#include "lorvist_common/net/JXOpenCompanyListDataModel.h"
#include "platform/ui/Button.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <optional>

class QZCompanyChoseViewController : public platform::ui::ViewController,
                                     public platform::ui::TableViewDataSource,
                                     public platform::ui::TableViewDelegate {
 public:
  static constexpr const char* kTitle = "选择工作圈";
  static constexpr const char* kDoneTitle = "完成";
  static constexpr const char* kChooseCompany = "请选择工作圈";
  static constexpr const char* kEnterHeader = "    你马上可以登录的工作圈";
  static constexpr const char* kWaitingHeader = "    等待管理员审核后才能加入的工作圈";
  static constexpr const char* kCellIdentifier = "CellIdentifier";
  static constexpr double kRowHeight = 60;
  static constexpr double kHeaderHeight = 26;

  static std::shared_ptr<QZCompanyChoseViewController> init();

  const std::shared_ptr<JXOpenCompanyListDataModel>& dataModel() const { return dataModel_; }
  // Only stores the model: it neither reloads the table nor updates the choice. Set it before the
  // view loads, as the first company is preselected at that point.
  void setDataModel(std::shared_ptr<JXOpenCompanyListDataModel> m) { dataModel_ = std::move(m); }
  std::shared_ptr<JXCompanyDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<JXCompanyDelegate> d) { delegate_ = std::move(d); }
  const std::optional<platform::ui::IndexPath>& selectedIndexPath() const { return selectedIndexPath_; }
  const std::shared_ptr<platform::ui::TableView>& tableView() const { return tableView_; }
  const std::shared_ptr<platform::ui::Button>& doneButton() const { return doneButton_; }

  void loadView() override;
  void viewDidLoad() override;
  void done();

  // There are always two sections, even with nobody waiting. The second then has no rows and a
  // header height of 0, so it can't be seen.
  int numberOfSectionsInTableView(platform::ui::TableView&) override { return 2; }
  int tableViewNumberOfRowsInSection(platform::ui::TableView&, int section) override;
  std::shared_ptr<platform::ui::TableViewCell> tableViewCellForRowAtIndexPath(
      platform::ui::TableView& table, const platform::ui::IndexPath& indexPath) override;
  std::optional<double> tableViewHeightForRowAtIndexPath(platform::ui::TableView&, const platform::ui::IndexPath&) override {
    return kRowHeight;
  }
  std::optional<double> tableViewHeightForHeaderInSection(platform::ui::TableView&, int) override;
  std::shared_ptr<platform::ui::View> tableViewViewForHeaderInSection(platform::ui::TableView&, int section) override;
  bool tableViewShouldHighlightRowAtIndexPath(platform::ui::TableView&, const platform::ui::IndexPath& p) override {
    // Waiting rows don't light up when touched. The selection handler tests the section again, so
    // the two conditions should change together.
    return p.section == 0;
  }
  void tableViewDidSelectRowAtIndexPath(platform::ui::TableView& table, const platform::ui::IndexPath& indexPath) override;

 protected:
  QZCompanyChoseViewController() = default;

 private:
  std::shared_ptr<QZCompanyChoseViewController> self();
  size_t countIn(int section) const;
  // Decides whether the headers are shown at all; it looks only at the second list.
  bool hasWaitingList() const { return countIn(1) > 0; }

  std::shared_ptr<JXOpenCompanyListDataModel> dataModel_;
  // Weak, so the chooser does not keep alive the object that will close it.
  std::weak_ptr<JXCompanyDelegate> delegate_;
  std::shared_ptr<platform::ui::TableView> tableView_;
  // Empty means nothing is chosen. It holds a position, so after a change of model the same value
  // points to whatever company is now in that row.
  std::optional<platform::ui::IndexPath> selectedIndexPath_;
  std::shared_ptr<platform::ui::View> bottomView_;
  std::shared_ptr<platform::ui::Button> doneButton_;
};

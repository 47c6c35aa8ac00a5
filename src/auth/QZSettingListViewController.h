/*
 * Declares a controller that is its own table's data source and delegate and also the mail
 * binding's delegate. The table's size is fixed by the row enumeration, and selecting a row leads
 * to openRow, which can also be called directly.
 */
#pragma once
// The settings list the left menu's "设置" opens: the profile editor
// (modal), the mail binding, the gesture lock set-up (modal) and "关于",
// drawn as one inset card of settings rows.
#include "auth/QZBindEmailViewControllerDelegate.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>
#include <vector>

class QZSettingListViewController : public platform::ui::ViewController,
                                    public platform::ui::TableViewDataSource,
                                    public platform::ui::TableViewDelegate,
                                    public QZBindEmailViewControllerDelegate {
 public:
  static constexpr const char* kTitle = "设置";
  static constexpr const char* kMailRowTitle = "绑定邮箱";
  static constexpr const char* kGestureRowTitle = "手势密码";
  static constexpr const char* kAboutRowTitle = "关于";
  static constexpr const char* kCellIdentifier = "SettingCell";
  // The values are the table's row indices, so they must run from 0 without gaps, with kRowCount
  // last. A new row also needs a case in titleOfRow and in openRow.
  enum Row : int { kEditorRow = 0, kMailRow = 1, kGestureRow = 2, kAboutRow = 3, kRowCount = 4 };

  static std::shared_ptr<QZSettingListViewController> init();
  static std::string titleOfRow(int row);
  const std::shared_ptr<platform::ui::TableView>& tableView() const { return tableView_; }
  void openRow(int row);

  void viewDidLoad() override;
  // The section is ignored, as the list has just one group of rows.
  int tableViewNumberOfRowsInSection(platform::ui::TableView&, int) override { return kRowCount; }
  std::shared_ptr<platform::ui::TableViewCell> tableViewCellForRowAtIndexPath(platform::ui::TableView& table,
                                                                             const platform::ui::IndexPath& path) override;
  // Four rows of 48 make 192 points, or 204 with the 12-point header.
  std::optional<double> tableViewHeightForRowAtIndexPath(platform::ui::TableView&, const platform::ui::IndexPath&) override {
    return 48;
  }
  void tableViewDidSelectRowAtIndexPath(platform::ui::TableView& table, const platform::ui::IndexPath& path) override;
  void finishBindEmail() override;

 protected:
  QZSettingListViewController() = default;

 private:
  // Needs the object to be owned by a shared_ptr already, which init ensures.
  std::shared_ptr<QZSettingListViewController> self() {
    return std::static_pointer_cast<QZSettingListViewController>(sharedController());
  }
  std::shared_ptr<platform::ui::TableView> tableView_;
};

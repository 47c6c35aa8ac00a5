/*
 * Declares a screen that is its own table's data source and delegate, the delegate of an alert and
 * that of the animated guide it opens. Its owner feeds it the outcome of a version check through
 * two setters, and the table and alert callbacks read those values later. Instances come from
 * init(), as the constructor is protected.
 */
#pragma once
// "关于": the product's logo, name and motto, its version, a replay of the
// animated guide ("新版介绍"), the check for a newer client, and the link to
// the terms of use.
#include "auth/QZAnimateGuidViewController.h"
#include "dazarur_common/Classes/Model/V2/QZAppVersionUpdates.h"
#include "dazarur_common/Classes/Views/QZUnderLineButton.h"
#include "platform/core/Value.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <optional>

class QZAboutViewController : public platform::ui::ViewController,
                              public platform::ui::TableViewDataSource,
                              public platform::ui::TableViewDelegate,
                              public platform::ui::AlertViewDelegate,
                              public QZAnimateGuidViewDelegate {
 public:
  static constexpr const char* kTitle = "关于";
  static constexpr const char* kProductName = "iBrenx";
  static constexpr const char* kMotto = "开启新的工作方式";
  static constexpr const char* kIntroRowTitle = "新版介绍";
  static constexpr const char* kTermsFormat = "%@使用协议";
  static constexpr const char* kCellIdentifier = "Cell";
  // Marks the badge view inside a cell. The cell code uses it to find the badge, to spare it while
  // removing lines and to avoid adding a second one, so no other view in a cell may carry this
  // number.
  static constexpr int kBadgeTag = 100;
  // One point less than three rows of 44: 3 * 44 - 1 = 131. A change in the number of rows needs a
  // new value, as the table does not scroll.
  static constexpr double kTableHeight = 131;

  static std::shared_ptr<QZAboutViewController> init();
  ~QZAboutViewController() override;

  const std::shared_ptr<platform::ui::TableView>& tableView() const { return tableView_; }
  const std::shared_ptr<QZUnderLineButton>& agreementButton() const { return agreementButton_; }
  bool hasNewVersion() const { return hasNewVersion_; }
  // Only stores the flag and does not reload the table. The value counts when the table next asks
  // for row 2, so set it before the table is shown or reload afterwards.
  void setHasNewVersion(bool has) { hasNewVersion_ = has; }
  const std::shared_ptr<QZAppVersionUpdates>& versionUpdates() const { return versionUpdates_; }
  // May be null, in which case a tap on an alert button opens nothing.
  void setVersionUpdates(std::shared_ptr<QZAppVersionUpdates> updates) { versionUpdates_ = std::move(updates); }
  const std::optional<platform::Value>& updateResult() const { return updateResult_; }

  static bool isEnableWIFI();
  static bool isEnable3G();

  void loadView() override;
  void viewDidLoad() override;

  int numberOfSectionsInTableView(platform::ui::TableView&) override { return 1; }
  // The switch in the cell method and the row tests in the selection method rely on this count:
  // there the last row is whatever comes after 0 and 1.
  int tableViewNumberOfRowsInSection(platform::ui::TableView&, int) override { return 3; }
  std::shared_ptr<platform::ui::TableViewCell> tableViewCellForRowAtIndexPath(platform::ui::TableView& table,
                                                                              const platform::ui::IndexPath& path) override;
  void tableViewWillDisplayCellForRowAtIndexPath(platform::ui::TableView& table, platform::ui::TableViewCell& cell,
                                                 const platform::ui::IndexPath& path) override;
  void tableViewDidSelectRowAtIndexPath(platform::ui::TableView& table, const platform::ui::IndexPath& path) override;

  void animateGuidViewScrollToLast(QZAnimateGuidViewController& guide, bool last) override;
  void alertViewClickedButtonAtIndex(platform::ui::AlertView& alert, int index) override;
  void agreementPage();

 protected:
  QZAboutViewController() = default;

 private:
  // Gives the shared pointer from which the table's, guide's and button's targets are made.
  std::shared_ptr<QZAboutViewController> self();

  std::shared_ptr<platform::ui::TableView> tableView_;
  std::shared_ptr<QZUnderLineButton> agreementButton_;
  bool hasNewVersion_ = false;
  std::shared_ptr<QZAppVersionUpdates> versionUpdates_;
  std::optional<platform::Value> updateResult_;
};

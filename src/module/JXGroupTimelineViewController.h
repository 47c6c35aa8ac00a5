/*
 * Declares a table screen that acts as its own data source and delegate. The rows come straight
 * from groups_, which init fills and later code only reads, so a row number is also the index into
 * that vector. A tap looks up the record by row and passes it on through the weakly held delegate.
 */
#pragma once
// The chooser of an existing multi-person conversation as the target of
// shared or forwarded content. Its delegate (the share and forward chooser)
// decides what happens to the pick; this screen does not close itself.
#include "lorvist_common/net/GroupDataModel.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <vector>

class JXGroupTimelineViewController;

class JXGroupTimelineViewControllerDelegate {
 public:
  virtual ~JXGroupTimelineViewControllerDelegate() = default;
  // The empty body lets a delegate leave the pick unhandled.
  virtual void groupTimelineGroup(JXGroupTimelineViewController&, const std::shared_ptr<GroupDataModel>&) {}
};

class JXGroupTimelineViewController : public platform::ui::ViewController,
                                      public platform::ui::TableViewDataSource,
                                      public platform::ui::TableViewDelegate {
 public:
  static constexpr const char* kTitle = "选择一个已有会话";
  static constexpr const char* kCellIdentifier = "CellIdentifier";
  static constexpr double kRowHeight = 73;

  // Reads the conversations once; the list is not refreshed while shown.
  static std::shared_ptr<JXGroupTimelineViewController> init();

  const std::vector<std::shared_ptr<GroupDataModel>>& groups() const { return groups_; }
  const std::shared_ptr<platform::ui::TableView>& tableView() const { return tableView_; }
  std::shared_ptr<JXGroupTimelineViewControllerDelegate> delegate() const { return delegate_.lock(); }
  // The caller must keep the delegate alive, as this screen does not.
  void setDelegate(std::weak_ptr<JXGroupTimelineViewControllerDelegate> d) { delegate_ = std::move(d); }

  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void back();

  // The section is ignored: the whole list is one run of rows.
  int tableViewNumberOfRowsInSection(platform::ui::TableView&, int) override {
    return static_cast<int>(groups_.size());
  }
  std::shared_ptr<platform::ui::TableViewCell> tableViewCellForRowAtIndexPath(
      platform::ui::TableView& table, const platform::ui::IndexPath& indexPath) override;
  std::optional<double> tableViewHeightForRowAtIndexPath(platform::ui::TableView&,
                                                         const platform::ui::IndexPath&) override {
    // The same value is set as the table's row height in viewDidLoad; change both through
    // kRowHeight.
    return kRowHeight;
  }
  void tableViewDidSelectRowAtIndexPath(platform::ui::TableView& table,
                                        const platform::ui::IndexPath& indexPath) override;

 protected:
  // Protected so that outside code goes through init, which loads groups_.
  JXGroupTimelineViewController() = default;

 private:
  std::vector<std::shared_ptr<GroupDataModel>> groups_;
  std::shared_ptr<platform::ui::TableView> tableView_;
  std::weak_ptr<JXGroupTimelineViewControllerDelegate> delegate_;
};

#pragma once
// The fixture of the organisation screens: the contacts fixture (the demo
// company on the fake IM server, its persons stored, a screen in a tab),
// plus reading a tree screen's rows and waiting for its node.
#include "ContactScreensFixture.h"
#include "contacts/JXCell.h"
#include "contacts/JXContactOrganPersonCell.h"
#include "contacts/JXOrganizationViewController.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "support/Snapshot.h"

#include <string>
#include <vector>

class OrgScreensTest : public ContactScreensTest {
 protected:
  // "name" for a person row, "name|count" for a department row.
  static std::vector<std::string> rowsOf(JXOrganizationViewController& tree) {
    std::vector<std::string> rows;
    auto table = tree.childrenTableView();
    const int n = tree.tableViewNumberOfRowsInSection(*table, 0);
    for (int i = 0; i < n; ++i) {
      auto cell = tree.tableViewCellForRowAtIndexPath(*table, {0, i});
      if (auto person = std::dynamic_pointer_cast<JXContactOrganPersonCell>(cell))
        rows.push_back(person->nameLabel()->text());
      else if (auto department = std::dynamic_pointer_cast<JXCell>(cell))
        rows.push_back(department->textLabel()->text() + "|" + department->detailTextLabel()->text());
    }
    return rows;
  }
  // Until the node in flight has come back and the navigation has settled.
  bool settled(JXOrganizationViewController& tree) {
    return platform::testing::runUntil([&] { return !tree.isRequesting() && !nav_->isTransitioning(); }, 10);
  }
  std::shared_ptr<JXOrganizationViewController> openTree(const std::string& orgId = "") {
    auto root = platform::ui::ViewController::init();
    show(root);
    auto tree = JXOrganizationViewController::initFromAddressBookWithOrgId(orgId);
    tree->setHidesBottomBarWhenPushed(true);
    nav_->pushViewControllerAnimated(tree, false);
    platform::ui::View::runLayoutPass();
    EXPECT_TRUE(platform::testing::runUntil([&] { return tree->orgTreeData() != nullptr && !tree->isRequesting(); }, 10));
    return tree;
  }
  // Once the waiting notice has gone.
  void snapshot(JXOrganizationViewController& tree, const std::string& name) {
    ASSERT_TRUE(platform::testing::runUntil([&] { return !tree.hud() || !tree.hud()->isShown(); }, 5));
    platform::testing::runFor(0.4);
    platform::ui::View::runLayoutPass();
    platform::testing::saveSnapshot(window_, name);
  }
  void selectRow(JXOrganizationViewController& tree, int row) {
    tree.tableViewDidSelectRowAtIndexPath(*tree.childrenTableView(), {0, row});
  }
  int rowNamed(JXOrganizationViewController& tree, const std::string& prefix) {
    auto rows = rowsOf(tree);
    for (size_t i = 0; i < rows.size(); ++i)
      if (rows[i].rfind(prefix, 0) == 0) return static_cast<int>(i);
    return -1;
  }
};

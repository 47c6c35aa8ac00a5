/*
 * Declares a table screen that is its own data source and delegate over a single section of
 * conversations. Instances come from the static init, which fills the list before any view exists;
 * viewDidLoad then creates the table and, for an empty list, the prompt. Until that point the view
 * accessors return null.
 */
#pragma once
// "多人会话": the multi-person conversations the user saved to the contacts,
// each opening its chat; a prompt in their place while there are none.
#include "lorvist_common/net/GroupDataModel.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>
#include <vector>

class JXContactGroupViewController : public platform::ui::ViewController,
                                     public platform::ui::TableViewDataSource,
                                     public platform::ui::TableViewDelegate {
 public:
  using Groups = std::vector<std::shared_ptr<GroupDataModel>>;

  static constexpr const char* kTitle = "多人会话";
  static constexpr const char* kEmptyImage = "college_img_huihua_blank";
  // The two halves form one sentence broken inside the word "通讯录", so a change of wording or of
  // the break has to touch both.
  static constexpr const char* kEmptyFirstLine = "你可以在多人会话中的\"保存到通";
  static constexpr const char* kEmptySecondLine = "讯录\"选项，将其保存到这里。";
  // Used both to ask the table for a reusable cell and to create one; the two must match for reuse
  // to work.
  static constexpr const char* kCellIdentifier = "CellIdentifier";

  static std::shared_ptr<JXContactGroupViewController> init();

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  // With one section, the cell and tap methods look at the row alone.
  int numberOfSectionsInTableView(platform::ui::TableView&) override { return 1; }
  int tableViewNumberOfRowsInSection(platform::ui::TableView&, int) override { return static_cast<int>(groups_.size()); }
  std::shared_ptr<platform::ui::TableViewCell> tableViewCellForRowAtIndexPath(platform::ui::TableView& table,
                                                                              const platform::ui::IndexPath& path) override;
  void tableViewDidSelectRowAtIndexPath(platform::ui::TableView& table, const platform::ui::IndexPath& path) override;

  const Groups& groups() const { return groups_; }
  const std::shared_ptr<platform::ui::TableView>& tableView() const { return tableView_; }
  // The prompt while there are no saved conversations, else nullptr.
  const std::shared_ptr<platform::ui::ScrollView>& emptyView() const { return emptyView_; }
  // Created together with the prompt view, so it is null whenever that one is.
  const std::shared_ptr<platform::ui::Label>& emptyLabel() const { return emptyLabel_; }

 private:
  // Private, so that outside code has to go through init and gets an object with its title and
  // list set.
  JXContactGroupViewController() = default;
  void showEmptyPrompt();

  std::shared_ptr<platform::ui::TableView> tableView_;
  // The row count is its size and a row number is an index into it, so a change to it has to be
  // followed by a table reload.
  Groups groups_;
  std::shared_ptr<platform::ui::ScrollView> emptyView_;
  std::shared_ptr<platform::ui::Label> emptyLabel_;
};

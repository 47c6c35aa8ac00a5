#pragma once
// The signed-in user's stored drafts that are not being sent, newest first.
// A tap opens one in the post editor (once: an open draft is "blocked"), a
// long press offers edit or delete, "EMPTY" deletes them all. Every
// appearance reads the table again; a draft left marked sending by a post
// that no longer runs (the program ended mid-send) is marked not sending
// first, so it shows again.
#include "platform/ui/AlertView.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <optional>
#include <vector>

class DraftTableViewCell;
class QZDraft;

class DraftViewController : public platform::ui::ViewController,
                            public platform::ui::TableViewDataSource,
                            public platform::ui::TableViewDelegate,
                            public platform::ui::ActionSheetDelegate,
                            public platform::ui::AlertViewDelegate {
 public:
  using Drafts = std::vector<std::shared_ptr<QZDraft>>;
  static constexpr size_t kNotFound = 0x7fffffff;
  static constexpr const char* kBlockedKey = "blocked";
  static constexpr const char* kStatusShouldDeletedNotification = "kQZStatusShouldDeleted";
  static constexpr const char* kDraftSendNotification = "QZPostViewControllerDraftSendNotification";
  static constexpr int kEmptyAlertTag = 10, kDeleteAlertTag = 11;

  static std::shared_ptr<DraftViewController> init();
  ~DraftViewController() override;

  const std::optional<Drafts>& drafts() const { return drafts_; }
  size_t selectedIndex() const { return selectedIndex_; }
  const std::shared_ptr<platform::ui::TableView>& tableView() const { return tableView_; }
  const std::shared_ptr<platform::ui::ActionSheet>& currentSheet() const { return sheet_; }
  const std::shared_ptr<platform::ui::AlertView>& currentAlert() const { return alert_; }
  bool isEmptyEnabled() const;

  void reloadData();
  void reloadDB();
  void editDraftAtIndex(size_t index);
  void deleteDraftAtIndex(size_t index);
  void deleteDrafts(const Drafts& drafts);
  void emptyAllDrafts();
  void emptyBtnTapped();
  void didSaveDraftToDatabase(const std::shared_ptr<QZDraft>& draft);
  size_t indexOfDraft(int draftId) const;
  std::shared_ptr<DraftTableViewCell> draftCellAtIndex(size_t index);
  void draftIsSending(const std::shared_ptr<QZDraft>& draft);
  void reloadDraftAtIndexPath(const platform::ui::IndexPath& path);
  // Drafts marked sending whose post runs nowhere become not sending.
  static void resetSendingDraftsWithoutTask();

  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;
  void viewDidDisappear(bool animated) override;
  int tableViewNumberOfRowsInSection(platform::ui::TableView&, int) override;
  std::shared_ptr<platform::ui::TableViewCell> tableViewCellForRowAtIndexPath(platform::ui::TableView&,
                                                                            const platform::ui::IndexPath&) override;
  std::optional<double> tableViewHeightForRowAtIndexPath(platform::ui::TableView&,
                                                         const platform::ui::IndexPath&) override;
  void tableViewDidSelectRowAtIndexPath(platform::ui::TableView&, const platform::ui::IndexPath&) override;
  void actionSheetClickedButtonAtIndex(platform::ui::ActionSheet&, int index) override;
  void actionSheetDidDismissWithButtonIndex(platform::ui::ActionSheet&, int index) override;
  void alertViewClickedButtonAtIndex(platform::ui::AlertView&, int index) override;
  void longPressed(platform::ui::GestureRecognizer& recognizer);

 private:
  std::optional<Drafts> drafts_;
  size_t selectedIndex_ = kNotFound;
  std::shared_ptr<platform::ui::TableView> tableView_;
  std::shared_ptr<platform::ui::BarButtonItem> emptyItem_;
  std::shared_ptr<platform::ui::ActionSheet> sheet_;
  std::shared_ptr<platform::ui::AlertView> alert_;
  bool viewDidDisappear_ = false;
};

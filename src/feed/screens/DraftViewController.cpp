/*
 * Shows the current user's stored drafts in a table and lets them be reopened, deleted one by one
 * or cleared together. The table callbacks, the edit path and the delete path share one list,
 * drafts_: reloadDB() fills it from the database, deleteDrafts() shortens it, and rows are
 * positions in it. A long press stores selectedIndex_, and the sheet and alert callbacks act on
 * that index later. Opening a draft hands the same QZDraft object to the post editor, which
 * reports a save back through didSaveDraftToDatabase(). A list that was not loaded yet counts as
 * empty in these methods.
 */
#include "feed/screens/DraftViewController.h"

#include "dazarur_common/Classes/Database/DAO/QZDraftDAO.h"
#include "dazarur_common/Classes/Database/QZDatabaseHelper.h"
#include "dazarur_common/Classes/Database/QZDraftManager.h"
#include "dazarur_common/Classes/Database/QZDudizDAOManager.h"
#include "dazarur_common/Classes/Model/V2/QZDraft.h"
#include "platform/core/Format.h"
#include "dazarur_common/Classes/Services/Model/QZManagerContext.h"
#include "dazarur_common/Classes/Services/Model/QZUserManager.h"
#include "dazarur_common/Classes/View/QZNavigationController.h"
#include "feed/screens/DraftTableViewCell.h"
#include "feed/screens/PostViewController.h"
#include "foundation/QZCommon.h"
#include "media/QZUploadTaskHelper.h"
#include "module/DIVadovOduZedorida.h"
#include "module/QZDefaultViewControllerFactory.h"
#include "platform/core/Bundle.h"
#include "platform/core/KeyedArchive.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/Window.h"

#include <algorithm>

using namespace platform::ui;

namespace {
std::string draftListText(const char* key) { return platform::Bundle::mainBundle()->localizedString(key); }

std::optional<std::string> draftListUserId() {
  return QZManagerContext::globalManagerContext().userManager().currentUserId();
}
}  // namespace

// The observer block keeps a weak pointer, so the registration does not keep the controller alive.
// It is filed under the raw address c.get(), and the destructor removes it by that same address.
std::shared_ptr<DraftViewController> DraftViewController::init() {
  auto c = std::make_shared<DraftViewController>();
  c->setTitle(draftListText("DRAFTS"));
  std::weak_ptr<DraftViewController> weak = c;
  platform::NotificationCenter::defaultCenter().addObserver(c.get(), kDraftSendNotification, {},
                                                            [weak](const platform::Notification&) {
                                                              auto s = weak.lock();
                                                              if (!s) return;
                                                              s->viewDidDisappear_ = true;
                                                              s->reloadData();
                                                            });
  return c;
}

DraftViewController::~DraftViewController() { platform::NotificationCenter::defaultCenter().removeObserver(this); }

void DraftViewController::viewDidLoad() {
  auto root = view();
  auto self = std::static_pointer_cast<DraftViewController>(sharedController());
  tableView_ = TableView::initWithFrameStyle(root->bounds(), TableViewStyle::Plain);
  tableView_->setSeparatorStyle(TableViewCellSeparatorStyle::None);
  tableView_->setBackgroundColor(Color::colorWithRedGreenBlueAlpha(237 / 255.0, 237 / 255.0, 237 / 255.0, 1));
  tableView_->setBackgroundView(nullptr);
  tableView_->setAutoresizingMask(kAutoresizingFlexibleWidth | kAutoresizingFlexibleHeight);
  tableView_->setDataSource(std::static_pointer_cast<TableViewDataSource>(self));
  tableView_->setTableDelegate(std::static_pointer_cast<TableViewDelegate>(self));
  root->addSubview(tableView_);
  auto items = QZCommon::rightNavigationItemWithTitleTargetAction(draftListText("EMPTY"), self,
                                                                  [weak = std::weak_ptr(self)] {
                                                                    if (auto s = weak.lock()) s->emptyBtnTapped();
                                                                  });
  emptyItem_ = items.empty() ? nullptr : items.back();
  navigationItem()->setRightBarButtonItems(items);
  // The EMPTY button starts disabled because nothing has been read yet; the first viewDidAppear()
  // calls reloadData(), which enables it if there are rows.
  if (emptyItem_) emptyItem_->setEnabled(false);
}

void DraftViewController::viewDidAppear(bool animated) {
  ViewController::viewDidAppear(animated);
  reloadData();
}

void DraftViewController::viewDidDisappear(bool animated) {
  ViewController::viewDidDisappear(animated);
  viewDidDisappear_ = true;
}

bool DraftViewController::isEmptyEnabled() const { return emptyItem_ && emptyItem_->isEnabled(); }

void DraftViewController::resetSendingDraftsWithoutTask() {
  QZDraftManager::shareDraftManager().resetSendingDraftsWithoutTask();
}

void DraftViewController::reloadDB() {
  // Stale sending marks must be cleared before the query, which asks for drafts of
  // kKindNotSending: a draft still marked would be left out of the list.
  resetSendingDraftsWithoutTask();
  auto userId = draftListUserId();
  // The result comes back through a block that writes to this local by reference and is read right
  // after the call, so both blocks have to run before inDatabaseCompletionBlock() returns.
  std::optional<Drafts> loaded;
  QZDatabaseHelper::inDatabaseCompletionBlock(
      [userId](platform::db::Database& db) -> std::any {
        auto dao = QZDudizDAOManager::globalDudizDAOManager().draftDAO();
        return dao->queryAllDraftsWithAuthorIdTypeDatabase(userId, QZDraftDAO::kKindNotSending, db);
      },
      [&loaded](const std::any& result) {
        if (auto r = std::any_cast<std::optional<Drafts>>(&result)) loaded = *r;
      });
  // A result of another type, or none, ends as an empty list. After the first load drafts_
  // therefore has a value, and nullopt means that nothing was read yet.
  drafts_ = loaded ? std::move(loaded) : Drafts{};
}

void DraftViewController::reloadData() {
  reloadDB();
  if (tableView_) tableView_->reloadData();
  if (emptyItem_) emptyItem_->setEnabled(drafts_ && !drafts_->empty());
}

int DraftViewController::tableViewNumberOfRowsInSection(TableView&, int) {
  return drafts_ ? static_cast<int>(drafts_->size()) : 0;
}

std::shared_ptr<TableViewCell> DraftViewController::tableViewCellForRowAtIndexPath(TableView& table,
                                                                                 const IndexPath& path) {
  auto cell = std::dynamic_pointer_cast<DraftTableViewCell>(
      table.dequeueReusableCellWithIdentifier(DraftTableViewCell::kIdentifier));
  if (!cell) {
    cell = DraftTableViewCell::initWithReuseIdentifier(DraftTableViewCell::kIdentifier);
    // The recognizer is added only when a cell is made. A reused cell brings its own, and adding
    // one per call would pile them up and fire longPressed() several times.
    auto press = LongPressGestureRecognizer::init();
    press->addTargetAction(std::static_pointer_cast<DraftViewController>(sharedController()),
                           &DraftViewController::longPressed, "longPressed:");
    cell->addGestureRecognizer(press);
  }
  if (drafts_ && path.row >= 0 && static_cast<size_t>(path.row) < drafts_->size()) {
    auto& d = (*drafts_)[path.row];
    d->getRowHeight();
    cell->setDraft(d);
  }
  return cell;
}

std::optional<double> DraftViewController::tableViewHeightForRowAtIndexPath(TableView&, const IndexPath& path) {
  if (!drafts_ || path.row < 0 || static_cast<size_t>(path.row) >= drafts_->size()) return 0.0;
  return static_cast<double>((*drafts_)[path.row]->getRowHeight());
}

void DraftViewController::tableViewDidSelectRowAtIndexPath(TableView&, const IndexPath& path) {
  selectedIndex_ = static_cast<size_t>(path.row);
  editDraftAtIndex(selectedIndex_);
}

void DraftViewController::editDraftAtIndex(size_t index) {
  if (!drafts_ || index >= drafts_->size()) return;
  auto draft = (*drafts_)[index];
  // The mark stays on the draft object until the editor lifts it in removeDraftFlags(), so a
  // second tap while the first editor is coming up ends here. A missing property is not a boolean
  // and counts as not blocked.
  auto blocked = draft->propertyForKey(kBlockedKey);
  if (blocked.is_boolean() && blocked.get<bool>()) return;
  draft->setPropertyForKey(platform::Value(true), kBlockedKey);
  auto editor = QZDefaultViewControllerFactory().getPostViewController();
  const int id = draft->draftId();
  std::optional<platform::Data> data;
  QZDatabaseHelper::inDatabaseCompletionBlock(
      [id](platform::db::Database& db) -> std::any {
        return QZDudizDAOManager::globalDudizDAOManager().draftDAO()->queryDraftImageDataWithIdDatabase(id, db);
      },
      [&data](const std::any& result) {
        if (auto r = std::any_cast<std::optional<platform::Data>>(&result)) data = *r;
      });
  // With a video the editor rebuilds its attachment from the draft's videoPath, so picture ids are
  // unpacked only without one.
  if (!draft->hasVideo() && data) {
    auto archive = platform::KeyedArchiver::unarchiveObjectWithData(*data);
    std::vector<std::string> ids;
    if (archive.value && archive.value->is_array())
      for (const auto& v : *archive.value)
        if (v.is_string()) ids.push_back(v.get<std::string>());
    // The ids go in before the editor is presented, because buildViews() attaches the picture
    // strip if it finds them.
    if (!ids.empty()) editor->setPickedImage(ids);
  }
  editor->setDraft(draft);
  // Knowing the list, the editor offers to save even when emptied and leaves the stored files in
  // place when an attachment is removed.
  editor->setDraftViewController(std::static_pointer_cast<DraftViewController>(sharedController()));
  presentViewControllerAnimatedCompletion(QZNavigationController::initWithRootViewController(editor), true, nullptr);
}

void DraftViewController::longPressed(GestureRecognizer& recognizer) {
  // One press passes through several states; reacting to Began alone shows one sheet per press.
  if (recognizer.state() != GestureRecognizerState::Began || !tableView_) return;
  auto path = tableView_->indexPathForRowAtPoint(recognizer.locationInView(tableView_.get()));
  if (!path) return;
  selectedIndex_ = static_cast<size_t>(path->row);
  sheet_ = ActionSheet::initWithTitle("", std::dynamic_pointer_cast<ActionSheetDelegate>(sharedController()),
                                      draftListText("CANCEL"), draftListText("DELETE_DRAFT"),
                                      {draftListText("EDIT_DRAFT")});
  sheet_->showInView(view());
}

void DraftViewController::actionSheetClickedButtonAtIndex(ActionSheet& sheet, int index) {
  if (index == sheet.cancelButtonIndex()) return;
  // Delete does not act yet: it asks first, and the deletion runs from
  // alertViewClickedButtonAtIndex(). The button left after cancel and delete is the edit one.
  if (index == sheet.destructiveButtonIndex()) {
    alert_ = AlertView::initWithTitleMessage("", draftListText("DELETE_DRAFT_WARNING"),
                                             std::dynamic_pointer_cast<AlertViewDelegate>(sharedController()),
                                             std::nullopt, {draftListText("OKAY"), draftListText("CANCEL")});
    alert_->setTag(kDeleteAlertTag);
    alert_->show();
    return;
  }
  editDraftAtIndex(selectedIndex_);
}

void DraftViewController::actionSheetDidDismissWithButtonIndex(ActionSheet&, int) {
  if (auto app = DIVadovOduZedorida::getAppDelegate(); app && app->window()) app->window()->makeKeyAndVisible();
}

void DraftViewController::emptyBtnTapped() {
  if (!drafts_ || drafts_->empty()) return;
  alert_ = AlertView::initWithTitleMessage("", draftListText("EMPTY_DRAFTS_WARNING"),
                                           std::dynamic_pointer_cast<AlertViewDelegate>(sharedController()),
                                           std::nullopt, {draftListText("OKAY"), draftListText("CANCEL")});
  alert_->setTag(kEmptyAlertTag);
  alert_->show();
}

void DraftViewController::alertViewClickedButtonAtIndex(AlertView& alert, int index) {
  // Both questions list OKAY before CANCEL, so index 0 is the yes. The tag then tells which
  // question it was.
  if (index != 0) return;  // "CANCEL"
  if (alert.tag() == kEmptyAlertTag) emptyAllDrafts();
  else if (alert.tag() == kDeleteAlertTag) deleteDraftAtIndex(selectedIndex_);
}

void DraftViewController::emptyAllDrafts() {
  // A copy is passed because deleteDrafts() erases from drafts_ while it searches its argument;
  // handing in drafts_ itself would change the list under the search.
  if (drafts_) deleteDrafts(Drafts(*drafts_));
}

void DraftViewController::deleteDraftAtIndex(size_t index) {
  if (!drafts_ || index >= drafts_->size()) return;
  deleteDrafts({(*drafts_)[index]});
}

void DraftViewController::deleteDrafts(const Drafts& gone) {
  if (gone.empty()) return;
  // The database goes first. Until it reports success the list and the table stay as they are, and
  // an unexpected result type counts as failure.
  bool success = false;
  QZDraftManager::shareDraftManager().deleteDraftsCompletionBlock(gone, [&success](const std::any& r) {
    if (auto b = std::any_cast<bool>(&r)) success = *b;
  });
  if (!success) {
    // No delegate is given, so OKAY here just closes the alert and cannot be taken for a yes to a
    // deletion.
    alert_ = AlertView::initWithTitleMessage("", draftListText("DELETE_DRAFT_DID_FAIL"), {}, std::nullopt,
                                             {draftListText("OKAY")});
    alert_->show();
    return;
  }
  // Each placeholder stands for a draft's local status: its id is the draft
  // id, with the group id beside it. The list grows with each notice.
  platform::Value placeholders = platform::Value::array();
  // Row numbers are taken before anything is erased: removing the drafts at 1 and 3 of five must
  // report rows 1 and 3, while after the erase the later positions have shifted.
  std::vector<IndexPath> rows;
  for (const auto& d : gone) {
    if (drafts_) {
      auto at = std::find(drafts_->begin(), drafts_->end(), d);
      if (at != drafts_->end()) rows.push_back(IndexPath::indexPathForRowInSection(static_cast<int>(at - drafts_->begin()), 0));
    }
    placeholders.push_back(platform::format("%d", {d->draftId()}));
    platform::Value info = platform::Value::object();
    // Deleting drafts 4 and 7 posts two notices, the first with "4" and the second with "4" and
    // "7".
    info["status"] = placeholders;
    platform::NotificationCenter::defaultCenter().postNotification(kStatusShouldDeletedNotification, sharedController(),
                                                                   info);
  }
  // drafts_ shrinks before the table is told, so a row count asked for during the deletion already
  // fits.
  if (drafts_)
    drafts_->erase(std::remove_if(drafts_->begin(), drafts_->end(),
                                  [&](const auto& d) { return std::find(gone.begin(), gone.end(), d) != gone.end(); }),
                   drafts_->end());
  if (tableView_ && !rows.empty()) tableView_->deleteRowsAtIndexPathsWithRowAnimation(rows, TableViewRowAnimation::Right);
  if (emptyItem_) emptyItem_->setEnabled(drafts_ && !drafts_->empty());
}

void DraftViewController::didSaveDraftToDatabase(const std::shared_ptr<QZDraft>& draft) {
  if (!drafts_) return;
  // The search compares pointers, so it finds the object that was handed to the editor. After a
  // reload the list holds what the query returned, and a draft not found is left alone.
  auto at = std::find(drafts_->begin(), drafts_->end(), draft);
  if (at == drafts_->end()) return;
  if (auto cell = draftCellAtIndex(static_cast<size_t>(at - drafts_->begin()))) cell->refresh();
}

size_t DraftViewController::indexOfDraft(int draftId) const {
  if (!drafts_) return kNotFound;
  for (size_t i = 0; i < drafts_->size(); ++i)
    if ((*drafts_)[i]->draftId() == draftId) return i;
  return kNotFound;
}

std::shared_ptr<DraftTableViewCell> DraftViewController::draftCellAtIndex(size_t index) {
  if (index == kNotFound || !tableView_) return nullptr;
  return std::dynamic_pointer_cast<DraftTableViewCell>(
      tableView_->cellForRowAtIndexPath(IndexPath::indexPathForRowInSection(static_cast<int>(index), 0)));
}

void DraftViewController::draftIsSending(const std::shared_ptr<QZDraft>& draft) {
  if (!draft) return;
  // Lookup goes by id, so the sender may hold a different object for the same draft.
  if (auto cell = draftCellAtIndex(indexOfDraft(draft->draftId()))) {
    cell->setIsSending(true);
    cell->refresh();
  }
}

void DraftViewController::reloadDraftAtIndexPath(const IndexPath& path) {
  if (tableView_) tableView_->reloadRowsAtIndexPathsWithRowAnimation({path}, TableViewRowAnimation::None);
}

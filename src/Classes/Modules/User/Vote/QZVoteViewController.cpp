/*
 * Runs the vote screen: it shows the stored vote first, fetches the current one, sends the user's
 * choice and offers to share it. viewDidLoad builds the view, reads the database and then calls
 * getVoteInfo, whose answer ends in didReceiveResult. A choice goes from the view through
 * voteAction to didReceiveVote, which on success fetches again so that the new counts appear.
 * voting_ spans that whole chain and holds back refresh, while isVotedGetVoteResult_ tells the
 * second answer that it follows a vote. The request callbacks hold the controller strongly, so it
 * lives until they have run.
 */
#include "Classes/Modules/User/Vote/QZVoteViewController.h"

#include "Classes/Modules/User/Vote/QZVoteNibs.h"
#include "dazarur_common/Classes/Database/DAO/QZVoteDAO.h"
#include "dazarur_common/Classes/Database/QZDatabaseHelper.h"
#include "dazarur_common/Classes/Database/QZDudizDAOManager.h"
#include "dazarur_common/Classes/Internal/Http/QZResponseDiagnosis.h"
#include "dazarur_common/Classes/Internal/Http/QZResponseWrapper.h"
#include "dazarur_common/Classes/Model/V2/QZVote.h"
#include "dazarur_common/Classes/Services/Model/QZQuery.h"
#include "dazarur_common/Classes/Services/Model/QZServiceActionInvoker.h"
#include "dazarur_common/Classes/Services/Model/QZServiceVoteActionHander.h"
#include "dazarur_common/Classes/Views/QZAccountTipView.h"
#include "dazarur_common/Classes/Views/QZErrorDisplayView.h"
#include "lorvist_common/tool/CommenMethod.h"
#include "module/DIVadovOduZedorida.h"
#include "platform/core/Bundle.h"
#include "platform/core/Log.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressHud.h"
#include "platform/ui/StatusBarOverlay.h"
#include "platform/ui/Window.h"

using namespace platform::ui;

namespace {
constexpr const char* kVoteTag = "feed.vote";
using VoteResultMap = QZServiceVoteActionHander::ResultMap;
}  // namespace

std::shared_ptr<QZVoteViewController> QZVoteViewController::initWithNibNameBundle(
    const std::optional<std::string>& nibName) {
  auto c = std::make_shared<QZVoteViewController>();
  c->nibName_ = nibName;
  c->voting_ = false;
  return c;
}

QZVoteViewController::~QZVoteViewController() = default;

// Works only while a shared_ptr owns the controller, so it must not be called from the constructor
// or destructor.
std::shared_ptr<QZVoteViewController> QZVoteViewController::self() {
  return std::static_pointer_cast<QZVoteViewController>(sharedController());
}

// Without a vote the answer is false: not loaded yet is not the same as deleted.
bool QZVoteViewController::isVoteHasBeenDelect() const { return vote_ && vote_->isDeleted(); }

// The bar is brought back at each appearance, in case another screen on the same navigation
// controller hid it.
void QZVoteViewController::viewWillAppear(bool animated) {
  ViewController::viewWillAppear(animated);
  if (auto nav = navigationController()) nav->setNavigationBarHiddenAnimated(false, animated);
}

// voteId_ has to be set before the view loads. The vote view is made before the database is asked,
// because the completion block reloads it without a null check.
void QZVoteViewController::viewDidLoad() {
  setTitle(kTitle);
  setUpVoteView();
  // The database block gets its own copy of the id and so does not touch the controller.
  const auto id = voteId_;
  auto me = self();
  QZDatabaseHelper::asyncInDatabaseCompletionBlock(
      [id](platform::db::Database& db) -> std::any {
        auto dao = QZDudizDAOManager::globalDudizDAOManager().voteDAO();
        return dao ? dao->queryVoteWithIdDatabase(id, db) : std::shared_ptr<QZVote>();
      },
      [me](const std::any& result) {
        // The cast gives null if the result holds another type, and the vote then stays empty just
        // as when nothing was stored.
        const auto* stored = std::any_cast<std::shared_ptr<QZVote>>(&result);
        // A server answer that came first wins over the stored copy.
        if (!me->vote_) me->vote_ = stored ? *stored : nullptr;
        if (me->vote_) {
          // A vote stored as deleted brings up the notice straight away instead of its contents;
          // the fetch below still follows.
          if (me->isVoteHasBeenDelect()) me->showHasBeenDelectView();
          else me->voteView_->reloadData();
        }
        // The first fetch waits for the stored copy, so that there can be something to show
        // meanwhile, and the flag keeps it from being started here twice.
        if (!me->isVoteDetailClientLoaded_) {
          me->isVoteDetailClientLoaded_ = true;
          me->getVoteInfo();
        }
      });
}

// The builders are registered before the nib is looked up, and a view built in code stands in when
// the lookup gives none. The frame is set again afterwards because a view from the nib brings its
// own. The view holds its delegate weakly, so the two do not keep each other alive.
void QZVoteViewController::setUpVoteView() {
  QZVoteNibs::registerBuilders();
  voteView_ = std::dynamic_pointer_cast<QZVoteView>(CommenMethod::getMainViewFromNibOwner("QZVoteView", self()));
  if (!voteView_) voteView_ = QZVoteView::initWithFrame(view()->bounds());
  voteView_->setFrame(view()->bounds());
  voteView_->setAutoresizingMask(kAutoresizingFlexibleWidth | kAutoresizingFlexibleHeight);
  voteView_->setDelegate(std::static_pointer_cast<QZVoteViewDelegate>(self()));
  view()->addSubview(voteView_);
}

// ---- requests ----

void QZVoteViewController::getVoteInfo() {
  // During a vote, voteAction has already put up the HUD and disabled the buttons, so this is done
  // only for a fetch that stands alone.
  if (!voting_) {
    showHUD();
    disableToolbarButtonsWhenStartSharing();
    disableNavBarItem();
  }
  auto query = QZQuery::query();
  query->setParameterStringValue("id", voteId_);
  // The property is set even without an id, then holding an empty Value.
  query->setPropertyForKey(voteId_ ? platform::Value(*voteId_) : platform::Value(), QZServiceVoteActionHander::kVoteIdProperty);
  auto me = self();
  QZServiceActionInvoker::invokeWithSenderActionPathQueryConfigBlockCompletionBlock(
      std::static_pointer_cast<QZServiceActionSender>(me), std::string(kResultAction), query, nullptr,
      [me](const std::any& results, const std::shared_ptr<QZRequestWrapper>&,
           const std::shared_ptr<QZResponseWrapper>& response) { me->didReceiveResult(results, response); });
}

QZVoteViewController::ResultKind QZVoteViewController::resultKindOf(const std::any& results,
                                                                    std::shared_ptr<QZVote>* vote) {
  // The deleted code is looked for before the vote, so an answer carrying both counts as deleted.
  // any_cast does not convert: a code stored as anything but int is passed over. The vote argument
  // may be null and is written only when kVote is returned.
  const auto* map = std::any_cast<VoteResultMap>(&results);
  if (!map) return ResultKind::kNothing;
  if (auto it = map->find("code"); it != map->end())
    if (const int* code = std::any_cast<int>(&it->second); code && *code == kDeletedCode) return ResultKind::kDeleted;
  if (auto it = map->find("vote"); it != map->end())
    if (const auto* v = std::any_cast<std::shared_ptr<QZVote>>(&it->second); v && *v) {
      if (vote) *vote = *v;
      return ResultKind::kVote;
    }
  return ResultKind::kNoVote;
}

// Sorts the answer into a usable one, a failure and a cancelled request. A missing response counts
// as a failure and a 404 as a deleted vote, while a cancelled request shows no message. All of
// these paths reach the clean-up at the end.
void QZVoteViewController::didReceiveResult(const std::any& results, const std::shared_ptr<QZResponseWrapper>& response) {
  if (response && response->isValidResponse()) {
    std::shared_ptr<QZVote> fresh;
    switch (resultKindOf(results, &fresh)) {
      case ResultKind::kNothing:
        break;
      case ResultKind::kDeleted:
        voteHadBeenDelectAction();
        break;
      case ResultKind::kVote:
        // The new vote must be in place before reloadData, which asks its delegate, this
        // controller, for it.
        vote_ = fresh;
        voteView_->reloadData();
        // Set only after a successful vote and cleared here, so a later refresh does not ask about
        // sharing again. If the vote has ended meanwhile, the user is told so instead of being
        // asked to share.
        if (isVotedGetVoteResult_) {
          isVotedGetVoteResult_ = false;
          if (vote_->isEnded) alterShareVoteHasEnd();
          else alterShareVoteSuccess();
        }
        // Stored so that the next opening of this vote can show it before the server answers.
        saveVote(vote_);
        break;
      case ResultKind::kNoVote:
        // An answer without a readable vote keeps the vote shown and stored.
        platform::log::info(kVoteTag, "the vote answer held no vote; the shown one stays");
        isVotedGetVoteResult_ = false;
        // Without a window the screen is not on display, and the message is left out.
        if (auto window = view()->window())
          QZErrorDisplayView::showErrorMessageInView(
              platform::Bundle::mainBundle()->localizedString(QZResponseDiagnosis::kDataLoadFailKey), window);
        break;
    }
  } else if (!response || !response->isCancelled()) {
    if (response && response->statusCode() == 404) {
      voteHadBeenDelectAction();
    } else if (auto window = view()->window()) {
      QZErrorDisplayView::showErrorMessageInView(QZResponseDiagnosis::initWithResponseWrapper(response)->networkErrorMessage(),
                                                 window);
    }
  }
  // Releases what getVoteInfo or voteAction held; after a vote this is the point where refresh
  // works again.
  voting_ = false;
  enableNavBarItem();
  enableToolbarButtonsWhenEndSharing();
  dismissHUD();
}

// voting_ stays true beyond this request until the result fetch has been answered, or until
// didReceiveVote finds that none will follow.
void QZVoteViewController::voteAction() {
  disableNavBarItem();
  disableToolbarButtonsWhenStartSharing();
  voting_ = true;
  showHUD();
  auto query = QZQuery::query();
  query->setParameterStringValue("id", voteId_);
  query->setParameterStringValue("optionIds", CommenMethod::getStringSeperaByCommaWithStrArr(tempVoteItmeIdList_));
  auto me = self();
  QZServiceActionInvoker::invokeWithSenderActionPathQueryConfigBlockCompletionBlock(
      std::static_pointer_cast<QZServiceActionSender>(me), std::string(kVoteAction), query, nullptr,
      [me](const std::any& results, const std::shared_ptr<QZRequestWrapper>&,
           const std::shared_ptr<QZResponseWrapper>& response) { me->didReceiveVote(results, response); });
}

// A true result starts the fetch of the new counts. A valid answer without one shows no alert and
// only frees the screen, a 404 is handled as deletion, and other failures that were not cancelled
// bring up the alert.
void QZVoteViewController::didReceiveVote(const std::any& results, const std::shared_ptr<QZResponseWrapper>& response) {
  const bool* ok = std::any_cast<bool>(&results);
  bool fetching = false;
  if (response && response->isValidResponse()) {
    if (ok && *ok) {
      // Set before the fetch starts, so that didReceiveResult finds it whenever the answer comes.
      isVotedGetVoteResult_ = true;
      fetching = true;
      getVoteInfo();
    }
  } else if (!response || !response->isCancelled()) {
    if (response && response->statusCode() == 404) {
      voteHadBeenDelectAction();
    } else {
      auto alert = AlertView::initWithTitleMessage("", kVoteFailedText, {}, std::string(kOkTitle), {});
      alert->show();
    }
  }
  // Without a result fetch to follow, nothing else would clear the flag and
  // refresh would stay dead.
  if (!fetching) voting_ = false;
  // Runs even while the result fetch is under way: the buttons come back then, but a refresh tap
  // is ignored as long as voting_ is true.
  enableNavBarItem();
  enableToolbarButtonsWhenEndSharing();
  dismissHUD();
}

// Shares without touching voting_, so refresh is not held back by it beyond the disabled buttons.
// Only a true result shows the finished message; the buttons are enabled again after a failure
// too.
void QZVoteViewController::voteShare() {
  disableToolbarButtonsWhenStartSharing();
  auto query = QZQuery::query();
  query->setParameterStringValue("id", voteId_);
  auto me = self();
  QZServiceActionInvoker::invokeWithSenderActionPathQueryConfigBlockCompletionBlock(
      std::static_pointer_cast<QZServiceActionSender>(me), std::string(kShareAction), query, nullptr,
      [me](const std::any& results, const std::shared_ptr<QZRequestWrapper>&, const std::shared_ptr<QZResponseWrapper>&) {
        if (const bool* ok = std::any_cast<bool>(&results); ok && *ok)
          if (auto app = DIVadovOduZedorida::getAppDelegate(); app && app->getOverlay())
            app->getOverlay()->postImmediateFinishMessageDurationAnimated(kSharedText, kSharedSeconds, true);
        me->enableToolbarButtonsWhenEndSharing();
      });
}

// Nobody waits for the write or hears of its outcome. The block shares ownership of the vote, so
// the vote outlives the controller if need be.
void QZVoteViewController::saveVote(const std::shared_ptr<QZVote>& vote) {
  if (!vote) return;
  QZDatabaseHelper::asyncInDatabaseCompletionBlock(
      [vote](platform::db::Database& db) -> std::any {
        if (auto dao = QZDudizDAOManager::globalDudizDAOManager().voteDAO()) dao->saveVoteDatabase(vote, db);
        return {};
      },
      nullptr);
}

// ---- deleted, alerts ----

void QZVoteViewController::voteHadBeenDelectAction() {
  // When nothing was loaded, a bare vote with only the id and the deleted state is made, so that
  // the deletion can still be stored and viewDidLoad can find it at the next opening.
  if (!vote_) {
    vote_ = QZVote::init();
    vote_->voteId = voteId_;
  }
  vote_->state = QZVote::kStateDeleted;
  saveVote(vote_);
  showHasBeenDelectView();
}

void QZVoteViewController::showHasBeenDelectView() {
  // The tip holds the controller weakly, so an open tip does not keep it alive; if the controller
  // is gone by the time of the tap, there is nothing to pop.
  std::weak_ptr<QZVoteViewController> weak = self();
  auto tip = QZAccountTipView::initWithTitleMessageButtonTitleCompleteBlock("", kDeletedText, kOkTitle, [weak] {
    auto s = weak.lock();
    if (!s) return;
    if (auto nav = s->navigationController()) nav->popViewControllerAnimated(true);
  });
  tip->showWithTypeWindow(QZAccountTipView::kTipTypeAlert, view()->window());
}

// This controller is the alert's delegate, so the user's answer arrives in
// alertViewClickedButtonAtIndex.
void QZVoteViewController::alterShareVoteSuccess() {
  auto alert = AlertView::initWithTitleMessage(kVotedTitle, kShareQuestion, std::static_pointer_cast<AlertViewDelegate>(self()),
                                               std::string(kNoThanksTitle), {kShareTitle});
  alert->show();
}

// Has no delegate, so closing it cannot be mistaken for an answer to the share question.
void QZVoteViewController::alterShareVoteHasEnd() {
  auto alert = AlertView::initWithTitleMessage("", kEndedText, {}, std::string(kOkTitle), {});
  alert->show();
}

void QZVoteViewController::alertViewClickedButtonAtIndex(AlertView&, int index) {
  // The cancel button is index 0 and the first other button, here the share button, is index 1.
  if (index == 1) voteShare();
}

// ---- the view's calls ----

void QZVoteViewController::QZVoteViewRefreshActionWith(QZVoteView&) {
  // A refresh during a vote would race with the result fetch that follows it, so it is dropped,
  // not queued.
  if (!voting_) getVoteInfo();
}

void QZVoteViewController::QZVoteViewRefreshVoteActionWithVoteItmeIdList(QZVoteView&,
                                                                        const std::vector<std::string>& ids) {
  // The ids are copied, since the view's own list is replaced at its next reloadData, and
  // voteAction reads them from this member.
  tempVoteItmeIdList_ = ids;
  voteAction();
}

// ---- HUD, buttons, bar items ----

void QZVoteViewController::showHUD() {
  // At most one HUD is put on the view, so a single dismissHUD is enough however often this was
  // called.
  if (!ProgressHud::hudForView(view())) ProgressHud::showHudAddedToAnimated(view(), true);
}

void QZVoteViewController::dismissHUD() { ProgressHud::hideHudForViewAnimated(view(), true); }

// Only the last item on each side is switched, and a side without items is left alone;
// enableNavBarItem mirrors this and has to stay in step.
void QZVoteViewController::disableNavBarItem() {
  auto item = navigationItem();
  if (!item->leftBarButtonItems().empty()) item->leftBarButtonItems().back()->setEnabled(false);
  if (!item->rightBarButtonItems().empty()) item->rightBarButtonItems().back()->setEnabled(false);
}

void QZVoteViewController::enableNavBarItem() {
  auto item = navigationItem();
  if (!item->leftBarButtonItems().empty()) item->leftBarButtonItems().back()->setEnabled(true);
  if (!item->rightBarButtonItems().empty()) item->rightBarButtonItems().back()->setEnabled(true);
}

void QZVoteViewController::disableToolbarButtonsWhenStartSharing() {
  if (voteView_) voteView_->disableButtons();
}

void QZVoteViewController::enableToolbarButtonsWhenEndSharing() {
  if (voteView_) voteView_->enableButtons();
}

#pragma once
// The vote screen: one vote of a status, read from the store first, then
// from the server; the user votes, votes again, refreshes and shares the
// result. Every vote from the server is written back to the store.
//
// Request states:
//   idle --getVoteInfo--> fetching (HUD) --answer--> idle
//   idle --voteAction--> voting (voting set) --YES--> fetching after the
//     vote (isVotedGetVoteResult) --answer--> alert, voting cleared
//   voting --NO, failed or cancelled--> idle, voting cleared (no fetch follows)
// A deleted vote (code 500 or HTTP 404) is stored with state 3 and offers
// only "确定", which leaves the screen.
#include "Classes/Modules/User/Vote/QZVoteView.h"
#include "dazarur_common/Classes/Services/Model/QZServiceActionSender.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/ViewController.h"

#include <any>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QZResponseWrapper;
class QZVote;

class QZVoteViewController : public platform::ui::ViewController,
                             public QZVoteViewDelegate,
                             public platform::ui::AlertViewDelegate,
                             public QZServiceActionSender {
 public:
  static std::shared_ptr<QZVoteViewController> initWithNibNameBundle(const std::optional<std::string>& nibName);
  ~QZVoteViewController() override;

  const std::optional<std::string>& nibName() const { return nibName_; }
  const std::optional<std::string>& voteId() const { return voteId_; }
  void setVoteId(std::optional<std::string> id) { voteId_ = std::move(id); }
  const std::shared_ptr<QZVote>& vote() const { return vote_; }
  const std::shared_ptr<QZVoteView>& voteView() const { return voteView_; }
  const std::vector<std::string>& tempVoteItmeIdList() const { return tempVoteItmeIdList_; }
  bool isVoting() const { return voting_; }
  bool isVoteDetailClientLoaded() const { return isVoteDetailClientLoaded_; }
  bool isVotedGetVoteResult() const { return isVotedGetVoteResult_; }
  bool isVoteHasBeenDelect() const;

  void setUpVoteView();
  void getVoteInfo();
  void voteAction();
  void voteShare();
  void voteHadBeenDelectAction();
  void showHasBeenDelectView();
  void alterShareVoteSuccess();
  void alterShareVoteHasEnd();
  void showHUD();
  void dismissHUD();
  void disableNavBarItem();
  void enableNavBarItem();
  void disableToolbarButtonsWhenStartSharing();
  void enableToolbarButtonsWhenEndSharing();

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  std::shared_ptr<QZVote> qZVoteViewGetVoteData(QZVoteView&) override { return vote_; }
  void QZVoteViewRefreshActionWith(QZVoteView&) override;
  void QZVoteViewRefreshVoteActionWithVoteItmeIdList(QZVoteView&, const std::vector<std::string>& ids) override;
  void alertViewClickedButtonAtIndex(platform::ui::AlertView&, int index) override;

  // Reading a result answer: the vote, "code" 500 as deleted, or nothing usable.
  enum class ResultKind { kNothing, kDeleted, kVote, kNoVote };
  static ResultKind resultKindOf(const std::any& results, std::shared_ptr<QZVote>* vote);

  static constexpr const char* kNibName = "QZVoteViewController";
  static constexpr const char* kTitle = "微博正文";
  static constexpr const char* kResultAction = "/vote/:resultById";
  static constexpr const char* kVoteAction = "/vote/:vote";
  static constexpr const char* kShareAction = "/vote/:share";
  static constexpr const char* kDeletedText = "投票已删除";
  static constexpr const char* kOkTitle = "确定";
  static constexpr const char* kVotedTitle = "投票成功";
  static constexpr const char* kShareQuestion = "是否分享投票结果？";
  static constexpr const char* kNoThanksTitle = "不，谢谢";
  static constexpr const char* kShareTitle = "分享";
  static constexpr const char* kEndedText = "该投票已结束，参与不了了";
  static constexpr const char* kVoteFailedText = "噢，出了点问题，投票不成功，稍后再试一下吧";
  static constexpr const char* kSharedText = "分享成功";
  static constexpr double kSharedSeconds = 2.0;
  static constexpr int kDeletedCode = 500;

 private:
  std::shared_ptr<QZVoteViewController> self();
  void didReceiveResult(const std::any& results, const std::shared_ptr<QZResponseWrapper>& response);
  void didReceiveVote(const std::any& results, const std::shared_ptr<QZResponseWrapper>& response);
  void saveVote(const std::shared_ptr<QZVote>& vote);

  std::optional<std::string> nibName_, voteId_;
  std::shared_ptr<QZVote> vote_;
  std::shared_ptr<QZVoteView> voteView_;
  std::vector<std::string> tempVoteItmeIdList_;
  bool voting_ = false, isVoteDetailClientLoaded_ = false, isVotedGetVoteResult_ = false;
};

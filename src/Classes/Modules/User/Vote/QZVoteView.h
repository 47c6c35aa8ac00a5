#pragma once
// The vote screen's view: the head, the option table and the bottom bar
// with the refresh and vote buttons. It keeps the user's choice on screen
// and tells its delegate (the screen) what the user did.
//
// Drawing states (first that applies):
//   the vote ended                     results, header "投票已结束", no bar
//   the user created it or has voted   results; choosing only until voted
//   a participant who has not voted    choosing, header "投票后才能查看结果"
// The vote button toggles choosing and results for a user who has voted.
#include "platform/ui/TableView.h"
#include "platform/ui/View.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class QZVote;
class QZVoteCellData;
class QZVoteCellHeadView;
class QZVoteTitleView;
class QZVoteView;

namespace platform::ui {
class Button;
class ImageView;
}  // namespace platform::ui

// How the table is drawn; made anew at each reload.
class QZVoteViewLayoutInfo {
 public:
  static std::shared_ptr<QZVoteViewLayoutInfo> init() { return std::make_shared<QZVoteViewLayoutInfo>(); }
  std::optional<std::string> tableViewHeadTitle;
  bool isShowVotePercent = false;
  bool isEditing = false;
};

class QZVoteViewDelegate {
 public:
  virtual ~QZVoteViewDelegate() = default;
  virtual std::shared_ptr<QZVote> qZVoteViewGetVoteData(QZVoteView&) = 0;
  virtual void QZVoteViewRefreshActionWith(QZVoteView&) = 0;
  virtual void QZVoteViewRefreshVoteActionWithVoteItmeIdList(QZVoteView&, const std::vector<std::string>& ids) = 0;
};

class QZVoteView : public platform::ui::View,
                   public platform::ui::TableViewDataSource,
                   public platform::ui::TableViewDelegate {
 public:
  static std::shared_ptr<QZVoteView> initWithFrame(const platform::ui::Rect& frame);
  ~QZVoteView() override;

  std::shared_ptr<QZVoteViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<QZVoteViewDelegate> d) { delegate_ = std::move(d); }
  const std::shared_ptr<QZVote>& vote() const { return vote_; }
  const std::shared_ptr<QZVoteTitleView>& voteTitleView() const { return voteTitleView_; }
  const std::shared_ptr<QZVoteCellHeadView>& voteCellHeadView() const { return voteCellHeadView_; }
  const std::shared_ptr<platform::ui::TableView>& tableView() const { return tableView_; }
  const std::shared_ptr<platform::ui::View>& voteAndRefreshActionBg() const { return voteAndRefreshActionBg_; }
  const std::shared_ptr<platform::ui::Button>& refresh() const { return refresh_; }
  const std::shared_ptr<platform::ui::Button>& voteBtn() const { return voteBtn_; }
  long long totalNumberOfVotes() const { return totalNumberOfVotes_; }
  const std::vector<std::string>& tempOwnItemIdList() const { return tempOwnItemIdList_; }
  const std::shared_ptr<QZVoteViewLayoutInfo>& voteViewLayoutInfo() const { return voteViewLayoutInfo_; }

  // The drawing state of a vote for the signed-in user.
  static std::shared_ptr<QZVoteViewLayoutInfo> layoutInfoForVote(const QZVote& vote);
  // The sum of the options' counts, in 64 bits.
  static long long totalNumberOfVotesOf(const QZVote& vote);

  void reloadData();
  bool isVoteEnd() const;
  bool isMeTheVoteCreater() const;
  bool isHasBeenVoteByMyself() const;
  void setUpTotalNumberOfVotes();
  std::shared_ptr<QZVoteCellData> makeQZVoteCellDataWithtableViewCellForRowAtIndexPath(const platform::ui::IndexPath&);

  void refreshTouchDown();
  void refreshTouchUpOutSide();
  void voteTouchDown();
  void voteTouchUpOutSide();
  void refreshAction();
  void voteAction();
  void disableButtons();
  void enableButtons();

  void layoutSubviews() override;

  int tableViewNumberOfRowsInSection(platform::ui::TableView&, int) override;
  std::shared_ptr<platform::ui::TableViewCell> tableViewCellForRowAtIndexPath(platform::ui::TableView&,
                                                                              const platform::ui::IndexPath&) override;
  std::optional<double> tableViewHeightForRowAtIndexPath(platform::ui::TableView&,
                                                         const platform::ui::IndexPath&) override;
  std::optional<double> tableViewHeightForHeaderInSection(platform::ui::TableView&, int) override;
  std::shared_ptr<platform::ui::View> tableViewViewForHeaderInSection(platform::ui::TableView&, int) override;
  std::optional<platform::ui::IndexPath> tableViewWillSelectRowAtIndexPath(platform::ui::TableView&,
                                                                           const platform::ui::IndexPath&) override;
  void tableViewDidSelectRowAtIndexPath(platform::ui::TableView&, const platform::ui::IndexPath&) override;

  static constexpr const char* kEndedTitle = "投票已结束";
  static constexpr const char* kVoteFirstTitle = "投票后才能查看结果";
  static constexpr const char* kChooseFirstText = "选择投票项进行投票";
  static constexpr const char* kVoteTitle = "投票";
  static constexpr const char* kRevoteTitle = "重新投票";
  static constexpr const char* kRefreshTitle = "刷新";
  static constexpr const char* kToolBarImageName = "vote_tool_bar_bg_v3.png";
  static constexpr double kTitleHeight = 99;
  static constexpr double kBarHeight = 56;
  static constexpr double kTableHeightLoss = 163;

  void awakeFromNib();

 private:
  std::weak_ptr<QZVoteViewDelegate> delegate_;
  std::shared_ptr<QZVote> vote_;
  std::shared_ptr<QZVoteTitleView> voteTitleView_;
  std::shared_ptr<QZVoteCellHeadView> voteCellHeadView_;
  std::shared_ptr<platform::ui::TableView> tableView_;
  std::shared_ptr<platform::ui::ImageView> toolBarImageView_;
  std::shared_ptr<platform::ui::View> voteAndRefreshActionBg_;
  std::shared_ptr<platform::ui::Button> refresh_, voteBtn_;
  long long totalNumberOfVotes_ = 0;
  std::vector<std::string> tempOwnItemIdList_;
  std::shared_ptr<QZVoteViewLayoutInfo> voteViewLayoutInfo_;
};


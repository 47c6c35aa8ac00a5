#pragma once
// The head of the vote screen: the author's name as a link and the vote's
// name (two lines at most), the deadline, the number of participants and
// the single or multiple choice icon.
#include "platform/ui/View.h"

#include <memory>
#include <string>

class QZUsersURLView;
class QZVote;

namespace platform::ui {
class ImageView;
class Label;
}  // namespace platform::ui

class QZVoteTitleView : public platform::ui::View {
 public:
  static std::shared_ptr<QZVoteTitleView> initWithFrame(const platform::ui::Rect& frame);

  const std::shared_ptr<QZVote>& vote() const { return vote_; }
  void setVote(std::shared_ptr<QZVote> vote) { vote_ = std::move(vote); }
  const std::shared_ptr<QZUsersURLView>& voteDetail() const { return voteDetail_; }
  const std::shared_ptr<platform::ui::Label>& deadline() const { return deadline_; }
  const std::shared_ptr<platform::ui::Label>& voteCount() const { return voteCount_; }
  const std::shared_ptr<platform::ui::ImageView>& countBgImageView() const { return countBgImageView_; }
  const std::shared_ptr<platform::ui::ImageView>& voteTpye() const { return voteTpye_; }
  const std::shared_ptr<platform::ui::ImageView>& bottomSeparator() const { return bottomSeparator_; }

  // The vote's name as two lines at 15 points within 211 show it, after
  // "name: " was fitted with the author's name in front.
  std::string voteDetailStringLimeInTwoLine() const;
  void refreshVoteDetail();
  void refreshVoteCount();
  void refreshDeadTime();
  void layoutSubviews() override;

  static constexpr const char* kDeadLineKey = "DEAD_LINE";
  static constexpr const char* kMultipleImageName = "vote_multiple_select_v3.png";
  static constexpr const char* kSingleImageName = "vote_single_select_v3.png";
  static constexpr double kDetailX = 95, kDetailY = 18, kDetailWidth = 211;

 private:
  std::shared_ptr<QZVote> vote_;
  std::shared_ptr<QZUsersURLView> voteDetail_;
  std::shared_ptr<platform::ui::Label> deadline_, voteCount_;
  std::shared_ptr<platform::ui::ImageView> countBgImageView_, voteTpye_, bottomSeparator_;
};

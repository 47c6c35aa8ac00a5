#pragma once
// One option row of the vote screen: its check mark, its text and, when the
// results show, its result bar.
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <optional>
#include <string>

class QZVoteProcessView;

namespace platform::ui {
class ImageView;
class Label;
}  // namespace platform::ui

// What one row shows. States: 0 choosing, not chosen; 1 choosing, chosen;
// 2 results, one of the user's choices; 3 results, not chosen.
class QZVoteCellData {
 public:
  static std::shared_ptr<QZVoteCellData> init() { return std::make_shared<QZVoteCellData>(); }
  std::string content;
  int voteStatue = 0;
  long long totalCount = 0, thisItemVoteCount = 0;
  bool isSelectedByMyself = false;
};

class QZVoteCell : public platform::ui::TableViewCell {
 public:
  using TableViewCell::TableViewCell;
  static std::shared_ptr<QZVoteCell> initWithStyleReuseIdentifier(platform::ui::TableViewCellStyle style,
                                                                  const std::string& reuseIdentifier);

  const std::shared_ptr<platform::ui::ImageView>& selectStatus() const { return selectStatus_; }
  const std::shared_ptr<platform::ui::Label>& voteDetail() const { return voteDetail_; }
  const std::shared_ptr<QZVoteProcessView>& voteProcessView() const { return voteProcessView_; }
  const std::shared_ptr<platform::ui::ImageView>& bottomSeparator() const { return bottomSeparator_; }
  const std::shared_ptr<QZVoteCellData>& voteCellData() const { return voteCellData_; }
  void setVoteCellData(std::shared_ptr<QZVoteCellData> data) {
    voteCellData_ = std::move(data);
    setNeedsLayout();
  }

  // The check mark of a state; none outside 0 to 3.
  static std::optional<std::string> imageNameOfStatue(int statue);

  void resetVoteProcessView();
  void layoutSubviews() override;

  static constexpr const char* kReuseIdentifier = "voteCell";
  static constexpr double kMaxTextHeight = 200;
  static constexpr const char* kSeperatorImageName = "vote_seperator_v3.png";

 private:
  void awakeFromNib();

  std::shared_ptr<platform::ui::ImageView> selectStatus_, bottomSeparator_;
  std::shared_ptr<platform::ui::Label> voteDetail_;
  std::shared_ptr<QZVoteProcessView> voteProcessView_;
  std::shared_ptr<QZVoteCellData> voteCellData_;
};

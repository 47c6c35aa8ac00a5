#pragma once
// The result bar of a vote option: a coloured bar whose length is the
// option's share of all votes times 201 points, and "count(percent%)" 10
// points right of its end.
#include "platform/ui/Color.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>

namespace platform::ui {
class ImageView;
class Label;
}  // namespace platform::ui

class QZVoteProcessView : public platform::ui::View {
 public:
  static std::shared_ptr<QZVoteProcessView> initWithFrame(const platform::ui::Rect& frame);

  long long voteCount() const { return voteCount_; }
  void setVoteCount(long long count) { voteCount_ = count; }
  long long totalVoteCount() const { return totalVoteCount_; }
  void setTotalVoteCount(long long total) { totalVoteCount_ = total; }
  const std::shared_ptr<platform::ui::ImageView>& voteBar() const { return voteBar_; }
  const std::shared_ptr<platform::ui::Label>& voteCountPesent() const { return voteCountPesent_; }

  // The share in 0...1: counts below 0 count as 0, a count above the total
  // as the whole; 0 without votes.
  static float ratioOfCountTotal(long long count, long long total);
  static double barWidthOfRatio(float ratio) { return static_cast<double>(ratio) * kFullBarWidth; }
  static platform::ui::Color barColorOfRatio(float ratio);
  // "%d(%.0lf%%)", halves to the even neighbour.
  static std::string countTextOfCountRatio(long long count, float ratio);

  void refreshVoteCounPersentView();
  void setSelected(bool selected);
  void layoutSubviews() override;

  static constexpr double kFullBarWidth = 201;
  static constexpr double kLabelGap = 10;

 private:
  long long voteCount_ = 0, totalVoteCount_ = 0;
  std::shared_ptr<platform::ui::ImageView> voteBar_;
  std::shared_ptr<platform::ui::Label> voteCountPesent_;
};

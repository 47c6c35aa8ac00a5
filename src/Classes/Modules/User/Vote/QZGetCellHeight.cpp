/*
 * Computes a row's height by putting its text into a shared template cell and measuring that
 * cell's label, so the result follows the font and width the real rows use. Each call overwrites
 * the label's text.
 */
#include "Classes/Modules/User/Vote/QZGetCellHeight.h"

#include "Classes/Modules/User/Vote/QZVoteCell.h"
#include "Classes/Modules/User/Vote/QZVoteProcessView.h"
#include "lorvist_common/tool/CommenMethod.h"
#include "platform/ui/Label.h"

#include <algorithm>

double QZGetCellHeight::getVoteCellHeightWithTextIsIncludProcessView(const std::string& text, bool includProcessView) {
  // Main thread only, as every row measure; never freed, so no view outlives the toolkit at exit.
  static const auto* templateCell = new std::shared_ptr<QZVoteCell>(
      QZVoteCell::initWithStyleReuseIdentifier(platform::ui::TableViewCellStyle::Default, QZVoteCell::kReuseIdentifier));
  auto label = (*templateCell)->voteDetail();
  label->setText(text);
  const double height = CommenMethod::getHeightByLableWithMaxHeightLable(QZVoteCell::kMaxTextHeight, label);
  // With the label's top at 14 and a bar 30 high, text 40 high gives 84; without the bar it gives
  // 70, and text up to 20 high gives 50.
  if (includProcessView) return label->frame().minY() + height + (*templateCell)->voteProcessView()->frame().height();
  return std::max(50.0, height + 30);
}

/*
 * Builds and lays out one option row from its QZVoteCellData. The factory creates the subviews
 * once; after that each layout pass copies the data into them, measures the text, puts the result
 * bar under it and picks the check mark. New data therefore shows only after a layout, which
 * setVoteCellData requests.
 */
#include "Classes/Modules/User/Vote/QZVoteCell.h"

#include "Classes/Modules/User/Vote/QZVoteProcessView.h"
#include "dazarur_common/Classes/View/JXImageUtil.h"
#include "lorvist_common/tool/CommenMethod.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

using namespace platform::ui;

namespace {
// Where the interface file puts the row's parts.
const Rect kVoteCellCheckFrame{15, 15, 20, 20};
const Rect kVoteCellTextFrame{45, 14, 255, 22};
constexpr double kVoteCellBarHeight = 30;

std::shared_ptr<Image> voteCellStretched(const char* name) {
  auto image = JXImageUtil::imageNamed(name);
  if (!image) return image;
  const Size s = image->size();
  // The caps are half the image's size, rounded down: a width of 9 gives a left cap of 4, so the
  // stretching happens in the middle and the edges keep their shape.
  return image->stretchableImageWithLeftCapWidthTopCapHeight(static_cast<int>(s.width / 2),
                                                             static_cast<int>(s.height / 2));
}
}  // namespace

std::shared_ptr<QZVoteCell> QZVoteCell::initWithStyleReuseIdentifier(TableViewCellStyle style,
                                                                    const std::string& reuseIdentifier) {
  auto cell = TableViewCell::makeCell<QZVoteCell>(style, reuseIdentifier);
  // This call creates the subviews; before it the accessors return null and layoutSubviews would
  // dereference null pointers.
  cell->awakeFromNib();
  return cell;
}

void QZVoteCell::awakeFromNib() {
  setFrame({0, 0, 320, 50});
  setBackgroundColor(Color(237 / 255.0, 237 / 255.0, 237 / 255.0, 1));
  selectStatus_ = ImageView::initWithFrame(kVoteCellCheckFrame);
  contentView()->addSubview(selectStatus_);
  voteDetail_ = Label::initWithFrame(kVoteCellTextFrame);
  // Zero lifts the limit on lines, so long text wraps; its height is bounded by kMaxTextHeight
  // when it is measured.
  voteDetail_->setNumberOfLines(0);
  voteDetail_->setFont(Font::systemFontOfSize(15));
  voteDetail_->setTextColor(Color(31 / 255.0, 31 / 255.0, 31 / 255.0, 1));
  voteDetail_->setBackgroundColor(Color::clearColor());
  contentView()->addSubview(voteDetail_);
  // The bar is created here but not yet added to the row; layoutSubviews does that once there is
  // data. Its y of 0 is replaced there as well.
  voteProcessView_ = QZVoteProcessView::initWithFrame({kVoteCellTextFrame.x(), 0, kVoteCellTextFrame.width(), kVoteCellBarHeight});
  bottomSeparator_ = ImageView::initWithImage(voteCellStretched(kSeperatorImageName));
  contentView()->addSubview(bottomSeparator_);
}

std::optional<std::string> QZVoteCell::imageNameOfStatue(int statue) {
  switch (statue) {
    case 0: return std::string("vote_check_box_can_select_v3.png");
    case 1: return std::string("vote_check_box_selected_v3.png");
    case 2: return std::string("vote_check_box_selected_can_not_change_v3.png");
    case 3: return std::string("vote_check_box_can_not_select_v3.png");
    default: return std::nullopt;
  }
}

void QZVoteCell::resetVoteProcessView() {
  if (!voteCellData_) return;
  voteProcessView_->setVoteCount(voteCellData_->thisItemVoteCount);
  voteProcessView_->setTotalVoteCount(voteCellData_->totalCount);
  voteProcessView_->setNeedsLayout();
  voteProcessView_->refreshVoteCounPersentView();
}

void QZVoteCell::layoutSubviews() {
  TableViewCell::layoutSubviews();
  const Rect bounds = this->bounds();
  if (voteCellData_) {
    // The text has to be set before measuring, because the height is taken from the label itself.
    voteDetail_->setText(voteCellData_->content);
    Rect f = voteDetail_->frame();
    f.size.height = CommenMethod::getHeightByLableWithMaxHeightLable(kMaxTextHeight, voteDetail_);
    voteDetail_->setFrame(f);
    Rect bar = voteProcessView_->frame();
    // The bar starts where the text ends: text at y 14 and 40 high puts it at 54, and its 30
    // points end at 84, the height QZGetCellHeight gives for that row.
    bar.origin.y = f.maxY();
    voteProcessView_->setFrame(bar);
    // Layout runs many times, so the bar is added only while it has no parent.
    if (!voteProcessView_->superview()) contentView()->addSubview(voteProcessView_);
    // This flag alone decides whether the bar shows; voteStatue affects only the check mark. It is
    // applied on each pass, so a reused row does not keep the previous option's setting.
    voteProcessView_->setHidden(!voteCellData_->isSelectedByMyself);
    resetVoteProcessView();
    const auto name = imageNameOfStatue(voteCellData_->voteStatue);
    // A state outside 0 to 3 clears the image instead of leaving the previous mark.
    selectStatus_->setImage(name ? JXImageUtil::imageNamed(*name) : nullptr);
  }
  // The separator is placed outside the data check, so a row without data has its line too.
  bottomSeparator_->setFrame({0, bounds.height() - 1, bounds.width(), 1});
}

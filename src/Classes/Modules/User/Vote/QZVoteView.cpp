/*
 * Lays out the vote screen by hand and turns one vote into table rows. awakeFromNib builds the
 * subviews and must run before reloadData, layout or the button handlers, which use them without a
 * null check. After that reloadData drives the drawing: it pulls the vote from the delegate,
 * derives the total and the layout info, and has the table ask back for heights, header and cells,
 * which read that shared state. Taps on rows change only tempOwnItemIdList_; voteAction hands that
 * list to the delegate, which does the sending.
 */
#include "Classes/Modules/User/Vote/QZVoteView.h"

#include "Classes/Modules/User/Vote/QZGetCellHeight.h"
#include "Classes/Modules/User/Vote/QZVoteCell.h"
#include "Classes/Modules/User/Vote/QZVoteCellHeadView.h"
#include "Classes/Modules/User/Vote/QZVoteTitleView.h"
#include "dazarur_common/Classes/Model/V2/QZUser.h"
#include "dazarur_common/Classes/Model/V2/QZVote.h"
#include "dazarur_common/Classes/View/JXImageUtil.h"
#include "lorvist_common/tool/CommenMethod.h"
#include "module/DIVadovOduZedorida.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"

#include <algorithm>

using namespace platform::ui;

namespace {
Color voteViewRGB(double r, double g, double b) { return Color(r / 255.0, g / 255.0, b / 255.0, 1); }

// Both bar buttons share this look; callers only place them by their centre. The custom type
// leaves the drawing to the colours set here, and clipping makes the rounded corners cut the
// content too.
std::shared_ptr<Button> voteViewButton(const std::string& title, const Color& colour) {
  auto b = Button::buttonWithType(ButtonType::Custom);
  b->setFrame({0, 0, 130, 40});
  b->setBackgroundColor(colour);
  b->layer()->setCornerRadius(5);
  b->setClipsToBounds(true);
  b->titleLabel()->setFont(Font::systemFontOfSize(16));
  b->setTitleColorForState(Color::whiteColor(), kControlStateNormal);
  b->setTitleForState(title, kControlStateNormal);
  return b;
}
}  // namespace

// The object has to be owned by a shared_ptr before awakeFromNib runs, because that calls
// shared_from_this. The frame comes first as well, since the subviews are measured from bounds().
std::shared_ptr<QZVoteView> QZVoteView::initWithFrame(const Rect& frame) {
  auto v = std::make_shared<QZVoteView>();
  v->setFrame(frame);
  v->awakeFromNib();
  return v;
}

// The table can outlive this view if someone took it through tableView(), so its links back are
// cut here. It is null when awakeFromNib never ran.
QZVoteView::~QZVoteView() {
  if (tableView_) {
    tableView_->setDataSource({});
    tableView_->setTableDelegate(nullptr);
  }
}

void QZVoteView::awakeFromNib() {
  const Color grey = voteViewRGB(237, 237, 237);
  setBackgroundColor(grey);
  const double W = bounds().width(), H = bounds().height();
  // A missing nib view or one of another type makes the cast yield null, and the view is then
  // built in code.
  voteTitleView_ = std::dynamic_pointer_cast<QZVoteTitleView>(CommenMethod::getMainViewFromNibOwner("QZVoteTitleView", nullptr));
  if (!voteTitleView_) voteTitleView_ = QZVoteTitleView::initWithFrame({0, 0, W, kTitleHeight});
  voteTitleView_->setAutoresizingMask(kAutoresizingFlexibleWidth);
  addSubview(voteTitleView_);
  // The section header is only kept here, not added as a subview; the table gets it from
  // tableViewViewForHeaderInSection.
  voteCellHeadView_ =
      std::dynamic_pointer_cast<QZVoteCellHeadView>(CommenMethod::getMainViewFromNibOwner("QZVoteCellHeadView", nullptr));
  if (!voteCellHeadView_) voteCellHeadView_ = QZVoteCellHeadView::initWithFrame({0, 0, W, 36});

  // With H = 460 the table takes 99 to 396 (460 - 163 = 297 high) and the bar 396 to 452, leaving
  // 8 points below it. layoutSubviews repeats this sum, so change both together.
  tableView_ = TableView::initWithFrameStyle({0, kTitleHeight, W, H - kTableHeightLoss}, TableViewStyle::Plain);
  tableView_->setBackgroundColor(grey);
  tableView_->setBackgroundView(nullptr);
  tableView_->setSeparatorStyle(TableViewCellSeparatorStyle::None);
  tableView_->setAutoresizingMask(kAutoresizingFlexibleWidth);
  auto me = std::static_pointer_cast<QZVoteView>(shared_from_this());
  tableView_->setDataSource(std::static_pointer_cast<TableViewDataSource>(me));
  tableView_->setTableDelegate(std::static_pointer_cast<TableViewDelegate>(me));
  addSubview(tableView_);

  voteAndRefreshActionBg_ = View::initWithFrame({0, kTitleHeight + H - kTableHeightLoss, W, kBarHeight});
  voteAndRefreshActionBg_->setAutoresizingMask(kAutoresizingFlexibleWidth);
  auto image = JXImageUtil::imageNamed(kToolBarImageName);
  if (image) {
    // Caps of half the size let only the middle of the image stretch, so its edges keep their
    // shape at whatever width the bar has.
    const Size s = image->size();
    image = image->stretchableImageWithLeftCapWidthTopCapHeight(static_cast<int>(s.width / 2), static_cast<int>(s.height / 2));
  }
  toolBarImageView_ = ImageView::initWithImage(image);
  toolBarImageView_->setFrame(voteAndRefreshActionBg_->bounds());
  voteAndRefreshActionBg_->addSubview(toolBarImageView_);
  // At W = 320 the centres are 80 and 240, so the 130 point buttons span 15 to 145 and 175 to 305.
  refresh_ = voteViewButton(kRefreshTitle, voteViewRGB(32, 192, 0));
  refresh_->setCenter({W / 4, kBarHeight / 2});
  voteBtn_ = voteViewButton(kVoteTitle, voteViewRGB(23, 131, 253));
  voteBtn_->setCenter({W * 3 / 4, kBarHeight / 2});
  refresh_->addTargetActionForControlEvents(me, &QZVoteView::refreshTouchDown, kControlEventTouchDown, "refreshTouchDown:");
  refresh_->addTargetActionForControlEvents(me, &QZVoteView::refreshTouchUpOutSide, kControlEventTouchUpOutside,
                                            "refreshTouchUpOutSide:");
  refresh_->addTargetActionForControlEvents(me, &QZVoteView::refreshAction, kControlEventTouchUpInside, "refreshAction:");
  voteBtn_->addTargetActionForControlEvents(me, &QZVoteView::voteTouchDown, kControlEventTouchDown, "voteTouchDown:");
  voteBtn_->addTargetActionForControlEvents(me, &QZVoteView::voteTouchUpOutSide, kControlEventTouchUpOutside,
                                            "voteTouchUpOutSide:");
  voteBtn_->addTargetActionForControlEvents(me, &QZVoteView::voteAction, kControlEventTouchUpInside, "voteAction:");
  voteAndRefreshActionBg_->addSubview(refresh_);
  voteAndRefreshActionBg_->addSubview(voteBtn_);
  addSubview(voteAndRefreshActionBg_);
  voteViewLayoutInfo_ = QZVoteViewLayoutInfo::init();
}

// ---- state ----

long long QZVoteView::totalNumberOfVotesOf(const QZVote& vote) {
  // Null options are skipped and a vote without options gives 0: counts of 3, null and 5 add up to
  // 8.
  long long total = 0;
  if (vote.voteOptions)
    for (const auto& o : *vote.voteOptions)
      if (o) total += o->count;
  return total;
}

// The end of the vote is tested first, so it overrides both authorship and an earlier choice. An
// author who has not voted gets isEditing and isShowVotePercent together, seeing results while
// choosing. The middle case sets no title, which is what makes the table drop its header.
std::shared_ptr<QZVoteViewLayoutInfo> QZVoteView::layoutInfoForVote(const QZVote& vote) {
  auto info = QZVoteViewLayoutInfo::init();
  const bool voted = vote.selectedOptionIDs && !vote.selectedOptionIDs->empty();
  const bool creator = vote.author && vote.author->userId && QZUser::isCurrentSignedUserWithId(vote.author->userId);
  if (vote.isEnded) {
    info->isEditing = false;
    info->tableViewHeadTitle = std::string(kEndedTitle);
    info->isShowVotePercent = true;
  } else if (creator || voted) {
    info->isEditing = !voted;
    info->isShowVotePercent = true;
  } else {
    info->isEditing = true;
    info->tableViewHeadTitle = std::string(kVoteFirstTitle);
    info->isShowVotePercent = false;
  }
  return info;
}

bool QZVoteView::isVoteEnd() const { return vote_ && vote_->isEnded; }

bool QZVoteView::isMeTheVoteCreater() const {
  return vote_ && vote_->author && vote_->author->userId && QZUser::isCurrentSignedUserWithId(vote_->author->userId);
}

bool QZVoteView::isHasBeenVoteByMyself() const {
  return vote_ && vote_->selectedOptionIDs && !vote_->selectedOptionIDs->empty();
}

void QZVoteView::setUpTotalNumberOfVotes() { totalNumberOfVotes_ = vote_ ? totalNumberOfVotesOf(*vote_) : 0; }

// Starts again from the delegate's vote: a choice made on screen but not sent is replaced by the
// vote's own selectedOptionIDs. The total and the layout info must be ready before the table
// reloads, because the cells read both. Without a delegate or a vote the table is empty and
// nothing can be chosen.
void QZVoteView::reloadData() {
  auto d = delegate();
  vote_ = d ? d->qZVoteViewGetVoteData(*this) : nullptr;
  tempOwnItemIdList_ = vote_ && vote_->selectedOptionIDs ? *vote_->selectedOptionIDs : std::vector<std::string>{};
  voteTitleView_->setVote(vote_);
  setUpTotalNumberOfVotes();
  voteViewLayoutInfo_ = vote_ ? layoutInfoForVote(*vote_) : QZVoteViewLayoutInfo::init();
  voteTitleView_->setNeedsLayout();
  tableView_->reloadData();
  setNeedsLayout();
}

// Builds what one cell draws. An index outside the options, or a null option, gives the untouched
// default data; a negative row becomes a huge size_t and fails the same bound check.
std::shared_ptr<QZVoteCellData> QZVoteView::makeQZVoteCellDataWithtableViewCellForRowAtIndexPath(const IndexPath& path) {
  auto data = QZVoteCellData::init();
  const auto row = static_cast<size_t>(path.row);
  if (!vote_ || !vote_->voteOptions || row >= vote_->voteOptions->size()) return data;
  const auto& option = (*vote_->voteOptions)[row];
  if (!option) return data;
  data->content = option->name.value_or("");
  data->totalCount = totalNumberOfVotes_;
  data->thisItemVoteCount = option->count;
  // Despite its name this field carries whether percentages are shown, the same flag the row
  // height is computed from. The user's own choice travels in voteStatue.
  data->isSelectedByMyself = voteViewLayoutInfo_->isShowVotePercent;
  const bool chosen = option->optionId && std::find(tempOwnItemIdList_.begin(), tempOwnItemIdList_.end(),
                                                    *option->optionId) != tempOwnItemIdList_.end();
  // While choosing, 1 is a picked option and 0 an unpicked one; in the results, 2 is picked and 3
  // unpicked. An option without an id counts as unpicked.
  data->voteStatue = voteViewLayoutInfo_->isEditing ? (chosen ? 1 : 0) : (chosen ? 2 : 3);
  return data;
}

// ---- buttons ----

void QZVoteView::refreshTouchDown() { refresh_->setBackgroundColor(voteViewRGB(28, 170, 0)); }
void QZVoteView::refreshTouchUpOutSide() { refresh_->setBackgroundColor(voteViewRGB(32, 192, 0)); }
void QZVoteView::voteTouchDown() { voteBtn_->setBackgroundColor(voteViewRGB(7, 117, 244)); }
void QZVoteView::voteTouchUpOutSide() { voteBtn_->setBackgroundColor(voteViewRGB(23, 131, 253)); }

// A touch that ends inside does not send the touch-up-outside event, so the normal colour is put
// back here before the delegate is told.
void QZVoteView::refreshAction() {
  refreshTouchUpOutSide();
  if (auto d = delegate()) d->QZVoteViewRefreshActionWith(*this);
}

// While choosing, the picked ids go to the delegate and the view leaves choosing at once, without
// waiting for the answer. In the results the same button only switches back to choosing. Title and
// percentages stay as they are until the next reloadData makes new layout info.
void QZVoteView::voteAction() {
  voteTouchUpOutSide();
  if (voteViewLayoutInfo_->isEditing) {
    // With nothing picked the user gets a hint and the early return keeps the view in choosing.
    if (tempOwnItemIdList_.empty()) {
      if (auto app = DIVadovOduZedorida::getAppDelegate()) app->alertMessage("", kChooseFirstText);
      return;
    }
    if (auto d = delegate()) d->QZVoteViewRefreshVoteActionWithVoteItmeIdList(*this, tempOwnItemIdList_);
  }
  voteViewLayoutInfo_->isEditing = !voteViewLayoutInfo_->isEditing;
  setNeedsLayout();
  tableView_->reloadData();
}

// The state is a plain switch, not a count: one enableButtons call undoes several disableButtons
// calls.
void QZVoteView::disableButtons() {
  refresh_->setEnabled(false);
  voteBtn_->setEnabled(false);
}

void QZVoteView::enableButtons() {
  refresh_->setEnabled(true);
  voteBtn_->setEnabled(true);
}

// ---- layout ----

void QZVoteView::layoutSubviews() {
  View::layoutSubviews();
  // Measured from this view's bounds at every layout: the first bounds a
  // screen gets may still be the whole window's, before its bars are known.
  const double W = bounds().width();
  // Below a height of 163 the difference would be negative, so the table shrinks to 0 instead.
  const double tableHeight = std::max(0.0, bounds().height() - kTableHeightLoss);
  Rect table = tableView_->frame();
  // An ended vote needs no bar, and the table takes over its 56 points: with H = 460 it grows from
  // 297 to 353.
  if (isVoteEnd()) {
    voteAndRefreshActionBg_->setHidden(true);
    table.size.height = tableHeight + kBarHeight;
  } else {
    voteAndRefreshActionBg_->setHidden(false);
    table.size.height = tableHeight;
    voteBtn_->setTitleForState(isHasBeenVoteByMyself() ? kRevoteTitle : kVoteTitle, kControlStateNormal);
  }
  tableView_->setFrame(table);
  // Uses tableHeight, not the table's new height, so the bar's place does not depend on whether
  // the vote has ended.
  voteAndRefreshActionBg_->setFrame({0, table.minY() + tableHeight, W, kBarHeight});
  toolBarImageView_->setFrame(voteAndRefreshActionBg_->bounds());
  refresh_->setCenter({W / 4, kBarHeight / 2});
  // Until the user has voted only the vote button shows, centred; afterwards refresh joins it and
  // the two share the width as at 320 above.
  if (!isHasBeenVoteByMyself()) {
    refresh_->setHidden(true);
    voteBtn_->setCenter({W / 2, kBarHeight / 2});
  } else {
    refresh_->setHidden(false);
    voteBtn_->setCenter({W * 3 / 4, kBarHeight / 2});
  }
  tableView_->setAllowsSelection(voteViewLayoutInfo_->isEditing);
}

// ---- table ----

int QZVoteView::tableViewNumberOfRowsInSection(TableView&, int) {
  // Null options are counted too, which keeps the row number equal to the index in voteOptions for
  // the cell, height and tap methods.
  return vote_ && vote_->voteOptions ? static_cast<int>(vote_->voteOptions->size()) : 0;
}

std::shared_ptr<TableViewCell> QZVoteView::tableViewCellForRowAtIndexPath(TableView& table, const IndexPath& path) {
  // Tries a used cell, then the nib, then one built in code. Whatever its source, the cell gets
  // new data below, so a reused one does not keep another option's text.
  auto cell = std::dynamic_pointer_cast<QZVoteCell>(table.dequeueReusableCellWithIdentifier(QZVoteCell::kReuseIdentifier));
  if (!cell) cell = std::dynamic_pointer_cast<QZVoteCell>(CommenMethod::getMainViewFromNibOwner("QZVoteCell", nullptr));
  if (!cell) cell = QZVoteCell::initWithStyleReuseIdentifier(TableViewCellStyle::Default, QZVoteCell::kReuseIdentifier);
  cell->setSelectionStyle(TableViewCellSelectionStyle::None);
  cell->setVoteCellData(makeQZVoteCellDataWithtableViewCellForRowAtIndexPath(path));
  return cell;
}

// Takes the text and the percentage flag from the same places as the cell data; if the two drifted
// apart, rows would be cut off or leave gaps.
std::optional<double> QZVoteView::tableViewHeightForRowAtIndexPath(TableView&, const IndexPath& path) {
  const auto row = static_cast<size_t>(path.row);
  std::string text;
  if (vote_ && vote_->voteOptions && row < vote_->voteOptions->size() && (*vote_->voteOptions)[row])
    text = (*vote_->voteOptions)[row]->name.value_or("");
  return QZGetCellHeight::getVoteCellHeightWithTextIsIncludProcessView(text, voteViewLayoutInfo_->isShowVotePercent);
}

// Must test the same condition as tableViewViewForHeaderInSection, so that no space is kept for a
// header that is not there.
std::optional<double> QZVoteView::tableViewHeightForHeaderInSection(TableView&, int) {
  if (!vote_ || !voteViewLayoutInfo_->tableViewHeadTitle) return 0.0;
  return voteCellHeadView_->frame().height();
}

std::shared_ptr<View> QZVoteView::tableViewViewForHeaderInSection(TableView&, int) {
  if (!vote_ || !voteViewLayoutInfo_->tableViewHeadTitle) return nullptr;
  voteCellHeadView_->setAlterText(voteViewLayoutInfo_->tableViewHeadTitle);
  voteCellHeadView_->setNeedsLayout();
  return voteCellHeadView_;
}

// Returning nothing refuses the selection, a second guard beside setAllowsSelection, which is only
// brought up to date at the next layout.
std::optional<IndexPath> QZVoteView::tableViewWillSelectRowAtIndexPath(TableView&, const IndexPath& path) {
  if (!voteViewLayoutInfo_->isEditing) return std::nullopt;
  return path;
}

void QZVoteView::tableViewDidSelectRowAtIndexPath(TableView& table, const IndexPath& path) {
  // The row is deselected at once because the mark is drawn from tempOwnItemIdList_, not from the
  // table's own selection.
  table.deselectRowAtIndexPathAnimated(path, false);
  const auto row = static_cast<size_t>(path.row);
  if (!vote_ || !vote_->voteOptions || row >= vote_->voteOptions->size() || !(*vote_->voteOptions)[row]) return;
  const auto& id = (*vote_->voteOptions)[row]->optionId;
  if (!id) return;
  // With {a} picked, tapping b gives {a, b} in a multiple choice vote and {b} in a single one.
  // Tapping a again removes it in the first, but leaves it picked in the second.
  if (vote_->isMultipleSelections()) {
    auto it = std::find(tempOwnItemIdList_.begin(), tempOwnItemIdList_.end(), *id);
    if (it == tempOwnItemIdList_.end()) tempOwnItemIdList_.push_back(*id);
    else tempOwnItemIdList_.erase(it);
  } else {
    tempOwnItemIdList_ = {*id};
  }
  // The whole table is redrawn since a single choice also changes the row that was picked before.
  table.reloadData();
}

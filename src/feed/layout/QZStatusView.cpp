/*
 * Builds, fills and places the pieces of a feed row from the layouter node each view holds. Fixed
 * subviews and colours are made in setupView, while the text labels and the shared picture wait
 * for the first updateContent that finds a node, and are then reused. updateContent copies the
 * node's data into the subviews; layoutSubviews, where a view has one, places them from the
 * current bounds. Tap handlers ask layouter() again when the tap comes, so they act on the node
 * held at that moment.
 */
#include "feed/layout/QZStatusView.h"

#include "dazarur_common/Classes/Model/V2/QZCompositeImageSource.h"
#include "dazarur_common/Classes/Model/V2/QZImageSize.h"
#include "dazarur_common/Classes/Model/V2/QZStatus.h"
#include "dazarur_common/Classes/Model/V2/QZUser.h"
#include "dazarur_common/Classes/Views/QZStatusExpressionLabel.h"
#include "feed/layout/QZStatusLayouter.h"
#include "media/QZThumbnailView.h"
#include "module/QZDefaultViewControllerContext.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

#include <algorithm>
#include <cfloat>

using namespace platform::ui;

namespace {
constexpr unsigned kStatusViewFlexibleSize = kAutoresizingFlexibleWidth | kAutoresizingFlexibleHeight;

Color statusViewGrey(int n) { return Color(n / 255.0, n / 255.0, n / 255.0, 1); }

// A stretching background behind everything else of the view.
void statusViewAddBackground(View& view, const char* name, EdgeInsets caps) {
  auto image = Image::imageNamed(name);
  auto background = ImageView::initWithImage(image ? image->resizableImageWithCapInsets(caps) : nullptr);
  // The frame is only a starting point; the flexible mask makes the background follow later
  // resizing. Index 0 keeps it under subviews added before this call.
  background->setFrame({{0, 0}, view.frame().size});
  background->setAutoresizingMask(kStatusViewFlexibleSize);
  view.insertSubviewAtIndex(background, 0);
}

// Makes the label for a text view on its first fill. Registering it with setTextView is what lets
// the textView() checks in updateContent find it; without that call each fill would add another
// label.
template <class Label>
std::shared_ptr<Label> statusViewTextLabel(QZCoreTextLayouterView& view, uint8_t type, int grey) {
  auto node = std::dynamic_pointer_cast<QZCoreTextLayouter>(view.layouter());
  auto label = Label::initWithFrameAndTypeUrlRespondFucIfNeed({}, type);
  label->setBackgroundColor(Color::clearColor());
  label->setAutoresizingMask(kStatusViewFlexibleSize);
  label->setTextColor(statusViewGrey(grey));
  // The size comes from the text node; a layouter of another kind, or none, falls back to 15
  // points.
  label->setFont(Font::systemFontOfSize(node ? node->fontSize : 15));
  view.addSubview(label);
  view.setTextView(label);
  return label;
}

// Gives the label type stored on the text node, or 0 without one. It is read only while the label
// is being made.
uint8_t statusViewNodeType(const QZCoreTextLayouterView& view) {
  auto node = std::dynamic_pointer_cast<QZCoreTextLayouter>(view.layouter());
  return node ? node->type : 0;
}
}  // namespace

// ---- card and forwarded box ----

void QZStatusView::setupView() {
  setBackgroundColor(statusViewGrey(250));
  layer()->setBorderWidth(0.5);
  layer()->setBorderColor(statusViewGrey(203));
}

void QZSubStatusView::setupView() { statusViewAddBackground(*this, "inbox_comment_bg", {10, 30, 10, 10}); }

// ---- texts ----

void QZStatusCoreTextView::updateContent() {
  // Without a node there is no font size or text to take, so nothing is made and an existing label
  // keeps what it shows.
  if (!layouter()) return;
  // The type is fixed here, whereas the other text views take it from their node.
  if (!textView()) statusViewTextLabel<QZStatusExpressionLabel>(*this, QZExpressionLabelTypeExpression, 62);
  QZCoreTextLayouterView::updateContent();
}

void QZSubStatusCoreTextView::updateContent() {
  if (!layouter()) return;
  if (!textView()) statusViewTextLabel<QZStatusExpressionLabel>(*this, statusViewNodeType(*this), 109);
  QZCoreTextLayouterView::updateContent();
}

void QZCommentStatusCoreTextView::updateContent() {
  if (!layouter()) return;
  if (!textView()) statusViewTextLabel<QZExpressionLabel>(*this, statusViewNodeType(*this), 109);
  QZCoreTextLayouterView::updateContent();
}

void QZExtendStatusCoreTextLayouterView::updateContent() {
  if (!layouter()) return;
  if (!textView()) statusViewTextLabel<QZExpressionLabel>(*this, statusViewNodeType(*this), 109);
  QZCoreTextLayouterView::updateContent();
  // The label keeps its frame (no layout pass of its own): give it the size.
  textView()->setFrame(bounds());
}

void QZExtendStatusForwardedStatusCoreTextLayouterView::setupView() {
  // Has to exist before the first layout pass, because layoutSubviews uses the separator without a
  // null check.
  separatorImageView_ = ImageView::initWithImage(Image::imageNamed("status_footer_top_separator_bg"));
  addSubview(separatorImageView_);
}

void QZExtendStatusForwardedStatusCoreTextLayouterView::updateContent() {
  if (!layouter()) return;
  if (!textView()) statusViewTextLabel<QZExpressionLabel>(*this, statusViewNodeType(*this), 109);
  QZCoreTextLayouterView::updateContent();
}

void QZExtendStatusForwardedStatusCoreTextLayouterView::layoutSubviews() {
  QZCoreTextLayouterView::layoutSubviews();
  if (auto label = textView()) label->setFrame(bounds());
  // The line lies outside the view, from 2 to 1 points above its top edge, so it shows only while
  // this view does not clip its subviews.
  separatorImageView_->setFrame({bounds().x(), -2, bounds().width(), 1});
}

// ---- group flag ----

std::shared_ptr<QZStatusFromGroupTipView> QZStatusFromGroupTipView::initWithFrame(const Rect& frame) {
  auto v = std::make_shared<QZStatusFromGroupTipView>();
  v->setFrame(frame);
  auto image = Image::imageNamed("status_group_flag_bg");
  if (image) {
    Size s = image->size();
    image = image->stretchableImageWithLeftCapWidthTopCapHeight(static_cast<int>(s.width / 2),
                                                                static_cast<int>(s.height / 2));
  }
  v->background_ = ImageView::initWithImage(image);
  v->background_->setFrame(v->bounds());
  v->background_->setAutoresizingMask(kStatusViewFlexibleSize);
  v->addSubview(v->background_);
  v->arrowImageView_ = ImageView::initWithImage(Image::imageNamed("status_group_flag_arrow"));
  v->addSubview(v->arrowImageView_);
  v->groupNameLabel_ = Label::initWithFrame({});
  v->groupNameLabel_->setTextColor(statusViewGrey(128));
  v->groupNameLabel_->setBackgroundColor(Color::clearColor());
  v->groupNameLabel_->setFont(Font::systemFontOfSize(13));
  v->addSubview(v->groupNameLabel_);
  v->lock_ = ImageView::initWithImage(Image::imageNamed("status_group_flag_lock"));
  v->addSubview(v->lock_);
  return v;
}

std::shared_ptr<QZStatusFromGroupTipView> QZStatusFromGroupTipView::initWithGroupName(const std::string& name) {
  // The tip starts with an empty frame, so the caller has to size it.
  auto v = initWithFrame({});
  v->setupViewWithGroupName(name);
  return v;
}

void QZStatusFromGroupTipView::setupViewWithGroupName(const std::string& name) {
  groupNameLabel_->setText(name);
  setNeedsLayout();
}

void QZStatusFromGroupTipView::layoutSubviews() {
  const double w = bounds().width(), h = bounds().height();
  background_->setFrame(bounds());
  // sizeToFit comes first because the frames below are built from the sizes it leaves.
  arrowImageView_->sizeToFit();
  lock_->sizeToFit();
  groupNameLabel_->sizeToFit();
  Size a = arrowImageView_->frame().size, l = lock_->frame().size;
  arrowImageView_->setFrame({14, (h - a.height) / 2, a.width, a.height});
  lock_->setFrame({w - l.width - 10, (h - l.height) / 2, l.width, l.height});
  const double labelHeight = groupNameLabel_->frame().height();
  // The name starts 14 past the arrow and gets the width less 70. In a tip 200 wide with an arrow
  // 10 wide, the arrow spans 14 to 24 and the name 38 to 168; a lock 12 wide then spans 178 to
  // 190.
  groupNameLabel_->setFrame({arrowImageView_->frame().maxX() + 14, (h - labelHeight) / 2, w - 70, labelHeight});
}

Size QZStatusFromGroupTipView::sizeWithTextConstrainedWidth(const std::string& text, double width) {
  // The font measured with has to match the label's 13 points. With a width of 300 the text may
  // take 228: a name measuring 100 gives 172 by 26, and layoutSubviews then gives its label 102,
  // two more than it needs. The max keeps the room from going negative.
  const double room = std::max(0.0, width - 72);
  Size measured = TextMeasurer::sizeWithFontConstrainedToSize(text, Font::systemFontOfSize(13), {room, FLT_MAX},
                                                               LineBreakMode::CharWrap);
  return {std::min(measured.width, room) + 72, 26};
}

void QZGroupFlagLayouterView::setupView() {
  tip_ = QZStatusFromGroupTipView::initWithFrame({});
  tip_->setAutoresizingMask(kStatusViewFlexibleSize);
  addSubview(tip_);
}

void QZGroupFlagLayouterView::updateContent() {
  // A layouter of another kind leaves the old name in place; the base update and the frame below
  // run either way.
  if (auto node = std::dynamic_pointer_cast<QZGroupFlagLayouter>(layouter())) tip_->setupViewWithGroupName(node->groupName());
  QZLayouterView::updateContent();
  tip_->setFrame(bounds());
}

// ---- vote ----

void QZVoteLayouterView::setupView() {
  setBackgroundColor(Color::clearColor());
  voteButton_ = Button::buttonWithType(ButtonType::Custom);
  auto normal = Image::imageNamed("status_vote_btn");
  voteButton_->setImageForState(normal, kControlStateNormal);
  voteButton_->setImageForState(Image::imageNamed("status_vote_btn_hl"), kControlStateHighlighted);
  voteButton_->setTitleForState(std::string(kVoteTitle), kControlStateNormal);
  voteButton_->setTitleColorForState(statusViewGrey(128), kControlStateNormal);
  voteButton_->titleLabel()->setFont(Font::systemFontOfSize(13));
  voteButton_->setTitleEdgeInsets({32, 10, 0, 0});
  voteButton_->setFrame({0, 0, 120, normal ? normal->size().height : 0});
  voteButton_->addTargetActionForControlEvents(selfAs<QZVoteLayouterView>(), &QZVoteLayouterView::voteButtonTapped,
                                               kControlEventTouchUpInside, "voteButtonTapped:");
  addSubview(voteButton_);
}

void QZVoteLayouterView::voteButtonTapped() {
  auto node = layouter();
  auto status = node ? node->data() : nullptr;
  // The id stays empty when there is no node, no status or no extra message. The vote controller
  // is asked for in those cases too.
  std::optional<std::string> voteId;
  if (status && status->extraMessage) voteId = status->extraMessage->referenceId;
  QZDefaultViewControllerContext::defaultViewControllerContext()->showVoteControllerWithVoteIdSender(voteId,
                                                                                                     sharedView());
}

// ---- documents ----

void QZStatusDocumentLayouterView::setupView() {
  QZDocumentListLayouterView::setupView();
  docListView()->setTextColor(statusViewGrey(62));
}

void QZSubStatusDocumentLayouterView::setupView() {
  QZDocumentListLayouterView::setupView();
  docListView()->setTextColor(statusViewGrey(109));
}

// ---- comment row ----

void QZCommentCellLayouterView::setupView() { setBackgroundColor(Color::clearColor()); }

void QZCommentHeadLayouterView::setupView() {
  nameLabel_ = Label::initWithFrame({});
  nameLabel_->setBackgroundColor(Color::clearColor());
  nameLabel_->setTextColor(Color::blackColor());
  nameLabel_->setFont(Font::systemFontOfSize(16));
  addSubview(nameLabel_);
  timeLabel_ = Label::initWithFrame({});
  timeLabel_->setBackgroundColor(Color::clearColor());
  timeLabel_->setTextColor(statusViewGrey(128));
  timeLabel_->setFont(Font::systemFontOfSize(11));
  addSubview(timeLabel_);
}

void QZCommentHeadLayouterView::updateContent() {
  auto node = layouter();
  // Without a status both labels keep their earlier texts. With one, a missing author, name or
  // date becomes an empty string, so nothing of the previous comment is left behind.
  if (auto status = node ? node->data() : nullptr) {
    nameLabel_->setText(status->author ? status->author->screenName.value_or("") : "");
    timeLabel_->setText(status->createdAtDateAsString().value_or(""));
  }
  QZLayouterView::updateContent();
}

void QZCommentHeadLayouterView::layoutSubviews() {
  const double w = bounds().width(), h = bounds().height();
  nameLabel_->setFrame({0, 0, 164, h});
  timeLabel_->sizeToFit();
  Size t = timeLabel_->frame().size;
  // Centring by half its size puts the time in the top right corner: in a row 300 wide, a time of
  // 40 by 14 is centred at 280, 7 and ends at the right edge.
  timeLabel_->setCenter({w - t.width / 2, t.height / 2});
}

// ---- shared content ----

void QZExtendStatusLayouterView::setupView() { statusViewAddBackground(*this, "extend_status_bg", {10, 30, 5, 10}); }

void QZExtendStatusThumbnailsView::updateContent() {
  auto node = std::dynamic_pointer_cast<QZThumbnailsLayouter>(layouter());
  if (!node) return;
  // The picture view and its tap recognizer are made once; later fills only swap the source and
  // the frame. Making them again would stack pictures and taps.
  if (!thumbnailView_) {
    thumbnailView_ = QZThumbnailView::thumbnailViewWithSize(QZImageSize::defaultThumbnailImageSize());
    thumbnailView_->setAutoresizingMask(kStatusViewFlexibleSize);
    addSubview(thumbnailView_);
    auto tap = TapGestureRecognizer::init();
    tap->addTargetAction(selfAs<QZExtendStatusThumbnailsView>(), &QZExtendStatusThumbnailsView::didTapOnThumbnailView,
                         "didTapOnThumbnailView:");
    thumbnailView_->addGestureRecognizer(tap);
  }
  // The picture loads only when the row's loading pass asks.
  thumbnailView_->setImageDataSourceWithNoLoading(node->imageSource());
  QZLayouterView::updateContent();
  thumbnailView_->setFrame(bounds());
}

void QZExtendStatusThumbnailsView::loadThumbailsImage() {
  auto node = std::dynamic_pointer_cast<QZThumbnailsLayouter>(layouter());
  // Does nothing before updateContent has made the picture view or when the node has no source, so
  // the loading pass may reach a row that is not filled yet.
  if (node && node->imageSource() && thumbnailView_) thumbnailView_->setLoadThumbnail(true);
}

void QZExtendStatusThumbnailsView::didTapOnThumbnailView() {
  auto node = std::dynamic_pointer_cast<QZThumbnailsLayouter>(layouter());
  if (!node) return;
  const auto& source = node->imageSource();
  auto router = QZDefaultViewControllerContext::defaultViewControllerContext();
  // Sources with attachments under this key take the path that can show videos, with this view as
  // the sender. All others, including a missing source, go to the picture viewer along with the
  // image view on screen.
  if (source && !source->propertyForKey(QZStatusThumbnailsLayouter::kAttachmentsKey).is_null()) {
    router->showImagesOrVideosStartIndexSender(source, 0, sharedView());
    return;
  }
  std::vector<std::shared_ptr<View>> views;
  if (thumbnailView_) views.push_back(thumbnailView_->thumbnailView());
  router->showImagesStartIndexSrcImageViews(source, 0, views);
}

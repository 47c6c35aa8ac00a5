/*
 * Shows the body of a status: text, pictures, vote badge, documents and a box for the status it
 * extends or forwards. The box is another QZStatusBodyView in extraContentView_ and can hold one
 * more, which gives layers 0, 1 and 2. setStatus clears the reused parts, fills them, sets their
 * sizes and hidden flags, and asks for layout; layoutSubviews then stacks the visible parts from
 * top to bottom. The static height functions work from the status alone, without a view, so a
 * change to a font, gap or inset here has to be carried over to them.
 */
#include "feed/layout/QZStatusBodyView.h"

#include "dazarur_common/Classes/Model/V2/QZCompositeImageSource.h"
#include "dazarur_common/Classes/Model/V2/QZStatus.h"
#include "dazarur_common/Classes/Model/V2/QZUser.h"
#include "dazarur_common/Classes/Views/QZExpressionLabel.h"
#include "feed/dm/QZThumbnailView2.h"
#include "feed/layout/QZStatusView.h"
#include "module/QZDefaultViewControllerContext.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Screen.h"

#include <cfloat>

using namespace platform::ui;

namespace {
constexpr uint8_t kTextType = 2;
constexpr double kGroupFlagGap = 12;
const Color kBodyTextColor{28 / 255.0, 35 / 255.0, 42 / 255.0, 1};

// The label starts with a zero frame; setLabelText gives it a size once there is text. The font
// size set here must match the one used for measuring, or text is cut off or leaves a gap.
std::shared_ptr<QZExpressionLabel> bodyLabel(double fontSize) {
  auto l = QZExpressionLabel::initWithFrameAndTypeUrlRespondFucIfNeed({}, kTextType);
  l->setBackgroundColor(Color::clearColor());
  l->setTextColor(kBodyTextColor);
  l->setFont(Font::systemFontOfSize(fontSize));
  return l;
}

// Measures text wrapped at the width of its layer, with no limit on height. Labels and the static
// height functions both use it, so they agree as long as they pass the same layer and font size.
// Missing or empty text takes no height.
double textHeight(const std::optional<std::string>& text, int layer, double fontSize) {
  if (!text || text->empty()) return 0;
  return QZExpressionLabel::sizeWithStringConstrainedToSizeWithTypeTextAlignmentTextColorTextFont(
             text, {QZStatusBodyView::textDisplayWidthAtLayer(layer), FLT_MAX}, kTextType, 0,
             Color::darkGrayColor(), Font::systemFontOfSize(fontSize))
      .height;
}

bool hasText(const std::optional<std::string>& t) { return t && !t->empty(); }

// A missing source, a missing list and an empty list all count as no pictures.
bool hasImages(const std::shared_ptr<QZCompositeImageSource>& s) {
  return s && s->imageSources() && !s->imageSources()->empty();
}

bool isVote(const std::shared_ptr<QZStatus>& s) { return s && s->extraMessage && s->extraMessage->isVote(); }

// "name: text", or the text alone without a name.
std::optional<std::string> namedText(const std::optional<std::string>& name, const std::optional<std::string>& text) {
  if (!hasText(name)) return text;
  // A name with no text still gives a result: "A" becomes "A: ", which hasText accepts, so the
  // label stays visible. Without a name the text is returned as it is and may be null.
  return *name + ": " + text.value_or("");
}

// The forwarded status as the nested box shows it.
std::optional<std::string> forwardedText(const std::shared_ptr<QZStatus>& forwarded) {
  std::optional<std::string> name;
  if (forwarded->author) name = forwarded->author->screenName;
  return namedText(name, forwarded->taskFormatContet());
}

std::shared_ptr<Image> boxBackground() {
  auto image = Image::imageNamed(QZStatusBodyView::kBoxBackgroundImage);
  if (!image) return nullptr;
  // With the caps at half the size the corners keep their shape and the middle is stretched. The
  // cast drops fractions: a 30 by 21 image gets caps of 15 and 10.
  return image->stretchableImageWithLeftCapWidthTopCapHeight(static_cast<int>(image->size().width / 2),
                                                             static_cast<int>(image->size().height / 2));
}

double documentsHeight(const std::shared_ptr<QZStatus>& s) {
  if (!s || !s->hasAttachments() || !s->attachments) return 0;
  // The 5 is the gap that layoutSubviews leaves above the document list.
  return QZDocumentIndicatorView::heightForDocumentsCount(static_cast<unsigned>(s->attachments->size())) + 5;
}
}  // namespace

std::shared_ptr<QZStatusBodyView> QZStatusBodyView::initWithFrame(const Rect& frame) {
  auto v = std::make_shared<QZStatusBodyView>();
  v->setFrame(frame);
  v->setAutoresizesSubviews(true);
  v->textLabel_ = bodyLabel(16);
  v->forwardTextLabel_ = bodyLabel(15);
  v->dividerView_ = ImageView::initWithImage(Image::imageNamed(kDividerImage));
  v->dividerView_->sizeToFit();
  v->dividerView_->setHidden(true);
  v->addSubview(v->textLabel_);
  v->addSubview(v->dividerView_);
  v->addSubview(v->forwardTextLabel_);
  return v;
}

// Gives the shared pointer that targets and delegates need. The static cast holds because the
// object behind sharedView() is this view.
std::shared_ptr<QZStatusBodyView> QZStatusBodyView::self() {
  return std::static_pointer_cast<QZStatusBodyView>(sharedView());
}

double QZStatusBodyView::textDisplayWidthAtLayer(int layer) {
  // The screen width is read at the first call and kept from then on. Each layer is 12 narrower
  // than the one around it: a screen 320 wide gives 248, 236 and 224 for layers 0, 1 and 2.
  static const double screenPart = Screen::mainScreen().bounds().width() - 72;
  return screenPart - 12.0 * layer;
}

std::optional<std::string> QZStatusBodyView::formatExtStatusText(const std::shared_ptr<QZExtendStatus>& ext) {
  if (!ext) return std::nullopt;
  return namedText(ext->senderName, ext->content);
}

// The same for the status that the extended one forwards in turn. Callers check hasForwarded()
// first.
std::optional<std::string> QZStatusBodyView::formatForwardExtStatusText(const std::shared_ptr<QZExtendStatus>& ext) {
  if (!ext) return std::nullopt;
  return namedText(ext->forwardedSenderName, ext->forwardedContent);
}

// ---- content ----

void QZStatusBodyView::setStatus(const std::shared_ptr<QZStatus>& status) {
  // The status is kept because reload and the tap handlers read it later.
  status_ = status;
  updateWithStatus(status);
}

void QZStatusBodyView::reload() { updateWithStatus(status_); }

void QZStatusBodyView::setLabelText(const std::shared_ptr<QZExpressionLabel>& label,
                                    const std::optional<std::string>& text, int layer) {
  label->setText(text.value_or(""));
  const double w = textDisplayWidthAtLayer(layer);
  // The size has to follow the label's font. The body's own text is drawn at 16; the forward label
  // and the texts in boxes are drawn at 15. Measuring with the wrong one would give a wrong
  // height.
  const double h = hasText(text) ? textHeight(text, layer, label == textLabel_ && layer == 0 ? 16 : 15) : 0;
  // Width and height are settled here and the position is left alone, since layoutSubviews moves
  // the label later and reads its size from the frame.
  label->setFrame({label->frame().x(), label->frame().y(), w, h});
  label->setHidden(!hasText(text));
}

void QZStatusBodyView::updateWithStatus(const std::shared_ptr<QZStatus>& status) {
  // Parts are reused from one status to the next, so whatever the last one showed must be hidden
  // before the new one is filled in.
  reset();
  // The flag is removed rather than hidden because layoutSubviews tests just whether it exists. A
  // hidden one would still push the text down.
  if (groupFlag_) {
    groupFlag_->removeFromSuperview();
    groupFlag_.reset();
  }
  if (!status) {
    setNeedsLayout();
    return;
  }
  // Position 1 leaves the group flag out. calculateStatusBodyHeightBodyViewPosition makes the same
  // test, and the two must stay alike or the row height will be wrong.
  if (status->isGroup() && position_ != 1) {
    const std::string name = status->groupName.value_or("");
    groupFlag_ = QZStatusFromGroupTipView::initWithGroupName(name);
    const Size s = QZStatusFromGroupTipView::sizeWithTextConstrainedWidth(name, textDisplayWidthAtLayer(0));
    groupFlag_->setFrame({0, 0, s.width, s.height});
    addSubview(groupFlag_);
  }
  setLabelText(textLabel_, status->taskFormatContet(), 0);
  // This has to come before the pictures, which may belong in a box that is created or shown here.
  updateExtraContentWithStatus(status);
  if (style_ & kStyleShowPictures) {
    // The origin tells which layer gets the pictures: 1 is this view, 2 the box and 3 the box
    // inside the box. If that box does not exist, no pictures are set up.
    unsigned origin = 0;
    auto source = status->actuallyCompositeImageSourceAndType(&origin);
    if (hasImages(source)) {
      auto delegate = thumbnailDelegate_;
      if (origin == 1) {
        setupThumbnailViewStatusVisibilityDelegate(source, status, true, delegate);
      } else if (origin == 2 && extraContentView_) {
        // Pictures in a box carry the forwarded status, which currentVisibleThumbnailView later
        // returns as their owner. The box also gets this view's delegate, so a tap there reaches
        // the same object.
        extraContentView_->setupThumbnailViewStatusVisibilityDelegate(source, status->forwardedStatus, true, delegate);
      } else if (origin == 3 && extraContentView_ && extraContentView_->extraContentView_) {
        extraContentView_->extraContentView_->setupThumbnailViewStatusVisibilityDelegate(
            source, status->forwardedStatus, true, delegate);
      }
    }
  }
  if (isVote(status)) {
    setupExtraMessageTypeViewTargetExtraMessageType(Image::imageNamed(kVoteBadgeImage), kVoteBadgeTag);
  } else if (extraMessageTypeView_) {
    // reset() hides the badges of the boxes but not this view's own, so an old badge has to be
    // hidden here.
    extraMessageTypeView_->setHidden(true);
  }
  if (status->hasAttachments()) showDocuments(status->attachments);
  setNeedsLayout();
}

void QZStatusBodyView::updateExtraContentWithStatus(const std::shared_ptr<QZStatus>& status) {
  if (!status) return;
  // An extended status wins over a forwarded one when both are present. The height calculation
  // chooses in the same order.
  if (status->extendStatus) {
    setExtraContentViewVisibilityParentViewAtLayer(true, *this, 1);
    auto box = extraContentView_;
    box->changeBackgroundImageParentView(boxBackground(), *this);
    box->setLabelText(box->textLabel_, formatExtStatusText(status->extendStatus), 1);
    if (status->extendStatus->hasForwarded())
      box->setLabelText(box->forwardTextLabel_, formatForwardExtStatusText(status->extendStatus), 1);
  } else if (auto forwarded = status->forwardedStatus) {
    setExtraContentViewVisibilityParentViewAtLayer(true, *this, 1);
    auto box = extraContentView_;
    box->changeBackgroundImageParentView(boxBackground(), *this);
    box->setLabelText(box->textLabel_, forwardedText(forwarded), 1);
    if (isVote(forwarded))
      box->setupExtraMessageTypeViewTargetExtraMessageType(Image::imageNamed(kVoteBadgeImage), kVoteBadgeTag);
    if (auto ext = forwarded->extendStatus) {
      // A forwarded status that extends another gets a second box inside the first. The box is
      // passed as the parent, so the new one is stored in the box and not in this view.
      box->setExtraContentViewVisibilityParentViewAtLayer(true, *box, 2);
      auto inner = box->extraContentView_;
      inner->changeBackgroundImageParentView(boxBackground(), *box);
      inner->setLabelText(inner->textLabel_, formatExtStatusText(ext), 2);
      if (ext->hasForwarded()) inner->setLabelText(inner->forwardTextLabel_, formatForwardExtStatusText(ext), 2);
      // The lines at the end of this method settle the outer box, so the inner divider is set
      // here. It shows when there is a second text to separate.
      inner->dividerView_->setHidden(inner->forwardTextLabel_->isHidden());
    }
    if (forwarded->hasAttachments()) box->showDocuments(forwarded->attachments);
  } else {
    // Without a nested status there may be no box at all, and the lines below would follow a null
    // pointer. A box left from an earlier status has already been hidden by reset().
    return;
  }
  auto box = extraContentView_;
  // reset() emptied both labels, so text in them now belongs to the current status. An empty label
  // is hidden, and the divider goes with the second text.
  box->textLabel_->setHidden(box->textLabel_->text().empty());
  box->forwardTextLabel_->setHidden(box->forwardTextLabel_->text().empty());
  box->dividerView_->setHidden(box->forwardTextLabel_->isHidden());
}

void QZStatusBodyView::setExtraContentViewVisibilityParentViewAtLayer(bool visible, QZStatusBodyView& parent,
                                                                    int layer) {
  // Works on the parent that is passed in, not on this view. The box is made the first time it is
  // shown and kept for reuse; hiding a box that was not made does nothing.
  if (visible && !parent.extraContentView_) {
    auto box = initWithFrame({});
    box->textLabel_->setFont(Font::systemFontOfSize(15));
    // The insets of 10 at the top and bottom are the 20 that the height calculation adds for a
    // box.
    box->insets_ = {10, 10, 10, 10};
    box->thumbnailDelegate_ = parent.thumbnailDelegate_;
    box->setUserInteractionEnabled(true);
    const double w = textDisplayWidthAtLayer(layer);
    box->textLabel_->setFrame({0, 0, w, 0});
    box->forwardTextLabel_->setFrame({0, 0, w, 0});
    parent.addSubview(box);
    parent.extraContentView_ = box;
  }
  if (parent.extraContentView_) parent.extraContentView_->setHidden(!visible);
}

void QZStatusBodyView::changeBackgroundImageParentView(const std::shared_ptr<Image>& image, QZStatusBodyView&) {
  setupBackgroundView(image);
}

void QZStatusBodyView::setupBackgroundView(const std::shared_ptr<Image>& image) {
  // A null image, such as a box picture that could not be loaded, hides the background but keeps
  // its view for later.
  if (!image) {
    if (backgroundView_) backgroundView_->setHidden(true);
    return;
  }
  if (!backgroundView_) {
    backgroundView_ = ImageView::initWithImage(nullptr);
    // Index 0 puts the background behind the labels, which were added earlier.
    insertSubviewAtIndex(backgroundView_, 0);
  }
  backgroundView_->setImage(image);
  backgroundView_->setHidden(false);
}

void QZStatusBodyView::setupThumbnailViewVisibilityDelegate(const std::shared_ptr<QZCompositeImageSource>& source,
                                                            bool visible,
                                                            std::weak_ptr<QZThumbnailViewDelegate2> delegate) {
  setupThumbnailViewStatusVisibilityDelegate(source, status_, visible, std::move(delegate));
}

void QZStatusBodyView::setupThumbnailViewStatusVisibilityDelegate(
    const std::shared_ptr<QZCompositeImageSource>& source, const std::shared_ptr<QZStatus>& status, bool visible,
    std::weak_ptr<QZThumbnailViewDelegate2> delegate) {
  if (!thumbnailView_) {
    // There is no need to build a thumbnail just to hide it.
    if (!visible) return;
    thumbnailView_ = QZThumbnailView2::thumbnailViewWithStatus(status);
    thumbnailView_->addTargetActionForControlEvents(self(), &QZStatusBodyView::didTapOnThumbnailView,
                                                    kControlEventTouchUpInside, "didTapOnThumbnailView:");
    addSubview(thumbnailView_);
  }
  thumbnailDelegate_ = std::move(delegate);
  // The status stays with the thumbnail so that currentVisibleThumbnailView can tell whose
  // pictures are shown.
  thumbnailView_->setStatus(status);
  thumbnailView_->setImageDataSource(source);
  const Size s = QZThumbnailView2::thumbnailSizeWithImageDataSourceShowAll(source.get(), true);
  // The size follows the pictures and the origin is kept; layoutSubviews moves the thumbnail
  // afterwards and reads this size.
  thumbnailView_->setFrame({thumbnailView_->frame().x(), thumbnailView_->frame().y(), s.width, s.height});
  thumbnailView_->setHidden(!visible);
  setNeedsLayout();
}

void QZStatusBodyView::setupExtraMessageTypeViewTargetExtraMessageType(const std::shared_ptr<Image>& image, int tag) {
  if (!extraMessageTypeView_) {
    extraMessageTypeView_ = Button::buttonWithType(ButtonType::Custom);
    extraMessageTypeView_->addTargetActionForControlEvents(self(), &QZStatusBodyView::didTapOnExtraBadgeView,
                                                           kControlEventTouchUpInside, "didTapOnExtraBadgeView:");
    addSubview(extraMessageTypeView_);
  }
  extraMessageTypeView_->setImageForState(image, kControlStateNormal);
  // didTapOnExtraBadgeView checks this tag before it opens a vote.
  extraMessageTypeView_->setTag(tag);
  // Without an image the badge has no width but keeps the default height, so the layout reserves
  // the same room for it.
  const Size s = image ? image->size() : Size{0, defaultStatusExtraMessageTypeHeight()};
  extraMessageTypeView_->setFrame({0, 0, s.width, s.height});
  extraMessageTypeView_->setHidden(false);
}

void QZStatusBodyView::showDocuments(const QZDocumentIndicatorView::Documents& documents) {
  // A null list counts as zero documents. The height set here is provisional, as layoutSubviews
  // works it out again from the documents.
  const unsigned count = documents ? static_cast<unsigned>(documents->size()) : 0;
  if (!documentIndicatorView_) {
    documentIndicatorView_ = QZDocumentIndicatorView::initWithFrame(
        {0, 0, bounds().width(), QZDocumentIndicatorView::heightForDocumentsCount(count)});
    documentIndicatorView_->setDelegate(self());
    addSubview(documentIndicatorView_);
  }
  documentIndicatorView_->setDocuments(documents);
  documentIndicatorView_->setHidden(false);
}

void QZStatusBodyView::hideOwnParts() {
  if (thumbnailView_) thumbnailView_->setHidden(true);
  if (extraContentView_) extraContentView_->setHidden(true);
  if (documentIndicatorView_) documentIndicatorView_->setHidden(true);
}

void QZStatusBodyView::reset() {
  // Walks down the chain of boxes and clears each of them. This view's own parts are dealt with
  // after the loop.
  for (auto box = extraContentView_; box; box = box->extraContentView_) {
    // The text must be emptied and not just hidden, because updateExtraContentWithStatus decides
    // from the text whether a label shows. Old text would bring the label back.
    box->textLabel_->setText("");
    box->textLabel_->setHidden(true);
    box->forwardTextLabel_->setText("");
    box->forwardTextLabel_->setHidden(true);
    box->dividerView_->setHidden(true);
    if (box->backgroundView_) box->backgroundView_->setHidden(true);
    if (box->thumbnailView_) {
      // Dropping the source keeps pictures of the previous status from showing up when the
      // thumbnail is used again.
      box->thumbnailView_->setImageDataSource(nullptr);
      box->thumbnailView_->setHidden(true);
    }
    if (box->extraMessageTypeView_) box->extraMessageTypeView_->setHidden(true);
    if (box->documentIndicatorView_) box->documentIndicatorView_->setHidden(true);
  }
  textLabel_->setFrame({textLabel_->frame().x(), textLabel_->frame().y(), textDisplayWidthAtLayer(0),
                        textLabel_->frame().height()});
  hideOwnParts();
}

std::pair<std::shared_ptr<QZThumbnailView2>, std::shared_ptr<QZStatus>> QZStatusBodyView::currentVisibleThumbnailView() {
  const auto forwarded = status_ ? status_->forwardedStatus : nullptr;
  // Searches from this view inwards and takes the first visible thumbnail. Pictures in a box that
  // is out of use are not found, since reset() hides them along with the box.
  for (auto view = self(); view; view = view->extraContentView_) {
    if (view->thumbnailView_ && !view->thumbnailView_->isHidden()) {
      auto owner = view->thumbnailView_->status();
      // When the thumbnail has no status of its own, the owner follows from the layer: this view's
      // status at the top, the forwarded one in a box.
      if (!owner) owner = view.get() == this ? status_ : forwarded;
      return {view->thumbnailView_, owner};
    }
  }
  return {nullptr, nullptr};
}

// ---- taps ----

void QZStatusBodyView::didTapOnThumbnailView() {
  // The delegate is held weakly, so a tap after it has gone does nothing. The tap info sent along
  // is a default one.
  auto delegate = thumbnailDelegate_.lock();
  if (delegate && thumbnailView_) delegate->didTapOnThumbnailViewUserInfo(*thumbnailView_, QZThumbnailTapInfo{});
}

void QZStatusBodyView::didTapOnExtraBadgeView(Control& badge) {
  if (badge.tag() != kVoteBadgeTag || !status_) return;
  // For a forward, the vote id is read from the forwarded status and not from the forward itself.
  const auto& source = status_->forwardedStatus ? status_->forwardedStatus : status_;
  std::optional<std::string> voteId;
  if (source->extraMessage) voteId = source->extraMessage->referenceId;
  QZDefaultViewControllerContext::defaultViewControllerContext()->showVoteControllerWithVoteIdSender(voteId,
                                                                                                     sharedView());
}

void QZStatusBodyView::locationViewTapped() {
  std::shared_ptr<QZStatus> status;
  if (status_ && status_->hasAddress()) {
    // A nested box is filled label by label without setStatus, so it has no status of its own. It
    // finds the forwarded one through the body view around it. If neither way gives a status, the
    // tap does nothing.
    status = status_;
  } else if (auto parent = std::dynamic_pointer_cast<QZStatusBodyView>(superview());
             parent && parent->status_ && parent->status_->forwardedStatus) {
    status = parent->status_->forwardedStatus;
  }
  if (status) QZDefaultViewControllerContext::defaultViewControllerContext()->showMapViewControllerSender(status, sharedView());
}

void QZStatusBodyView::documentIndicatorViewDidClickedAtAttachment(QZDocumentIndicatorView&,
                                                                   const std::shared_ptr<QZAttachment>& attachment) {
  QZDefaultViewControllerContext::defaultViewControllerContext()->showProgressModalViewControllerInStatusSender(
      attachment, status_, sharedView());
}

void QZStatusBodyView::didClickMoreInDocumentIndicatorView(QZDocumentIndicatorView&) {
  QZDefaultViewControllerContext::defaultViewControllerContext()->showAttachmentViewControllerSender(status_,
                                                                                                     sharedView());
}

// ---- layout ----

void QZStatusBodyView::layoutSubviews() {
  View::layoutSubviews();
  const Rect b = bounds();
  const double x0 = b.x() + insets_.left;
  const double w = b.width() - insets_.left - insets_.right;
  // y is the running top edge. Each visible part is placed at it and then moves it down, so the
  // order of the blocks below is the order on screen.
  double y = b.y() + insets_.top;
  if (groupFlag_) {
    groupFlag_->setFrame({x0, y, groupFlag_->frame().width(), groupFlag_->frame().height()});
    y += groupFlag_->frame().height() + kGroupFlagGap;
  }
  textLabel_->setFrame({x0, y, textLabel_->frame().width(), textLabel_->frame().height()});
  // The background covers the full bounds, insets included, because it is the frame of the box.
  if (backgroundView_ && !backgroundView_->isHidden()) backgroundView_->setFrame(b);
  y += textLabel_->frame().height();
  if (!dividerView_->isHidden()) {
    dividerView_->setFrame({x0, y, w, 0.5});
    // The divider is 0.5 high and takes 3.5 of the height, which leaves 3 below it.
    y += 3.5;
  }
  if (!forwardTextLabel_->isHidden()) {
    forwardTextLabel_->setFrame({x0, y, forwardTextLabel_->frame().width(), forwardTextLabel_->frame().height()});
    y += forwardTextLabel_->frame().height();
  }
  const bool badge = extraMessageTypeView_ && !extraMessageTypeView_->isHidden();
  if (extraContentView_ && !extraContentView_->isHidden()) {
    const double top = y + 5;
    const double h = b.height() - insets_.top - insets_.bottom - top -
                     (badge ? defaultStatusExtraMessageTypeHeight() + 5 : 0);
    // The box gets the height left in the frame, not a measured one, so its size depends on the
    // row height the caller has set. The lower limit of 0 keeps a frame that is too short from
    // giving a negative height.
    extraContentView_->setFrame({x0, top, w, std::max(0.0, h)});
  }
  if (badge) {
    const Size s = extraMessageTypeView_->frame().size;
    extraMessageTypeView_->setFrame({x0, textLabel_->frame().maxY() + 5, s.width, s.height});
    y += s.height;
  }
  if (thumbnailView_ && !thumbnailView_->isHidden()) {
    const Size s = thumbnailView_->frame().size;
    thumbnailView_->setFrame({x0, y + 5, s.width, s.height});
    // The thumbnail takes its height plus 5 above and 5 below, the same 10 that
    // calculateStatusBodyThumbnailHeight adds.
    y += s.height + 10;
  }
  if (documentIndicatorView_ && !documentIndicatorView_->isHidden()) {
    const unsigned count = documentIndicatorView_->documents()
                               ? static_cast<unsigned>(documentIndicatorView_->documents()->size())
                               : 0;
    // The list runs across the full width from x 0 and ignores the side insets. Its height comes
    // from the number of documents it holds now.
    documentIndicatorView_->setFrame(
        {0, y + 5, b.width(), QZDocumentIndicatorView::heightForDocumentsCount(count)});
  }
}

// ---- heights ----

double QZStatusBodyView::calculateStatusBodyHeightBodyViewPosition(const std::shared_ptr<QZStatus>& status,
                                                                   int position) {
  // Pictures are not part of this height; calculateStatusBodyThumbnailHeight gives their share. A
  // null status has height 0.
  if (!status) return 0;
  double h = textHeight(status->taskFormatContet(), 0, 16);
  std::optional<std::string> nested, nestedForwarded;
  if (auto ext = status->extendStatus) {
    nested = formatExtStatusText(ext);
    if (ext->hasForwarded()) nestedForwarded = formatForwardExtStatusText(ext);
  } else if (auto forwarded = status->forwardedStatus) {
    nested = forwardedText(forwarded);
    if (auto ext = forwarded->extendStatus) {
      // The inner box adds a gap of 5, its text, insets of 20 and another 5. A text 18 high with
      // no second text adds 5 + 18 + 20 + 5 = 48.
      h += 5 + textHeight(formatExtStatusText(ext), 2, 15);
      if (ext->hasForwarded()) h += 3 + 5 + textHeight(formatForwardExtStatusText(ext), 2, 15);
      h += 20 + 5;
    }
    if (isVote(forwarded)) h += 5 + defaultStatusExtraMessageTypeHeight() + 5;
    if (forwarded->hasAddress()) h += 27;
    h += documentsHeight(forwarded);
  }
  if (nested) {
    // The outer box adds a gap of 5, its text, 3 for the divider if there is a second text, and
    // insets of 20. Texts 36 and 18 high add 5 + 36 + 3 + 18 + 20 = 82.
    h += 5 + textHeight(nested, 1, 15);
    if (nestedForwarded) h += 3 + textHeight(nestedForwarded, 1, 15);
    h += 20;
  }
  if (isVote(status)) h += 5 + defaultStatusExtraMessageTypeHeight();
  if (status->hasAddress()) h += 27;
  // This must be the same test that decides in updateWithStatus whether the group flag is made.
  if (status->isGroup() && position != 1) h += 33;
  h += documentsHeight(status);
  return h;
}

double QZStatusBodyView::calculateStatusBodyThumbnailHeight(const std::shared_ptr<QZStatus>& status) {
  if (!status || !status->hasExtraImageSource()) return 0;
  auto source = status->compositeImageSource;
  // The status's own pictures come first, and those of the forwarded status count when it has
  // none.
  if (!hasImages(source) && status->forwardedStatus) source = status->forwardedStatus->compositeImageSource;
  return QZThumbnailView2::thumbnailSizeWithImageDataSourceShowAll(source.get(), true).height + 10;
}

/*
 * Draws one direct-message row: avatar, name, time, bubble, text, pictures, map, attachments and
 * sending state. The view keeps no message of its own but asks its cell for it, so the methods
 * that need one return early on null. refresh copies the message into the parts and decides which
 * are visible; layoutSubviews then places them from the text size that ChatBubbleCell's height
 * method stored on the message, so measuring has to come first. Rarely needed parts are made at
 * first use and slotted into a fixed drawing order.
 */
#include "feed/dm/ChatBubbleView.h"

#include "dazarur_common/Classes/Model/V2/QZCompositeImageSource.h"
#include "dazarur_common/Classes/Model/V2/QZDMMessage.h"
#include "dazarur_common/Classes/Model/V2/QZImageSize.h"
#include "dazarur_common/Classes/Model/V2/QZImageSource.h"
#include "dazarur_common/Classes/Model/V2/QZUser.h"
#include "dazarur_common/Classes/Views/QZAttachmentIndicatorView.h"
#include "dazarur_common/Classes/Views/QZExpressionLabel.h"
#include "dazarur_common/Classes/Views/QZUserAvatarView.h"
#include "feed/dm/ChatBubbleCell.h"
#include "feed/dm/QZThumbnailView2.h"
#include "feed/layout/QZLayouterView.h"
#include "foundation/NSDate+QZ_Additions.h"
#include "foundation/QZConfigurationContext.h"
#include "foundation/QZUtility.h"
#include "media/QZThumbnailView.h"
#include "module/DIVadovOduZedorida.h"
#include "module/QZDefaultViewControllerContext.h"
#include "platform/core/Bundle.h"
#include "platform/core/Format.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Application.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Image.h"
#include "platform/ui/MenuController.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <cmath>
#include <vector>

using namespace platform::ui;

namespace {
const Color kStampGrey{203 / 255.0, 203 / 255.0, 203 / 255.0, 1};
const Color kNameGrey{109 / 255.0, 109 / 255.0, 109 / 255.0, 1};
constexpr double kAvatarSide = 40;
constexpr double kMapWidth = 220, kMapHeight = 170;

std::string bubbleText(const char* key) {
  auto bundle = platform::Bundle::mainBundle();
  return bundle ? bundle->localizedString(key) : std::string();
}

size_t picturesOf(const QZDMMessage& m) {
  return m.compositeImageSource && m.compositeImageSource->imageSources()
             ? m.compositeImageSource->imageSources()->size()
             : 0;
}

// A size fitted into a 100-point box, never larger.
Size fittedInto100(Size s) {
  // Rejects zero, negative, NaN and infinite sides before dividing. A 200 by 50 picture gets k =
  // min(0.5, 2) = 0.5 and comes out as 100 by 25; an 80 by 60 one stays as it is.
  if (!(s.width > 0) || !(s.height > 0) || !std::isfinite(s.width) || !std::isfinite(s.height)) return {0, 0};
  if (s.width <= 100 && s.height <= 100) return s;
  const double k = std::min(100 / s.width, 100 / s.height);
  return {s.width * k, s.height * k};
}

// A picture stretched about its middle, made once for each picture: every
// bubble of a conversation draws over the same few (main thread only).
std::shared_ptr<Image> bubbleStretchedAboutItsMiddle(const std::shared_ptr<Image>& image) {
  if (!image) return nullptr;
  struct Made {
    std::shared_ptr<Image> from, stretched;
  };
  static std::vector<Made> made;
  // The match is by object, not by content, and the held from pointer keeps that object alive, so
  // its address can't be taken by another picture while the entry exists.
  for (const auto& m : made)
    if (m.from == image) return m.stretched;
  const Size s = image->size();
  auto stretched =
      image->stretchableImageWithLeftCapWidthTopCapHeight(static_cast<int>(s.width / 2), static_cast<int>(s.height / 2));
  // A few pictures at most; a switched resources folder brings new ones.
  if (made.size() >= 8) made.erase(made.begin());
  made.push_back({image, stretched});
  return stretched;
}
}  // namespace

std::shared_ptr<ChatBubbleView> ChatBubbleView::initWithFrame(const Rect& frame) {
  auto v = std::make_shared<ChatBubbleView>();
  v->setFrame(frame);
  return v;
}

// Use this rather than initWithFrame for a working row: without a cell message() is null and the
// parts are never built, so refresh and layout would return at once.
std::shared_ptr<ChatBubbleView> ChatBubbleView::initWithFrameCell(const Rect& frame,
                                                                 const std::shared_ptr<ChatBubbleCell>& cell) {
  auto v = initWithFrame(frame);
  v->cell_ = cell;
  v->setupDirectMessageDetailsView();
  return v;
}

ChatBubbleView::~ChatBubbleView() {
  // The observer is registered under this raw pointer, so it has to go before the address can be
  // reused.
  if (monitoringMenuControllerHide_) platform::NotificationCenter::defaultCenter().removeObserver(this);
}

double ChatBubbleView::dmAttachmentsIndicatorButtonHeight() {
  return QZAttachmentIndicatorView::defaultAttachmentIndicatorViewHeight();
}

// Longitude comes before latitude in both center and markers. High resolution asks for 440 by 340
// at zoom 16, twice each side of the 220 by 170 map view; otherwise the view's own size is asked
// for at zoom 13.
std::optional<std::string> ChatBubbleView::staticMapRequestURL(const std::optional<std::string>& base,
                                                               double longitude, double latitude,
                                                               bool highResolution) {
  // A point that is no number has no map; the placeholder stays.
  if (!base || base->empty() || !std::isfinite(longitude) || !std::isfinite(latitude)) return std::nullopt;
  return platform::format("%@?size=%@&center=%f,%f&zoom=%d&markers=%f,%f,red",
                          {*base, std::string(highResolution ? "440*340" : "220*170"), longitude, latitude,
                           highResolution ? 16 : 13, longitude, latitude});
}

std::shared_ptr<QZDMMessage> ChatBubbleView::message() const {
  auto c = cell();
  return c ? c->message() : nullptr;
}

// Depends on the thumbnail's current visibility, so the answer is right only after refresh has set
// it for this message.
bool ChatBubbleView::isPictureOnly(const QZDMMessage& m) const {
  return showsThumbnail() && picturesOf(m) == 1 && m.message &&
         *m.message == kPictureOnlyText;
}

// Runs once per view, since a second call would add another set of parts and recognizers. The
// order of the addSubview calls is the drawing order, and placeMadeLate lists the same order for
// the parts made later.
void ChatBubbleView::setupDirectMessageDetailsView() {
  setClipsToBounds(true);
  auto self = selfAs<ChatBubbleView>();
  bgImageView_ = ImageView::initWithFrame({});
  addSubview(bgImageView_);

  avatarView_ = QZUserAvatarView::avatarView();
  avatarView_->setFrame({0, 0, kAvatarSide, kAvatarSide});
  avatarView_->addTargetActionForControlEvents(self, &ChatBubbleView::showUserProfile, kControlEventTouchUpInside,
                                               "showUserProfile:");
  addSubview(avatarView_);

  createdAtLabel_ = Label::initWithFrame({});
  createdAtLabel_->setFont(Font::systemFontOfSize(12));
  createdAtLabel_->setTextColor(Color::whiteColor());
  createdAtLabel_->setBackgroundColor(kStampGrey);
  createdAtLabel_->setAlpha(0.8);
  createdAtLabel_->setTextAlignment(TextAlignment::Center);
  createdAtLabel_->setLineBreakMode(LineBreakMode::TruncateTail);
  createdAtLabel_->layer()->setCornerRadius(5);
  createdAtLabel_->setClipsToBounds(true);
  createdAtLabel_->setHidden(true);
  addSubview(createdAtLabel_);

  nameLabel_ = Label::initWithFrame({});
  nameLabel_->setFont(Font::systemFontOfSize(12));
  nameLabel_->setTextColor(kNameGrey);
  nameLabel_->setBackgroundColor(Color::clearColor());
  addSubview(nameLabel_);

  // The label is owned by this view, so a strong capture in its callback would keep the view alive
  // for good.
  std::weak_ptr<ChatBubbleView> weak = self;
  detailsLabel_ = QZExpressionLabel::initWithFrameAndTypeUrlRespondFucIfNeed(
      {}, QZExpressionLabelTypeExpression | QZExpressionLabelTypeURL, [weak](const std::string& url) {
        if (auto v = weak.lock()) v->openLink(url);
      });
  addSubview(detailsLabel_);

  auto tapper = TapGestureRecognizer::init();
  // Lets the touch go on to the avatar button and the link label although the whole row listens
  // for taps.
  tapper->setCancelsTouchesInView(false);
  tapper->addTargetAction(self, &ChatBubbleView::tap, "tap:");
  addGestureRecognizer(tapper);
  auto press = LongPressGestureRecognizer::init();
  press->setMinimumPressDuration(0.35);
  press->addTargetAction(self, &ChatBubbleView::didLongPress, "didLongPress:");
  addGestureRecognizer(press);
}

void ChatBubbleView::placeMadeLate(const std::shared_ptr<View>& part) {
  // The drawing order of the parts, bottom first; the map comes last.
  const std::shared_ptr<View> order[] = {bgImageView_,    avatarView_,     createdAtLabel_,
                                         nameLabel_,      detailsLabel_,   thumbnailView_,
                                         thumbnailView2_, multipleImageFlagView_, attachmentIndicatorView_,
                                         indicatorView_,  messageSendFailedImageView_};
  // Finds the nearest existing part that belongs beneath the new one. With only the permanent
  // parts made, the failed icon ends up directly above detailsLabel_; a spinner made later is also
  // put directly above the label, and so under the icon.
  std::shared_ptr<View> below;
  for (const auto& p : order) {
    if (p == part) break;
    if (p) below = p;
  }
  if (below) insertSubviewAboveSubview(part, below);
  else insertSubviewAtIndex(part, 0);
  // Its frame comes with the next layout, as for the parts made at once.
  setNeedsLayout();
}

// Makes a part on first request and returns the same one afterwards. The member is assigned before
// placeMadeLate runs because that method recognises the part by comparing it with the members. The
// part starts hidden, so the caller has to show it.
template <class Part, class Make>
const std::shared_ptr<Part>& ChatBubbleView::madeLate(std::shared_ptr<Part>& part, Make make) {
  if (!part) {
    part = make();
    part->setHidden(true);
    placeMadeLate(part);
  }
  return part;
}

// Asking for the view creates it, even through this const getter, so code that only wants to know
// whether pictures are visible uses showsThumbnail() or the member. The setup callback runs here
// once the view has its place.
const std::shared_ptr<QZThumbnailView>& ChatBubbleView::thumbnailView() const {
  auto& self = mutableSelf();
  if (!thumbnailView_) {
    self.madeLate(self.thumbnailView_,
                  [] { return QZThumbnailView::thumbnailViewWithSize(QZImageSize::imageSize({100, 100})); });
    if (thumbnailViewSetup_) thumbnailViewSetup_(thumbnailView_);
  }
  return thumbnailView_;
}

bool ChatBubbleView::showsThumbnail() const { return thumbnailView_ && !thumbnailView_->isHidden(); }

const std::shared_ptr<QZAttachmentIndicatorView>& ChatBubbleView::attachmentIndicatorView() const {
  auto& self = mutableSelf();
  if (!attachmentIndicatorView_) {
    // Its divider comes with the first attachments it shows.
    self.madeLate(self.attachmentIndicatorView_, [] { return QZAttachmentIndicatorView::initWithFrame({0, 0, 160, 56}); });
    if (attachmentIndicatorViewSetup_) attachmentIndicatorViewSetup_(attachmentIndicatorView_);
  }
  return attachmentIndicatorView_;
}

// Works in either order: a view already made is set up at once, a later one when thumbnailView()
// makes it. Passing an empty function stops later setup but undoes nothing.
void ChatBubbleView::setThumbnailViewSetup(std::function<void(const std::shared_ptr<QZThumbnailView>&)> setup) {
  thumbnailViewSetup_ = std::move(setup);
  if (thumbnailView_ && thumbnailViewSetup_) thumbnailViewSetup_(thumbnailView_);
}

void ChatBubbleView::setAttachmentIndicatorViewSetup(
    std::function<void(const std::shared_ptr<QZAttachmentIndicatorView>&)> setup) {
  attachmentIndicatorViewSetup_ = std::move(setup);
  if (attachmentIndicatorView_ && attachmentIndicatorViewSetup_) attachmentIndicatorViewSetup_(attachmentIndicatorView_);
}

const std::shared_ptr<QZThumbnailView2>& ChatBubbleView::thumbnailView2() const {
  return mutableSelf().madeLate(mutableSelf().thumbnailView2_,
                                [] { return QZThumbnailView2::thumbnailViewWithSize(QZImageSize::imageSize({100, 100})); });
}

const std::shared_ptr<ImageView>& ChatBubbleView::multipleImageFlagView() const {
  return mutableSelf().madeLate(mutableSelf().multipleImageFlagView_,
                                [] { return ImageView::initWithImage(Image::imageNamed(kManyPicturesBadge)); });
}

const std::shared_ptr<ActivityIndicatorView>& ChatBubbleView::indicatorView() const {
  return mutableSelf().madeLate(mutableSelf().indicatorView_, [] {
    return ActivityIndicatorView::initWithActivityIndicatorStyle(ActivityIndicatorViewStyle::Gray);
  });
}

const std::shared_ptr<ImageView>& ChatBubbleView::messageSendFailedImageView() const {
  return mutableSelf().madeLate(mutableSelf().messageSendFailedImageView_,
                                [] { return ImageView::initWithImage(Image::imageNamed(kFailedIcon)); });
}

// Called by refresh for a message with a location. The map view and address label are made once
// and then refilled, since the same row view can show different messages.
void ChatBubbleView::setupMap(QZDMMessage& m) {
  auto self = selfAs<ChatBubbleView>();
  if (!mapRenderView_) {
    mapRenderView_ = QZMapRenderView::initWithFrame({0, 0, kMapWidth, kMapHeight});
    mapRenderView_->setDelegate(self);
    mapRenderView_->layer()->setCornerRadius(20);
    mapRenderView_->setClipsToBounds(true);
    addSubview(mapRenderView_);
    // Once for the view: another place shown later must not add a second
    // tap, which would open the map twice.
    auto tapper = TapGestureRecognizer::init();
    tapper->addTargetAction(self, &ChatBubbleView::mapRenderViewTapped, "mapRenderViewTapped:");
    mapRenderView_->addGestureRecognizer(tapper);
  }
  std::optional<std::string> base;
  if (auto context = QZConfigurationContext::getCurrentConfigurationContext())
    if (auto conf = context->getDefaultPlistInstance()) base = conf->getStaticMapBaseURL();
  const bool highResolution = QZUtility::defaultUtility()->isHighResolutionDevice();
  auto request = staticMapRequestURL(base, m.longitude, m.latitude, highResolution);
  std::shared_ptr<QZCompositeImageSource> source;
  if (request) {
    auto picture = QZImageSource::init();
    picture->thumbnail = *request;
    source = QZCompositeImageSource::initWithImageSources({picture});
  }
  // Set even when null, so that a reused row does not hold on to the previous message's source.
  mapRenderView_->setImageDataSource(source);
  // No address to ask: the place stands as the placeholder.
  if (!source) mapRenderView_->updateImage(nullptr);
  if (!mapAddressLabel_) {
    mapAddressLabel_ = Label::initWithFrame({});
    mapAddressLabel_->setFont(Font::systemFontOfSize(16));
    mapAddressLabel_->setNumberOfLines(1);
    mapAddressLabel_->setTextAlignment(TextAlignment::Center);
    mapAddressLabel_->setBackgroundColor(Color::clearColor());
    addSubview(mapAddressLabel_);
  }
  mapAddressLabel_->setTextColor(Color::blackColor());
  mapAddressLabel_->setText(m.address.value_or(""));
  mapAddressLabel_->sizeToFit();
}

// Brings the parts in line with the current message and may be called again for the same one. It
// sets content and visibility; positions follow in layoutSubviews.
void ChatBubbleView::refresh() {
  auto m = message();
  if (!m) return;
  // Settled first because both the bubble picture and the side of the row depend on it; a message
  // without a sender counts as someone else's.
  postByMe_ = m->sender && DIVadovOduZedorida::isLoginUserID(m->sender->userId);
  const bool location = m->hasLocationInfo();
  if (location) setupMap(*m);
  if (mapRenderView_) mapRenderView_->setHidden(!location);
  if (mapAddressLabel_) mapAddressLabel_->setHidden(!location);
  determinUploading();

  // The flag comes from the height method, so no time is shown for a message not yet measured.
  const bool stamp = platform::boolOf(m->propertyForKey(ChatBubbleCell::kNeedStampKey), false);
  createdAtLabel_->setHidden(!stamp);
  if (stamp) {
    createdAtLabel_->setText(NSDate_QZ_Additions::formatMonthOrDaySince1970(m->createdAt));
    createdAtLabel_->sizeToFit();
  }
  // The height method writes this text for system messages with the time in front; without it the
  // plain message text is used.
  const platform::Value body = m->propertyForKey(ChatBubbleCell::kTextBodyKey);
  const std::string text = body.is_string() ? body.get<std::string>() : m->message.value_or("");

  // Passing false shows the avatar, bubble and existing picture parts again, so it has to come
  // before the code below that hides the pictures this message lacks.
  toggleVisibleState(m->isSystemMessage);
  if (m->isSystemMessage) {
    detailsLabel_->layer()->setCornerRadius(10);
    detailsLabel_->setAlpha(0.8);
    detailsLabel_->setBackgroundColor(kStampGrey);
    detailsLabel_->setTextColor(Color::whiteColor());
    detailsLabel_->setTextAlignment(1);
    detailsLabel_->setFont(Font::systemFontOfSize(12));
    detailsLabel_->setText(text);
    detailsLabel_->setHidden(false);
    nameLabel_->setHidden(true);
    if (multipleImageFlagView_) multipleImageFlagView_->setHidden(true);
    if (thumbnailView_) thumbnailView_->setHidden(true);
    if (thumbnailView2_) thumbnailView2_->setHidden(true);
    if (attachmentIndicatorView_) attachmentIndicatorView_->setHidden(true);
    setNeedsLayout();
    return;
  }
  // Undoes the system style field by field, because a reused row may have shown a system message
  // before.
  detailsLabel_->layer()->setCornerRadius(0);
  detailsLabel_->setAlpha(1);
  detailsLabel_->setBackgroundColor(Color::clearColor());
  detailsLabel_->setTextColor(Color::blackColor());
  detailsLabel_->setTextAlignment(0);
  detailsLabel_->setFont(Font::systemFontOfSize(16));
  detailsLabel_->setText(text);
  nameLabel_->setHidden(false);
  nameLabel_->setText(m->sender ? m->sender->screenName.value_or(m->sender->username.value_or("")) : "");
  avatarView_->setAvatarDataSource(m->sender);
  changeMessageBodyBackgroundImage(false);

  const auto& pictures = m->compositeImageSource;
  const bool hasPictures = pictures && pictures->hasImageSource();
  // Pictures never shown leave the pictures' view unmade.
  if (hasPictures || thumbnailView_) {
    // Also reached without pictures when the view exists, to empty and hide what an earlier
    // message left in it.
    const auto& thumb = thumbnailView();
    thumb->setImageDataSource(hasPictures ? pictures : nullptr);
    thumb->setHidden(!hasPictures);
    const Size t = QZThumbnailView::thumbnailSizeWithImageDataSource(hasPictures ? pictures : nullptr);
    // Only the size matters here: layoutBackgroundImageView reads it to widen and heighten the
    // bubble, and layoutSubviews sets the final position.
    thumb->setFrame({0, 0, t.width, t.height});
  }
  const bool manyPictures = hasPictures && pictures->hasManyImageSource();
  if (manyPictures || multipleImageFlagView_) multipleImageFlagView()->setHidden(!manyPictures);
  if (thumbnailView2_) thumbnailView2_->setHidden(true);

  const unsigned attachments = m->attachments ? static_cast<unsigned>(m->attachments->size()) : 0;
  // Attachments never shown leave the indicator unmade; a count of none on
  // an indicator that shows none already changes nothing.
  if (attachments != 0 || attachmentIndicatorView_) {
    const auto& indicator = attachmentIndicatorView();
    if (attachments != 0 && !attachmentsDividerSet_) {
      // Set before the picture is looked up, so a missing divider is not searched for again on
      // each refresh.
      attachmentsDividerSet_ = true;
      if (auto divider = Image::imageNamed(kAttachmentsDivider))
        indicator->setDividerImage(bubbleStretchedAboutItsMiddle(divider));
    }
    if (attachments != 0 || indicator->attachmentsCount() != 0) indicator->setAttachmentsCount(attachments);
    indicator->setHidden(attachments == 0);
  }
  setNeedsLayout();
}

// Three outcomes: sending shows the spinner and hides the failed icon, a failure shows the icon
// alone, and anything else hides both.
void ChatBubbleView::determinUploading() {
  auto m = message();
  if (!m) return;
  if (m->isSending()) {
    setShowLoadingOrNot(true);
    if (messageSendFailedImageView_) messageSendFailedImageView_->setHidden(true);
  } else {
    setShowLoadingOrNot(false);
    const bool failed = m->isSendFailure();
    if (failed || messageSendFailedImageView_) messageSendFailedImageView()->setHidden(!failed);
  }
}

void ChatBubbleView::setShowLoadingOrNot(bool show) {
  // A spinner never made is hidden and stopped already.
  if (!show && !indicatorView_) return;
  const auto& spinner = indicatorView();
  spinner->setHidden(!show);
  if (show) {
    spinner->startAnimating();
  } else {
    spinner->stopAnimating();
  }
}

void ChatBubbleView::toggleVisibleState(bool hidden) {
  avatarView_->setHidden(hidden);
  if (thumbnailView_) thumbnailView_->setHidden(hidden);
  // Parts not made yet show nothing; they are made hidden when needed.
  if (thumbnailView2_) thumbnailView2_->setHidden(hidden);
  if (multipleImageFlagView_) multipleImageFlagView_->setHidden(hidden);
  bgImageView_->setHidden(hidden);
}

void ChatBubbleView::changeMessageBodyBackgroundImage(bool pressed) {
  const char* name = postByMe_ ? (pressed ? kOwnBubblePressed : kOwnBubble)
                               : (pressed ? kOtherBubblePressed : kOtherBubble);
  bgImageView_->setImage(bubbleStretchedAboutItsMiddle(Image::imageNamed(name)));
}

Size ChatBubbleView::thumbnailImageSize() const {
  auto image = thumbnailView_ && thumbnailView_->thumbnailView() ? thumbnailView_->thumbnailView()->image() : nullptr;
  const Size s = image ? image->size() : Size{};
  // Without any picture the ratio is unknown; the box keeps its square.
  if (!(s.width > 0) || !(s.height > 0) || !std::isfinite(s.width) || !std::isfinite(s.height)) return {100, 100};
  const double r = s.height / s.width;
  if (r > 1) return {100 / r, 100};
  return {100, 100 * r};
}

// Reads the avatar and name frames, so layoutSubviews has to place those first.
void ChatBubbleView::layoutBackgroundImageView() {
  auto m = message();
  if (!m) return;
  const Size content = ChatBubbleCell::directMessageSizeInCell(*m);
  const bool thumbShown = showsThumbnail();
  const bool indicatorShown = attachmentIndicatorView_ && !attachmentIndicatorView_->isHidden();
  const size_t pictures = picturesOf(*m);
  double w = content.width;
  if (thumbShown && pictures > 0) {
    // With 60-point text and a 100-point thumbnail c is 120, so w becomes 120 for one picture and
    // 140 for several; the 36 added below makes the bubble 156 or 176 wide.
    const double c = thumbnailView_->frame().width() + 20;
    if (w < c) {
      w = c;
      if (pictures > 1) w += 20;
    }
  }
  double width = (w < 160 && indicatorShown) ? 196 : w + 36;
  double height = content.height + 22 + (indicatorShown ? 60 : 0);
  if (isPictureOnly(*m)) {
    const Size t = thumbnailImageSize();
    // The bubble follows the picture alone: a 50 by 100 one has r = 2 and gives 100 / 2 + 35 = 85
    // by 125, a 100 by 50 one gives 135 by 100 * 0.5 + 25 = 75.
    const double r = t.height / t.width;
    if (t.height > t.width) {
      width = 100 / r + 35;
      height = 125;
    } else {
      width = 135;
      height = 100 * r + 25;
    }
  } else if (thumbShown) {
    height += fittedInto100(thumbnailView_->frame().size).height + 10;
  }
  // 213 is the 170-point map, 23 for the address line and 20 of spare room.
  if (m->hasLocationInfo()) height = 213;
  // A short text still gets a bubble at least 48 high for one's own message and 44 for others, so
  // it is not shorter than the avatar.
  height = std::max(height, kAvatarSide + (postByMe_ ? 8 : 4));
  const Rect avatar = avatarView_->frame();
  // Own bubbles end 8 points left of the avatar, others start 8 points right of it. In a 320-point
  // row the own avatar is at 272, so a 100-point bubble starts at 272 - 8 - 100 = 164.
  const double x = postByMe_ ? avatar.x() - 8 - width : avatar.maxX() + 8;
  bgImageView_->setFrame({x, nameLabel_->frame().maxY() + 5, width, height});
}

// Works from the top down, later steps using frames set before them: time, avatar, name, bubble,
// then what stands beside or inside the bubble.
void ChatBubbleView::layoutSubviews() {
  View::layoutSubviews();
  auto m = message();
  if (!m) return;
  const double W = bounds().width();
  const double S = Screen::mainScreen().bounds().width();
  double top = 0;
  if (!createdAtLabel_->isHidden()) {
    const Size fit = createdAtLabel_->sizeThatFits({S, 1000});
    const double width = fit.width + 10;
    createdAtLabel_->setFrame({(S - width) / 2 + 3, 0, width, fit.height});
    top = 36;
  }
  const Size content = ChatBubbleCell::directMessageSizeInCell(*m);
  // The text is centred on the screen width, and the avatar and bubble, hidden by refresh, need no
  // frames.
  if (m->isSystemMessage) {
    detailsLabel_->setFrame({(S - content.width) / 2, top + 5, content.width, content.height});
    return;
  }
  avatarView_->setFrame({postByMe_ ? W - 48 : 8, top, kAvatarSide, kAvatarSide});
  const Size name = nameLabel_->sizeThatFits({W, 100});
  const Rect avatar = avatarView_->frame();
  nameLabel_->setFrame({postByMe_ ? avatar.x() - 16 - name.width : avatar.maxX() + 16, top, name.width, name.height});

  layoutBackgroundImageView();
  const Rect bubble = bgImageView_->frame();
  for (const auto& side : {std::static_pointer_cast<View>(indicatorView_),
                           std::static_pointer_cast<View>(messageSendFailedImageView_)}) {
    if (!side) continue;
    const Size s = side->frame().size;
    const double x = postByMe_ ? bubble.x() - 5 - s.width : bubble.maxX() + 5;
    const double cy = side == indicatorView_ ? bounds().height() / 2 : bubble.y() + bubble.height() / 2;
    side->setFrame({x, cy - s.height / 2, s.width, s.height});
  }

  const bool thumbShown = showsThumbnail();
  const Size fittedThumb = thumbShown ? fittedInto100(thumbnailView_->frame().size) : Size{0, 0};
  const double textX = bubble.x() + (postByMe_ ? 16 : 20);
  double textY = bubble.y() + 10;
  if (bubble.height() == kAvatarSide + (postByMe_ ? 8 : 6))
    textY = bubble.y() + (bubble.height() - fittedThumb.height - content.height) / 2 + 2;
  detailsLabel_->setFrame({textX, textY, content.width, content.height});

  const bool location = m->hasLocationInfo();
  // Has to come before the picture code, which may hide the label again for a picture-only
  // message.
  detailsLabel_->setHidden(location);
  if (location && mapRenderView_) {
    auto shown = mapRenderView_->imageView()->image();
    // A 50 by 50 image is shown at its own size instead of being blown up to the map's 220 by 170.
    const bool tiny = shown && shown->size().width == 50 && shown->size().height == 50;
    const Size map = tiny ? Size{50, 50} : Size{kMapWidth, kMapHeight};
    // The map sits slightly low in the room left above the address: 213 - 170 - 23 = 20 spare
    // points, of which 0.6, or 12, go above it and 8 below.
    mapRenderView_->setFrame({bubble.x() + (bubble.width() - map.width) / 2,
                              bubble.y() + (bubble.height() - map.height - 23) * 0.6, map.width, map.height});
    if (mapAddressLabel_)
      mapAddressLabel_->setFrame({bubble.x() + (bubble.width() - kMapWidth) / 2, bubble.maxY() - 23, kMapWidth, 18});
  }

  const size_t pictures = picturesOf(*m);
  const bool oneWithText = pictures == 1 && m->message && !m->message->empty();
  // y is the top of the next thing under the text. For one picture with text the text height is
  // added later, since a picture-only message must not count its hidden words.
  double y = bubble.y() + 4;
  if (!oneWithText) y += content.height + 15;
  if (thumbShown) {
    const Size t = thumbnailImageSize();
    Point at{textX, y};
    if (oneWithText) {
      if (*m->message == kPictureOnlyText) {
        detailsLabel_->setHidden(true);
        at = {bubble.x() + (bubble.width() - t.width) / 2, y + (bubble.height() - t.height) / 2};
      } else {
        y += content.height + 15;
        at = {textX, y};
      }
    }
    thumbnailView_->setFrame({at.x, at.y, t.width, t.height});
    if (multipleImageFlagView_ && !multipleImageFlagView_->isHidden()) {
      const Size b = multipleImageFlagView_->frame().size;
      multipleImageFlagView_->setFrame(
          {bubble.x() + bubble.width() - b.width - 10, at.y + t.height - b.height, b.width, b.height});
    }
    y = at.y + t.height + 5;
  }
  if (attachmentIndicatorView_ && !attachmentIndicatorView_->isHidden())
    attachmentIndicatorView_->setFrame({textX, y, content.width > 160 ? content.width : 160, 56});
}

// ---- touches ----

void ChatBubbleView::showUserProfile() {
  auto m = message();
  if (!m || !m->sender) return;
  QZDefaultViewControllerContext::defaultViewControllerContext()->showUserProfileViewControllerSender(m->sender,
                                                                                                     avatarView_);
}

// The recognizer covers the whole row, so a tap counts only when it lands on a visible failed
// icon; the cell then tells its delegate.
void ChatBubbleView::tap(GestureRecognizer& recognizer) {
  if (!messageSendFailedImageView_ || messageSendFailedImageView_->isHidden()) return;
  const Point p = recognizer.locationInView(this);
  if (!messageSendFailedImageView_->frame().containsPoint(p)) return;
  if (auto c = cell()) c->sendWarnningMessage();
}

void ChatBubbleView::mapRenderViewTapped(GestureRecognizer&) {
  auto m = message();
  if (!m) return;
  QZDefaultViewControllerContext::defaultViewControllerContext()->showMapViewControllerSender(m, sharedView());
}

void ChatBubbleView::openLink(const std::string& url) { QZFeedLinkOpening::openUrlFromView(url, sharedView()); }

bool ChatBubbleView::canPerformActionWithSender(const std::string& actionName, const std::shared_ptr<void>&) const {
  return actionName == kCopyTextAction || actionName == kConvertToTaskAction;
}

void ChatBubbleView::didLongPress(GestureRecognizer& recognizer) {
  // One press reports several states; reacting to the first alone keeps it to one attempt at
  // opening the menu.
  if (recognizer.state() != GestureRecognizerState::Began) return;
  showMenuAtPoint(recognizer.locationInView(this));
}

// Returns true only when the menu was opened. The checks that change nothing come first, and first
// responder is asked for only after them.
bool ChatBubbleView::showMenuAtPoint(Point p) {
  auto m = message();
  if (!m || m->isSystemMessage || !m->message || m->message->empty()) return false;
  // These texts stand in for a shared picture or place, so the menu is not offered for them.
  if (*m->message == bubbleText(kSharingPhotosKey) || *m->message == bubbleText(kSharingLocationKey)) return false;
  const Rect bubble = bgImageView_->frame();
  if (!bubble.containsPoint(p)) return false;
  auto& menu = MenuController::sharedMenuController();
  if (!becomeFirstResponder() || menu.isMenuVisible()) return false;
  // The shared menu can outlive this view, so its items hold it weakly and do nothing once it is
  // gone.
  std::weak_ptr<ChatBubbleView> weak = selfAs<ChatBubbleView>();
  menu.setMenuItems({MenuItem::initWithTitleAction(bubbleText(kCopyTextKey), kCopyTextAction,
                                                   [weak] {
                                                     if (auto v = weak.lock()) v->copyText();
                                                   }),
                     MenuItem::initWithTitleAction(bubbleText(kForwardToTaskKey), kConvertToTaskAction, [weak] {
                       if (auto v = weak.lock()) v->convertToTask();
                     })});
  // Over the whole bubble, as the chat's menu: it stands above the bubble
  // (below it where the top leaves no room) and never over its text.
  menu.setTargetRectInView(bubble, sharedView());
  menu.setArrowDirection(MenuControllerArrowDirection::Default);
  menu.setMenuVisibleAnimated(true, true);
  // The bubble looks pressed while the menu is up; menuControllerWillHide sets it back, so the
  // hide notification has to be registered along with it.
  changeMessageBodyBackgroundImage(true);
  addMenuControllerHideNotification();
  return true;
}

void ChatBubbleView::copyText() { Pasteboard::generalPasteboard().setString(detailsLabel_->text()); }

// The flag keeps it to one registration per view and tells the destructor whether there is
// anything to remove.
void ChatBubbleView::addMenuControllerHideNotification() {
  if (monitoringMenuControllerHide_) return;
  monitoringMenuControllerHide_ = true;
  std::weak_ptr<ChatBubbleView> weak = selfAs<ChatBubbleView>();
  platform::NotificationCenter::defaultCenter().addObserver(this, kMenuControllerWillHideMenuNotification, {},
                                                            [weak](const platform::Notification&) {
                                                              if (auto v = weak.lock()) v->menuControllerWillHide();
                                                            });
}

void ChatBubbleView::removeMenuControllerHideNotification() {
  if (!monitoringMenuControllerHide_) return;
  monitoringMenuControllerHide_ = false;
  platform::NotificationCenter::defaultCenter().removeObserver(this, kMenuControllerWillHideMenuNotification);
}

// Stops listening first, so the shared menu closing later over another bubble does not reach this
// one.
void ChatBubbleView::menuControllerWillHide() {
  removeMenuControllerHideNotification();
  resignFirstResponder();
  changeMessageBodyBackgroundImage(false);
}

// The map frame depends on the size of the loaded image, so its arrival needs a new layout.
void ChatBubbleView::mapRenderViewDidLoadImage(QZMapRenderView&, const std::shared_ptr<Image>&) { setNeedsLayout(); }

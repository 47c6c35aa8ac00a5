/*
 * Draws a person's avatar with up to two status marks over it: an overlay in the centre and a
 * badge in the bottom right corner. The factory sets the frame and builds the marks hidden;
 * setting a person then decides which marks show and requests the picture, and the layout pass
 * places them. The centre overlay is dereferenced without a check, so setup has to run before a
 * person is set or a layout happens.
 */
#include "contacts/JXPersonHeaderImageView.h"

#include "dazarur_common/Classes/View/JXImageUtil.h"
#include "media/UIImageView+PixvaneScale.h"

using namespace platform::ui;

namespace {
// Below this side the corner badge shrinks with the avatar.
constexpr double kFullBadgeSide = 35;
constexpr const char* kSizeParameter = "spec=180";
}  // namespace

std::shared_ptr<JXPersonHeaderImageView> JXPersonHeaderImageView::initWithFrameCheckStatus(const Rect& frame,
                                                                                           bool checkStatus) {
  auto v = std::make_shared<JXPersonHeaderImageView>();
  v->setFrame(frame);
  v->setUp(checkStatus);
  return v;
}

void JXPersonHeaderImageView::setUp(bool checkStatus) {
  checkStatus_ = checkStatus;
  setContentMode(ContentMode::ScaleAspectFit);
  setClipsToBounds(true);
  setBackgroundColor(Color(217 / 255.0, 215 / 255.0, 215 / 255.0, 1));
  accountAvailableImageView_ = ImageView::initWithImage(JXImageUtil::headerAccountAvailableImage());
  accountAvailableImageView_->setHidden(true);
  addSubview(accountAvailableImageView_);
  // The badge exists only when status is checked, so later code tests its pointer for null before
  // use.
  if (checkStatus) {
    jxAvailableImageView_ = ImageView::initWithImage(JXImageUtil::headerJXAvailableImage());
    jxAvailableImageView_->setHidden(true);
    addSubview(jxAvailableImageView_);
  }
  setNeedsLayout();
}

// Gives nothing when the person has no picture, which leaves the default image as placeholder.
// Public accounts keep their address unchanged; for others "a.png" becomes "a.png?spec=180" and
// "a.png?v=2" becomes "a.png?v=2&spec=180".
std::optional<std::string> JXPersonHeaderImageView::avatarURLForPerson(const PersonSimpleDataModel& person) {
  if (!person.hasHeaderPicture()) return std::nullopt;
  const std::string& url = person.photoUrl();
  if (person.isPublicAccount()) return url;
  return url + (url.find('?') == std::string::npos ? "?" : "&") + kSizeParameter;
}

void JXPersonHeaderImageView::setPerson(std::shared_ptr<PersonSimpleDataModel> person) {
  person_ = std::move(person);
  layoutPerson();
}

void JXPersonHeaderImageView::layoutPerson() {
  auto self = selfAs<ImageView>();
  // A null person is allowed: both marks are hidden and the image is requested without an address.
  if (!person_) {
    accountAvailableImageView_->setHidden(true);
    if (jxAvailableImageView_) jxAvailableImageView_->setHidden(true);
    UIImageView_PixvaneScale::setImageWithURLPlaceholderImageScale(self, std::nullopt,
                                                                   JXImageUtil::headerDefaultImage(),
                                                                   ImageScaleOptionAvatar);
    return;
  }
  bool marks = checkStatus_ && !person_->isPublicAccount();
  accountAvailableImageView_->setHidden(!marks || person_->accountAvailable());
  // The badge shows if either flag is false, so an unavailable account gets both marks, while an
  // available one lacking only the second flag gets just the badge.
  if (jxAvailableImageView_)
    jxAvailableImageView_->setHidden(!marks || (person_->accountAvailable() && person_->jxAvailable()));
  std::optional<platform::URL> url;
  if (auto text = avatarURLForPerson(*person_)) url = platform::URL::URLWithString(*text);
  UIImageView_PixvaneScale::setImageWithURLPlaceholderImageScale(
      self, url, JXImageUtil::headerDefaultImage(),
      bSouldCompress_ ? ImageScaleOptionAvatar : ImageScaleOptionThumbnail);
  setNeedsLayout();
}

void JXPersonHeaderImageView::layoutSubviews() {
  ImageView::layoutSubviews();
  Rect b = bounds();
  auto sizeOf = [](const std::shared_ptr<ImageView>& v) {
    return v->image() ? v->image()->size() : Size{0, 0};
  };
  Size overlay = sizeOf(accountAvailableImageView_);
  accountAvailableImageView_->setFrame(
      {(b.width() - overlay.width) / 2, (b.height() - overlay.height) / 2, overlay.width, overlay.height});
  if (jxAvailableImageView_) {
    Size badge = sizeOf(jxAvailableImageView_);
    // Each axis scales by its own side: in a 28 by 28 view both factors are 0.8, so a 10 point
    // badge is drawn at 8.
    if (b.width() < kFullBadgeSide || b.height() < kFullBadgeSide) {
      badge.width *= b.width() / kFullBadgeSide;
      badge.height *= b.height() / kFullBadgeSide;
    }
    jxAvailableImageView_->setFrame({b.width() - badge.width, b.height() - badge.height, badge.width, badge.height});
  }
}

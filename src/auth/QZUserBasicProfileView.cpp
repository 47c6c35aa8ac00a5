/*
 * Draws a profile header: avatar on the left, up to three text lines beside it, and an optional
 * view on the right over an optional background picture. setUser() stores the user and update()
 * writes the texts, while layoutSubviews() alone decides the final positions. The setters that
 * affect geometry only store their value and ask for a new layout. Whether the current community
 * is a company domain is asked afresh in both update() and layout, as it decides what the lower
 * lines show.
 */
#include "auth/QZUserBasicProfileView.h"

#include "dazarur_common/Classes/Services/Model/QZCommunityManager.h"
#include "dazarur_common/Classes/Services/Model/QZManagerContext.h"

#include <algorithm>

using namespace platform::ui;

namespace {
bool basicProfileInCompanyDomain() {
  return QZManagerContext::globalManagerContext().communityManager().isCompanyDomain();
}
}  // namespace

std::shared_ptr<QZUserBasicProfileView> QZUserBasicProfileView::initWithFrame(const Rect& frame) {
  auto header = std::make_shared<QZUserBasicProfileView>();
  header->setFrame(frame);
  header->avatarView_ = QZUserAvatarView::avatarView();
  header->avatarView_->setFrame({10, 6, 47, 47});
  header->addSubview(header->avatarView_);
  // Shared set-up for the three labels. It also adds each one to the header, so they differ only
  // in their font.
  auto make = [&](const Font& font) {
    auto label = Label::init();
    label->setFont(font);
    label->setTextColor(Color::blackColor());
    label->setBackgroundColor(Color::clearColor());
    label->setLineBreakMode(LineBreakMode::TruncateTail);
    header->addSubview(label);
    return label;
  };
  header->screenNameLabel_ = make(Font::boldSystemFontOfSize(16));
  header->departmentLabel_ = make(Font::systemFontOfSize(10));
  header->jobTitleLabel_ = make(Font::systemFontOfSize(10));
  return header;
}

void QZUserBasicProfileView::setUser(const std::shared_ptr<QZUser>& user) {
  user_ = user;
  update();
}

void QZUserBasicProfileView::update() {
  avatarView_->setAvatarDataSource(user_);
  // The network is asked only when the data source just set has left the view without a picture.
  if (user_ && !avatarView_->hasAvatar()) avatarView_->loadAvatarFromNetwork();
  screenNameLabel_->setText(user_ && user_->screenName ? *user_->screenName : std::string());
  if (isDetail_ && user_) {
    if (basicProfileInCompanyDomain()) {
      departmentLabel_->setText(user_->department.value_or(""));
      jobTitleLabel_->setText(user_->jobTitle.value_or(""));
    } else {
      // Outside a company domain the department line shows the company's name, and layout gives
      // the job title no frame.
      departmentLabel_->setText(user_->companyName.value_or(""));
    }
  }
  setNeedsLayout();
}

void QZUserBasicProfileView::setBackgroundImage(std::shared_ptr<Image> image) {
  if (!backgroundImageView_) {
    backgroundImageView_ = ImageView::init();
    backgroundImageView_->setFrame(bounds());
    // Index 0 puts the picture behind the avatar and labels that are already there. The view is
    // created on first use and reused for later pictures.
    insertSubviewAtIndex(backgroundImageView_, 0);
  }
  backgroundImageView_->setImage(std::move(image));
}

void QZUserBasicProfileView::setRightView(std::shared_ptr<View> view) {
  // The old view has to leave the header first, or it would stay visible beneath the new one.
  if (rightView_) rightView_->removeFromSuperview();
  rightView_ = std::move(view);
  if (rightView_) addSubview(rightView_);
  setNeedsLayout();
}

void QZUserBasicProfileView::setUsingRightViewBounds(bool using_) {
  usingRightViewBounds_ = using_;
  setNeedsLayout();
}

void QZUserBasicProfileView::setRightSideWidthInPercent(double percent) {
  // Despite the name this is a fraction from 0 to 1: 0.25 of a 320-point header is 80 points,
  // while 25 is clamped to 1 and takes the full width.
  rightSideWidthInPercent_ = std::clamp(percent, 0.0, 1.0);
  setNeedsLayout();
}

// Only layout follows from here. The detail texts are written by update(), which reads this flag,
// so set it before setUser().
void QZUserBasicProfileView::setIsDetail(bool detail) {
  isDetail_ = detail;
  setNeedsLayout();
}

double QZUserBasicProfileView::rightWidth() const {
  if (usingRightViewBounds_) return rightView_ ? rightView_->frame().width() : 0;
  return rightSideWidthInPercent_ * bounds().width();
}

void QZUserBasicProfileView::layoutSubviews() {
  View::layoutSubviews();
  const Rect b = bounds();
  const double right = rightWidth();
  // 67 is the text's left edge at 62 plus a gap of 5. With a width of 320 and a right side of 60
  // the text gets 193 and ends at 255, 5 points before the right view at 260. The max() keeps a
  // narrow header from giving a negative width.
  const double width = std::max(0.0, b.width() - 67 - right);
  if (backgroundImageView_) backgroundImageView_->setFrame(b);
  avatarView_->setFrame({10, 6, 47, 47});
  // With details the name moves up to 8 to make room for the lines at 28 and 40; alone it is
  // centred, at y = 22 in a 60-point header.
  screenNameLabel_->setFrame({62, isDetail_ ? 8 : (b.height() - 16) / 2, width, 16});
  departmentLabel_->setFrame({62, 28, width, 12});
  if (isDetail_ && basicProfileInCompanyDomain()) jobTitleLabel_->setFrame({62, 40, width, 12});
  if (rightView_) {
    const double h = rightView_->frame().height();
    // The right view keeps its height and is centred vertically, but its width is set to the
    // computed share.
    rightView_->setFrame({b.width() - right, (b.height() - h) / 2, right, h});
  }
}

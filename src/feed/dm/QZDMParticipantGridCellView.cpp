/*
 * Builds the tiles of a grid and turns taps on an avatar or a button into notifications that carry
 * the tile itself as their object. The static builders put each view under a shared owner first,
 * because wiring up the buttons needs it, and then add the subviews without frames. Places are
 * worked out in layoutSubviews from the tile's current bounds. A participant tile gets its content
 * later through setUser, while the add and delete tiles are complete once setUpButton has run,
 * which must be before their first layout.
 */
#include "feed/dm/QZDMParticipantGridCellView.h"

#include "dazarur_common/Classes/Model/V2/QZUser.h"
#include "dazarur_common/Classes/Views/QZUserAvatarView.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/Image.h"

using namespace platform::ui;

namespace {
const Color kTileNameGrey{62 / 255.0, 62 / 255.0, 62 / 255.0, 1};
constexpr const char* kAddImage = "dm_add_participant_btn.png";
constexpr const char* kDeleteImage = "dm_delete_participant_btn.png";
constexpr Point kAvatarOrigin{6, 14};

// The tile goes along as the notification's object, so a listener can tell which one was touched;
// the picker compares its address with the tiles it keeps.
void postFrom(const std::shared_ptr<View>& tile, const char* name) {
  platform::NotificationCenter::defaultCenter().postNotification(name, tile);
}
}  // namespace

std::shared_ptr<QZDMParticipantGridCellView> QZDMParticipantGridCellView::initWithFrame(const Rect& frame) {
  auto v = std::make_shared<QZDMParticipantGridCellView>();
  v->setFrame(frame);
  v->avatarView_ = QZUserAvatarView::avatarView();
  v->avatarView_->setContentMode(ContentMode::ScaleAspectFit);
  v->avatarView_->addTargetActionForControlEvents(v, &QZDMParticipantGridCellView::avatarTouched,
                                                  kControlEventTouchUpInside, "avatarTouched");
  v->addSubview(v->avatarView_);
  v->label_ = Label::initWithFrame({});
  v->label_->setFont(Font::systemFontOfSize(14));
  v->label_->setTextColor(kTileNameGrey);
  v->label_->setTextAlignment(TextAlignment::Center);
  v->label_->setBackgroundColor(Color::clearColor());
  v->label_->setLineBreakMode(LineBreakMode::TruncateTail);
  v->addSubview(v->label_);
  v->deleteBtn_ = Button::buttonWithType(ButtonType::Custom);
  v->deleteBtn_->setImageForState(Image::imageNamed(kDeleteBadgeImage), kControlStateNormal);
  v->deleteBtn_->addTargetActionForControlEvents(v, &QZDMParticipantGridCellView::deleteTouched,
                                                 kControlEventTouchUpInside, "deleteTouched");
  // The badge starts hidden and is switched by changedToEdited and recoveredFromEdited.
  v->deleteBtn_->setHidden(true);
  v->addSubview(v->deleteBtn_);
  return v;
}

// Compares by pointer, so setting the same user object again costs nothing. A null user, or one
// without a screen name, leaves the label blank.
void QZDMParticipantGridCellView::setUser(const std::shared_ptr<QZUser>& user) {
  if (user == user_) return;
  user_ = user;
  avatarView_->setAvatarDataSource(user);
  // Asked after the source is set, so that loading is switched on for the new user just when no
  // picture is at hand.
  if (!avatarView_->hasAvatar()) avatarView_->setLoadAvatar(true);
  label_->setText(user && user->screenName ? *user->screenName : "");
}

void QZDMParticipantGridCellView::avatarTouched() { postFrom(sharedView(), kAvatarTouchedNotification); }
void QZDMParticipantGridCellView::deleteTouched() { postFrom(sharedView(), kShouldDeleteNotification); }

void QZDMParticipantGridCellView::layoutSubviews() {
  QZGridCellView::layoutSubviews();
  const Rect b = bounds();
  avatarView_->setFrame({kAvatarOrigin.x, kAvatarOrigin.y, 48, 48});
  // In a tile 60 wide the avatar ends at y = 14 + 48 = 62, which puts the name at y 66 with a
  // width of 46.
  label_->setFrame({6, avatarView_->frame().maxY() + 4, b.width() - 14, 20});
  // The fitted size has to be known first, as the badge is pushed against the right edge by its
  // own width.
  deleteBtn_->sizeToFit();
  const Size s = deleteBtn_->frame().size;
  deleteBtn_->setFrame({b.width() - s.width, 0, s.width, s.height});
}

// Meant to be called once per tile: a second call would add another button and leave the first in
// place, no longer laid out.
void QZDMGridButtonTile::setUpButton(const char* image, const char* notification) {
  button_ = Button::buttonWithType(ButtonType::Custom);
  button_->setImageForState(Image::imageNamed(image), kControlStateNormal);
  // The tile owns the button and the button keeps the action, so a strong pointer in the lambda
  // would close a cycle and the tile would never be freed.
  std::weak_ptr<View> weak = sharedView();
  // Copied into a string so that the action does not depend on how long the caller's text lives.
  const std::string name = notification;
  button_->addActionForControlEvents(
      sharedView(),
      [weak, name](Control&) {
        if (auto tile = weak.lock()) postFrom(tile, name.c_str());
      },
      kControlEventTouchUpInside, "touched");
  addSubview(button_);
}

void QZDMGridButtonTile::layoutSubviews() {
  QZGridCellView::layoutSubviews();
  button_->sizeToFit();
  // Shares the avatar's origin, so the button lines up with the avatars of neighbouring tiles.
  button_->setFrame({kAvatarOrigin.x, kAvatarOrigin.y, button_->frame().width(), button_->frame().height()});
}

std::shared_ptr<QZAddingGridView> QZAddingGridView::initWithFrame(const Rect& frame) {
  auto v = std::make_shared<QZAddingGridView>();
  v->setFrame(frame);
  v->setUpButton(kAddImage, kTouchedNotification);
  return v;
}

std::shared_ptr<QZDeletingGridView> QZDeletingGridView::initWithFrame(const Rect& frame) {
  auto v = std::make_shared<QZDeletingGridView>();
  v->setFrame(frame);
  v->setUpButton(kDeleteImage, kTouchedNotification);
  return v;
}

#pragma once
// The tiles of a thread's participant grid, each 60 × 85: a participant
// (avatar, name and a delete badge shown in delete mode), the add tile and
// the delete tile. Touches go out as notifications; the grid and the info
// screen pick them up. The add and delete tiles serve the grid only and
// share these files.
#include "dazarur_common/Classes/Views/QZGridCellView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

#include <memory>

class QZUser;
class QZUserAvatarView;

class QZDMParticipantGridCellView : public QZGridCellView {
 public:
  static constexpr const char* kAvatarTouchedNotification = "dmPaticipantGridCellAvatarDidTouched";
  static constexpr const char* kShouldDeleteNotification = "QZDMParticipantShouldDeleted";
  static constexpr const char* kDeleteBadgeImage = "dm_paticipant_delete";

  static std::shared_ptr<QZDMParticipantGridCellView> initWithFrame(const platform::ui::Rect& frame);
  const std::shared_ptr<QZUser>& user() const { return user_; }
  void setUser(const std::shared_ptr<QZUser>& user);
  void changedToEdited() override { deleteBtn_->setHidden(false); }
  void recoveredFromEdited() override { deleteBtn_->setHidden(true); }
  void layoutSubviews() override;

  const std::shared_ptr<platform::ui::Label>& label() const { return label_; }
  const std::shared_ptr<QZUserAvatarView>& avatarView() const { return avatarView_; }
  const std::shared_ptr<platform::ui::Button>& deleteBtn() const { return deleteBtn_; }

 private:
  void avatarTouched();
  void deleteTouched();
  std::shared_ptr<platform::ui::Label> label_;
  std::shared_ptr<QZUser> user_;
  std::shared_ptr<QZUserAvatarView> avatarView_;
  std::shared_ptr<platform::ui::Button> deleteBtn_;
};

// A tile that is one button at the avatar's place, posting `notification`.
class QZDMGridButtonTile : public QZGridCellView {
 public:
  const std::shared_ptr<platform::ui::Button>& button() const { return button_; }
  void layoutSubviews() override;

 protected:
  void setUpButton(const char* image, const char* notification);

 private:
  std::shared_ptr<platform::ui::Button> button_;
};

class QZAddingGridView : public QZDMGridButtonTile {
 public:
  static constexpr const char* kTouchedNotification = "qzGridCellAddingViewTouched";
  static std::shared_ptr<QZAddingGridView> initWithFrame(const platform::ui::Rect& frame);
  const std::shared_ptr<platform::ui::Button>& addBtn() const { return button(); }
};

class QZDeletingGridView : public QZDMGridButtonTile {
 public:
  static constexpr const char* kTouchedNotification = "qzGridCellDeltingViewTouched";
  static std::shared_ptr<QZDeletingGridView> initWithFrame(const platform::ui::Rect& frame);
  const std::shared_ptr<platform::ui::Button>& delBtn() const { return button(); }
};

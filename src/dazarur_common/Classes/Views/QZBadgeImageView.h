/*
 * Keeps its own state to the badge and passes the thread, inbox and loading calls on to the inner
 * avatar view. Instances must come from initWithFrame, since those calls use imageView_ without a
 * check and only setupComponents creates it.
 */
#pragma once
// The composite avatar of a direct-message thread with an icon over it and
// a numbered badge at one of nine positions (6, the lower right, by default).
#include "dazarur_common/Classes/Model/V2/QZDMThread.h"
#include "dazarur_common/Classes/Model/V2/QZInbox.h"
#include "feed/dm/QZDMThreadAvatarView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <memory>

class QZBadgeImageView : public platform::ui::View {
 public:
  static std::shared_ptr<QZBadgeImageView> initWithFrame(const platform::ui::Rect& frame);

  int badgeAlignment() const { return badgeAlignment_; }
  void setBadgeAlignment(int alignment);
  int badgeValue() const { return badgeValue_; }
  void setBadgeValue(int value);
  // Shows or hides number and background together without changing the value; the next
  // setBadgeValue decides again.
  void showBadgeView(bool show);

  std::shared_ptr<QZDMThread> dmThread() const { return imageView_->dmThread(); }
  void setDmThread(const std::shared_ptr<QZDMThread>& thread);
  std::shared_ptr<QZInbox> dmInbox() const { return imageView_->dmInbox(); }
  // Leaves the badge number as it is, unlike setDmThread.
  void setDmInbox(const std::shared_ptr<QZInbox>& inbox) { imageView_->setDmInbox(inbox); }
  bool loadingAvatars() const { return imageView_->loadingAvatars(); }
  void setLoadingAvatars(bool loading) { imageView_->setLoadingAvatars(loading); }
  bool hasUnloadAvatars() const { return imageView_->hasUnloadAvatars(); }

  const std::shared_ptr<QZDMThreadAvatarView>& imageView() const { return imageView_; }
  const std::shared_ptr<platform::ui::ImageView>& iconImageView() const { return iconImageView_; }
  const std::shared_ptr<platform::ui::ImageView>& badgeImageView() const { return badgeImageView_; }
  const std::shared_ptr<platform::ui::Label>& badgeLabel() const { return badgeLabel_; }

  void layoutSubviews() override;
  void layoutBadgeView();

 private:
  void setupComponents();

  // 0 upper left, 1 upper right, 2 top middle, 3 left middle, 4 right middle, 5 lower left, 6
  // lower right, 7 bottom middle, 8 centre.
  int badgeAlignment_ = 6;
  int badgeValue_ = 0;
  // The last thread set here, kept to tell a new thread from a repeated one.
  std::shared_ptr<QZDMThread> thread_;
  std::shared_ptr<QZDMThreadAvatarView> imageView_;
  std::shared_ptr<platform::ui::ImageView> iconImageView_;
  std::shared_ptr<platform::ui::ImageView> badgeImageView_;
  std::shared_ptr<platform::ui::Label> badgeLabel_;
};

/*
 * Declares two independent overlay views, each made through a static factory that returns it fully
 * built. The first reports an invite through a single block and saves its dismissal under one of
 * two keys; the second offers both a block and a weakly held delegate and saves nothing.
 */
#pragma once
// The new user's hint over the contacts tab: "马上邀请" to bring colleagues
// in, a tap anywhere else to close it for now, and "我知道了，别再烦我" to
// close it for good.
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>

class QZInviteHintView : public platform::ui::View {
 public:
  // The view writes these two keys but does not read them, so building it again ignores an earlier
  // dismissal.
  static constexpr const char* kNotShowKey = "kNotShowInviteHint";
  static constexpr const char* kHiddenForeverKey = "kContactMaskHidenForever";
  static constexpr const char* kInvite = "马上邀请";
  static constexpr const char* kTips = "我知道了，别再烦我";

  static std::shared_ptr<QZInviteHintView> initWithFrame(const platform::ui::Rect& frame);

  bool bDontBotherMe = false;
  // Replaces the previous block; an empty one is allowed and leaves the invite tap to close the
  // hint only.
  void setBlock(std::function<void()> block) { block_ = std::move(block); }

  const std::shared_ptr<platform::ui::Button>& bgButton() const { return bgButton_; }
  const std::shared_ptr<platform::ui::Button>& inviteButton() const { return inviteButton_; }
  const std::shared_ptr<platform::ui::Label>& tipsLabel() const { return tipsLabel_; }
  const std::shared_ptr<platform::ui::Button>& buttonTip() const { return buttonTip_; }
  // Kept for the owner; the hint does not place it.
  const std::shared_ptr<platform::ui::Button>& checkButton() const { return checkButton_; }

  // Each of these three takes the view off its superview; they differ in the key they set and in
  // whether block_ runs.
  void dismissForNow();
  void invite();
  void dismissForGood();

 private:
  void build();
  std::function<void()> block_;
  std::shared_ptr<platform::ui::Button> bgButton_, inviteButton_, checkButton_, buttonTip_;
  std::shared_ptr<platform::ui::ImageView> bgImageView_;
  std::shared_ptr<platform::ui::Label> tipsLabel_;
};

class QZChooseInviteHintView;

// The method has an empty body, so an implementer may leave it out.
class QZChooseInviteHintViewDelegate {
 public:
  virtual ~QZChooseInviteHintViewDelegate() = default;
  virtual void buttonPressedWithView(QZChooseInviteHintView&) {}
};

// The chooser's dimming overlay with "马上邀请"; a tap beside it closes it.
class QZChooseInviteHintView : public platform::ui::View {
 public:
  static constexpr const char* kInvite = "马上邀请";
  static constexpr const char* kWordImage = "cm_img_word_normal";

  static std::shared_ptr<QZChooseInviteHintView> initWithFrame(const platform::ui::Rect& frame);

  // Null when no delegate was set or it has been destroyed, so test the result before use.
  std::shared_ptr<QZChooseInviteHintViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<QZChooseInviteHintViewDelegate> d) { delegate_ = std::move(d); }
  void setHandleBlock(std::function<void()> block) { handleBlock_ = std::move(block); }
  const std::shared_ptr<platform::ui::Button>& inviteButton() const { return inviteButton_; }
  const std::shared_ptr<platform::ui::Button>& backgroundButton() const { return backgroundButton_; }

  void invite();

 private:
  void build();
  // Weak, so the overlay does not keep its delegate alive; someone else has to own it.
  std::weak_ptr<QZChooseInviteHintViewDelegate> delegate_;
  std::function<void()> handleBlock_;
  std::shared_ptr<platform::ui::Button> backgroundButton_, inviteButton_;
};

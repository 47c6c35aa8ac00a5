/*
 * Declares the bar and the delegate that hears of its selections. The type is fixed by the factory
 * and decides which views exist, whether the cursor moves and whether a repeated tap counts.
 * Selection runs one way: a button tap or an outside caller reaches setSelectedIndex, which
 * updates the index and then informs the delegate. The accessors hand out the bar's own views, so
 * a caller can restyle a button in place.
 */
#pragma once
// The bar at the bottom of the colleague address-book screens. Kind 0 is the
// lists' tab bar: three text tabs under a glow, an arrow cursor and dividers,
// telling its delegate only when the selected tab changes. Any other kind is
// the card's action bar: three image buttons (favourite, save, send card),
// each tap told, also a repeated one.
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>
#include <vector>

class QZABActionTabBar;

// The method has an empty body, so a delegate may leave it out. By the time it is called, the
// bar's selectedIndex() already gives the new index.
class QZABActionTabBarDelegate {
 public:
  virtual ~QZABActionTabBarDelegate() = default;
  virtual void actionTabBarDidSelectAtIndex(QZABActionTabBar& /*bar*/, int /*index*/) {}
};

class QZABActionTabBar : public platform::ui::View {
 public:
  static constexpr unsigned kTabBarType = 0;
  static constexpr unsigned kActionBarType = 1;
  static constexpr double kButtonHeight = 40;
  static constexpr double kCursorAnimationSeconds = 0.25;
  // These three are keys looked up in the main bundle, whereas the titles below are shown as
  // written.
  static constexpr const char* kRecentlyKey = "AB_RECENTLY_CONTACTS";
  static constexpr const char* kAllKey = "AB_ALL_CONTACTS";
  static constexpr const char* kFavoritedKey = "AB_FAVORITED_CONTACTS";
  static constexpr const char* kFavoriteTitle = "收藏";
  static constexpr const char* kUnfavoriteTitle = "取消收藏";
  static constexpr const char* kSaveTitle = "保存";
  static constexpr const char* kShareTitle = "发送名片";
  static constexpr const char* kUnfavoritedImage = "ab_person_unfavorited_v3.png";
  static constexpr const char* kFavoritedImage = "ab_person_favorited_v3.png";
  static constexpr const char* kSaveImage = "ab_person_save_v3.png";
  static constexpr const char* kSaveHighlightedImage = "ab_person_save_hl_v3.png";
  static constexpr const char* kShareImage = "ab_person_share_v3.png";
  static constexpr const char* kShareHighlightedImage = "ab_person_share_hl_v3.png";
  static constexpr const char* kBackgroundImage = "bottom_bg.png";
  static constexpr const char* kShadowImage = "ab_action_bar_shadow_bg_v2.png";
  static constexpr const char* kCursorImage = "address_book_cursor_v2.png";
  static constexpr const char* kGlowImage = "address_book_selected_bg_v2.png";

  // The way to get a working bar: a default-constructed one has no views, and layoutSubviews uses
  // the background view unchecked.
  static std::shared_ptr<QZABActionTabBar> initWithFrameTypeSelectedIndex(const platform::ui::Rect& frame, unsigned type,
                                                                          int selectedIndex);

  unsigned type() const { return type_; }
  int selectedIndex() const { return selectedIndex_; }
  // Also tells the delegate when called from code, not just on a tap. The index is stored without
  // a range check, so pass one that has a button.
  void setSelectedIndex(int index);
  std::shared_ptr<QZABActionTabBarDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<QZABActionTabBarDelegate> d) { delegate_ = std::move(d); }
  // Nothing when the index is not below the button count.
  std::shared_ptr<platform::ui::Button> actionBarButtonAtIndex(int index) const;

  const std::vector<std::shared_ptr<platform::ui::Button>>& actionButtons() const { return actionButtons_; }
  const std::vector<std::shared_ptr<platform::ui::ImageView>>& dividers() const { return dividers_; }
  const std::shared_ptr<platform::ui::ImageView>& backgroundImageView() const { return backgroundImageView_; }
  const std::shared_ptr<platform::ui::ImageView>& shadowImageView() const { return shadowImageView_; }
  const std::shared_ptr<platform::ui::ImageView>& arrowCursorView() const { return arrowCursorView_; }
  const std::shared_ptr<platform::ui::ImageView>& glowImageView() const { return glowImageView_; }

  void layoutSubviews() override;

 private:
  void _setupABActionTabBar();
  std::shared_ptr<platform::ui::Button> _actionTabBarButtonWithTitle(const std::string& title);
  std::shared_ptr<platform::ui::Button> _actionBarButtonWithImageNameHighlightedImageName(
      const std::string& title, const char* imageName, const char* highlightedImageName);
  // Used both by a full layout and inside the selection animation; does nothing on an action bar,
  // which has no cursor.
  void _layoutCursorIndicatorView();
  void _actionButtonFire(platform::ui::Control& sender);
  void _didChangeSelectedIndex();
  bool _isABActionTabBar() const { return type_ == kTabBarType; }

  unsigned type_ = kTabBarType;
  int selectedIndex_ = 0;
  // Weak, so the bar does not keep its delegate alive; once the delegate is gone, selections are
  // stored but told to nobody.
  std::weak_ptr<QZABActionTabBarDelegate> delegate_;
  std::vector<std::shared_ptr<platform::ui::Button>> actionButtons_;
  std::vector<std::shared_ptr<platform::ui::ImageView>> dividers_;
  // The shadow, cursor and glow stay null on an action bar; only the background exists for both
  // types.
  std::shared_ptr<platform::ui::ImageView> backgroundImageView_, shadowImageView_, arrowCursorView_, glowImageView_;
};

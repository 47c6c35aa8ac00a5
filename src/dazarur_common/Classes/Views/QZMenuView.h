#pragma once
// A horizontal tool bar of equal-width items with optional dividers, a
// bottom background picture, count badges and an overflow: with the "more"
// button enabled and six or more visible items, the bar shows the first four
// and a "more" button whose action sheet lists the rest. Taps in the bar and
// in the sheet reach the delegate as an index into the full item list.
//
// The split into bar and sheet (`updateVisible`) is made when the menu moves
// into a superview; later changes to the items or their visibility wait for
// the next split, and layout always works on the last one.
#include "dazarur_common/Classes/Model/V2/QZObject.h"
#include "dazarur_common/Classes/Views/QZLeftNavBadgeIndicatorView.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QZMenuView;

// One entry of the bar: the view shown for it, normally a button.
class QZMenuItem : public QZObject {
 public:
  static std::shared_ptr<QZMenuItem> init() { return std::make_shared<QZMenuItem>(); }

  const std::shared_ptr<platform::ui::View>& customView() const { return customView_; }
  void setCustomView(std::shared_ptr<platform::ui::View> v) { customView_ = std::move(v); }
  std::shared_ptr<QZMenuView> menuView() const { return menuView_.lock(); }
  // Attaching puts the custom view into the menu.
  void setMenuView(const std::shared_ptr<QZMenuView>& menu);

  static constexpr const char* kTitleKey = "title";

 private:
  std::shared_ptr<platform::ui::View> customView_;
  std::weak_ptr<QZMenuView> menuView_;
};

class QZMenuViewDelegate {
 public:
  virtual ~QZMenuViewDelegate() = default;
  // While a button is built from a title or a picture, before its action is
  // bound; `index` counts the data-source elements.
  virtual void menuViewConfigMenuButtonAtIndex(QZMenuView&, platform::ui::Button&, unsigned /*index*/) {}
  // An item was tapped in the bar or chosen in the sheet; `index` is its
  // place in `menuItems`.
  virtual void menuViewClickedMenuItemAtIndex(QZMenuView&, int /*index*/) {}
};

class QZMenuView : public platform::ui::View, public platform::ui::ActionSheetDelegate {
 public:
  // One element of a data source: a title, a picture, both (a dictionary
  // with "title" and "image") or neither.
  struct Element {
    std::optional<std::string> title;
    std::shared_ptr<platform::ui::Image> image;
  };
  using DrawRectBlock = std::function<void(platform::ui::GraphicsContext&, const platform::ui::Rect&)>;

  static std::shared_ptr<QZMenuView> initWithFrame(const platform::ui::Rect& frame);
  static std::shared_ptr<QZMenuView> initWithFrameDelegateTitles(const platform::ui::Rect& frame,
                                                                 std::weak_ptr<QZMenuViewDelegate> delegate,
                                                                 const std::vector<std::string>& titles);
  static std::shared_ptr<QZMenuView> initWithFrameDelegateImages(
      const platform::ui::Rect& frame, std::weak_ptr<QZMenuViewDelegate> delegate,
      const std::vector<std::shared_ptr<platform::ui::Image>>& images);
  static std::shared_ptr<QZMenuView> initWithFrameMenuItems(const platform::ui::Rect& frame,
                                                            const std::vector<std::shared_ptr<QZMenuItem>>& items);

  std::shared_ptr<QZMenuViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<QZMenuViewDelegate> d) { delegate_ = std::move(d); }

  // ---- items ----
  const std::vector<std::shared_ptr<QZMenuItem>>& menuItems() const { return menuItems_; }
  // The same items again change nothing.
  void setMenuItems(const std::vector<std::shared_ptr<QZMenuItem>>& items);
  // A non-empty data source builds buttons; an empty one clears the items.
  void setMenuItems(const std::vector<Element>& dataSource);
  void setupWithDataSource(const std::vector<Element>& dataSource);
  void resetMenuItems(const std::vector<std::shared_ptr<QZMenuItem>>& items);
  std::shared_ptr<platform::ui::Button> buttonWithTitleImageAtIndex(const std::optional<std::string>& title,
                                                                    std::shared_ptr<platform::ui::Image> image,
                                                                    unsigned index);
  std::shared_ptr<QZMenuItem> menuItemAtIndex(unsigned index) const;
  std::shared_ptr<QZMenuItem> menuItembyTitle(const std::string& title) const;
  bool isValidMenuIndex(unsigned index) const { return index < menuItems_.size(); }

  // ---- item state ----
  void setMenuVisibilityAtIndex(bool visible, unsigned index);
  void setMenuEnabledAtIndex(bool enabled, unsigned index);
  void showBadgeValueAtIndex(unsigned count, unsigned index);
  bool isMenuItemInToolBar(int index) const;
  bool isMenuItemInMore(int index) const;

  // ---- appearance ----
  void setBackgroundImage(std::shared_ptr<platform::ui::Image> image);
  const std::shared_ptr<platform::ui::ImageView>& backgroundImageView() const { return backgroundImageView_; }
  const std::shared_ptr<platform::ui::Image>& dividerImage() const { return dividerImage_; }
  void setDividerImage(std::shared_ptr<platform::ui::Image> image);
  std::shared_ptr<platform::ui::ImageView> dividerAtIndex(unsigned slot);
  const std::vector<std::shared_ptr<platform::ui::ImageView>>& dividers() const { return dividers_; }
  const DrawRectBlock& drawRectBlock() const { return drawRectBlock_; }
  void setDrawRectBlock(DrawRectBlock block) { drawRectBlock_ = std::move(block); }
  platform::ui::Point eachBadgeViewTROffset() const { return eachBadgeViewTROffset_; }
  void setEachBadgeViewTROffset(platform::ui::Point p) { eachBadgeViewTROffset_ = p; }
  // One slot per item; nullptr marks a slot without a badge.
  const std::vector<std::shared_ptr<QZLeftNavBadgeIndicatorView>>& badgeViews() const { return badgeViews_; }
  bool enableMoreButton() const { return enableMoreButton_; }
  void setEnableMoreButton(bool e) { enableMoreButton_ = e; }
  double offSetY() const { return offSetY_; }
  void setOffSetY(double y) { offSetY_ = y; }

  // ---- overflow ----
  void updateVisible();
  const std::vector<std::shared_ptr<QZMenuItem>>& itemsInToolBar() const { return itemsInToolBar_; }
  const std::vector<std::shared_ptr<QZMenuItem>>& itemsInActionSheet() const { return itemsInActionSheet_; }
  std::shared_ptr<QZMenuItem> moreMenuItem();
  void setUpActionSheet();
  void actionSheetClickedButtonAtIndex(platform::ui::ActionSheet& sheet, int index) override;

  // ---- taps ----
  void menuButtonFire(const platform::ui::View* sender);
  // Hook for subclasses.
  virtual void didClickAtMenuItemAtIndex(const std::shared_ptr<QZMenuItem>& /*item*/, int /*index*/) {}

  void layoutSubviews() override;
  void drawRect(platform::ui::GraphicsContext& g, const platform::ui::Rect& rect) override;
  void didMoveToSuperview() override;

  static constexpr const char* kSheetTitle = "请选择";
  static constexpr const char* kCancelTitle = "取消";
  static constexpr const char* kDeleteTitle = "删除";
  static constexpr const char* kMoreImageName = "tool_bar_more";
  static constexpr const char* kMoreHighlightedImageName = "tool_bar_more_hl";

 private:
  void removeDeprecatedMenuItems();
  void attachItems();
  int indexOfMenuItem(const std::shared_ptr<QZMenuItem>& item) const;

  std::weak_ptr<QZMenuViewDelegate> delegate_;
  std::vector<std::shared_ptr<QZMenuItem>> menuItems_;
  platform::ui::Point eachBadgeViewTROffset_;
  std::shared_ptr<platform::ui::ImageView> backgroundImageView_;
  std::vector<std::shared_ptr<QZLeftNavBadgeIndicatorView>> badgeViews_;
  DrawRectBlock drawRectBlock_;
  std::shared_ptr<platform::ui::Image> dividerImage_;
  std::vector<std::shared_ptr<platform::ui::ImageView>> dividers_;
  std::vector<std::shared_ptr<QZMenuItem>> itemsInToolBar_;
  std::vector<std::shared_ptr<QZMenuItem>> itemsInActionSheet_;
  std::shared_ptr<QZMenuItem> moreMenuItem_;
  bool enableMoreButton_ = false;
  double offSetY_ = 0;
};

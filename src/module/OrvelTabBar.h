#pragma once
// The module's bottom tab bar: one QZMessageButton per tab under a BtnView
// overlay, a background picture, badges and new-message dots. Badge and dot
// calls address a tab by type = tab index + 3 (3 is the first tab).
#include "module/BtnView.h"
#include "module/QZMessageButton.h"
#include "platform/core/Value.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ImageView.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class OrvelTabBar;

class OrvelTabBarDelegate {
 public:
  virtual ~OrvelTabBarDelegate() = default;
  virtual void tabBarDidSelectIndex(OrvelTabBar&, int /*index*/) {}
  virtual void tabBarDidDoubleSelectIndex(OrvelTabBar&, int /*index*/) {}
  virtual void tabBarDidLongPressSelectIndex(OrvelTabBar&, int /*index*/) {}
};

class OrvelTabBar : public platform::ui::View, public BtnViewDelegate {
 public:
  // Each image dictionary holds the image names under "Default",
  // "Highlighted" and "Seleted"; the title list may be shorter or absent.
  static std::shared_ptr<OrvelTabBar> initWithFrameButtonImagesTitles(const platform::ui::Rect& frame,
                                                                      const std::vector<platform::Value>& imageArray,
                                                                      const std::vector<std::string>& titles);
  static std::shared_ptr<OrvelTabBar> initWithFrameButtonImages(const platform::ui::Rect& frame,
                                                                const std::vector<platform::Value>& imageArray) {
    return initWithFrameButtonImagesTitles(frame, imageArray, {});
  }

  const std::shared_ptr<platform::ui::ImageView>& backgroundView() const { return backgroundView_; }
  void setBackgroundImage(std::shared_ptr<platform::ui::Image> image);
  std::shared_ptr<OrvelTabBarDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<OrvelTabBarDelegate> d) { delegate_ = std::move(d); }
  const std::vector<std::shared_ptr<platform::ui::Button>>& buttons() const { return buttons_; }
  // The tab last touched.
  int iCurrentIndex = 0;

  void selectTabAtIndex(int index);
  void setBadgeValueCount(int type, int count);
  void showNewMessageShow(int type, bool show);
  void removeTabAtIndex(int index);
  void insertTabWithImageDicAtIndex(const platform::Value& dict, int index);

  void tabBarButtonClicked(platform::ui::Button& button);
  void tabBarButtonDouble(platform::ui::Button& button);
  void tabBarButtonLongPress(platform::ui::Button& button);

  // Tap, two-tap and long-press recognizers on a view inside a tab button.
  void setupView(const std::shared_ptr<platform::ui::View>& view);
  void tap(platform::ui::GestureRecognizer& recognizer);
  void doubleTap(platform::ui::GestureRecognizer& recognizer);
  void longPress(platform::ui::GestureRecognizer& recognizer);

  void singleTapBegin(BtnView& overlay) override;
  void singleTapFire(BtnView& overlay) override;
  void doubleTapFire(BtnView& overlay) override;

  static constexpr double kBarHeight = 50;
  static constexpr int kTypeOffset = 3;
  static constexpr const char* kImageDefaultKey = "Default";
  static constexpr const char* kImageHighlightedKey = "Highlighted";
  static constexpr const char* kImageSelectedKey = "Seleted";
  static constexpr const char* kNewMessageImageName = "new_oranage.png";

 private:
  // The tab button a view belongs to (the overlay's or recognizer view's superview).
  static std::shared_ptr<platform::ui::Button> buttonOf(const platform::ui::View& view);
  std::shared_ptr<QZMessageButton> messageButtonForType(int type) const;
  void placeButtons(double width);

  std::shared_ptr<platform::ui::ImageView> backgroundView_;
  std::weak_ptr<OrvelTabBarDelegate> delegate_;
  std::vector<std::shared_ptr<platform::ui::Button>> buttons_;
};

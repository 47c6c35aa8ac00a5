#pragma once
// A drop-down menu in a navigation bar's title: the current choice as a
// title button; a tap dims the content, turns the arrow and slides a bar of
// choices down from the top. A pick, a second tap on the title or a tap on
// the mask closes it. Taps wait while any of the three animations runs.
//
// States: closed --tap--> opening --animations over--> open --tap, pick or
// mask--> closing --animations over--> closed.
#include "dazarur_common/Classes/Views/QZNavigationMenuButton.h"
#include "dazarur_common/Classes/Views/QZTopActionToolbar.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class QZNavigationMenuItem {
 public:
  static std::shared_ptr<QZNavigationMenuItem> menuItemWithImageNameSelectedImageNameTitleIconImageName(
      std::string imageName, std::string selectedImageName, std::string title, std::string iconImageName);

  const std::string& imageName() const { return imageName_; }
  const std::string& selectedImageName() const { return selectedImageName_; }
  const std::string& title() const { return title_; }
  const std::string& iconImageName() const { return iconImageName_; }
  void setImageName(std::string s) { imageName_ = std::move(s); }
  void setSelectedImageName(std::string s) { selectedImageName_ = std::move(s); }
  void setTitle(std::string s) { title_ = std::move(s); }
  void setIconImageName(std::string s) { iconImageName_ = std::move(s); }

  // A title may hold the title button's text and the tool bar's, joined by this.
  static constexpr const char* kTitleSeparator = "!@#$%^&*";
  static std::string titleButtonPartOfTitle(const std::string& title);
  static std::string toolbarPartOfTitle(const std::string& title);

 private:
  std::string imageName_, selectedImageName_, title_, iconImageName_;
};

class QZNavigationMenuViewDelegate {
 public:
  virtual ~QZNavigationMenuViewDelegate() = default;
  virtual void didSelectItemAtIndex(int /*index*/) {}
};

class QZNavigationMenuView : public platform::ui::View, public QZTopActionToolbarDelegate {
 public:
  static constexpr int kNotFound = 0x7fffffff;

  static std::shared_ptr<QZNavigationMenuView> initWithFrame(const platform::ui::Rect& frame);

  // A fixed title in place of the current item's.
  void setTitle(std::optional<std::string> title) {
    title_ = std::move(title);
    updateMenuTitle();
  }
  const std::optional<std::string>& title() const { return title_; }
  void displayMenuInView(std::shared_ptr<platform::ui::View> container) { menuContainer_ = std::move(container); }
  void setItems(std::vector<std::shared_ptr<QZNavigationMenuItem>> items) { setItemsIndex(std::move(items), 0); }
  // An index out of range picks the first item.
  void setItemsIndex(std::vector<std::shared_ptr<QZNavigationMenuItem>> items, int index);
  void setCurrentIndex(int index);
  int currentIndex() const { return currentIndex_; }
  void menuBtnTapped();
  void hideNavigationToolBar();
  void updateMenuTitle();
  void topActionToolBarDidSelectAtIndex(QZTopActionToolbar& toolbar, int index) override;

  bool canTouch() const { return !isMaskAnimating_ && !isArrowAnimating_ && !isToolBarAnimating_; }
  int type() const { return type_; }
  void setType(int t) { type_ = t; }
  const std::vector<std::shared_ptr<QZNavigationMenuItem>>& items() const { return items_; }
  const std::shared_ptr<QZNavigationMenuButton>& menuBtn() const { return menuBtn_; }
  // Made on first use.
  std::shared_ptr<QZTopActionToolbar> toolbar();
  const std::shared_ptr<platform::ui::View>& maskView() const { return maskView_; }
  std::shared_ptr<QZNavigationMenuViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<QZNavigationMenuViewDelegate> d) { delegate_ = std::move(d); }
  bool isMaskAnimating() const { return isMaskAnimating_; }
  bool isArrowAnimating() const { return isArrowAnimating_; }
  bool isToolBarAnimating() const { return isToolBarAnimating_; }

  static constexpr double kToolbarHeight = 90;

 private:
  void open();
  void close();
  void showMask();
  void removeMask();
  void turnArrow(double angle);

  std::vector<std::shared_ptr<QZNavigationMenuItem>> items_;
  std::shared_ptr<QZNavigationMenuButton> menuBtn_;
  std::shared_ptr<QZTopActionToolbar> toolbar_;
  std::shared_ptr<platform::ui::View> menuContainer_;
  std::weak_ptr<QZNavigationMenuViewDelegate> delegate_;
  int currentIndex_ = kNotFound;
  int type_ = 1;
  std::optional<std::string> title_;
  std::shared_ptr<platform::ui::View> maskView_;
  bool isMaskAnimating_ = false, isArrowAnimating_ = false, isToolBarAnimating_ = false;
};

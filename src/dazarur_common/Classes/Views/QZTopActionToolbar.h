#pragma once
// The white bar of choices that the title menu slides down from the top of
// the content: one image-and-title button per item, one selected.
#include "platform/ui/Button.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QZTopActionToolbar;
class QZNavigationMenuItem;

class QZTopActionToolbarDelegate {
 public:
  virtual ~QZTopActionToolbarDelegate() = default;
  virtual void topActionToolBarDidSelectAtIndex(QZTopActionToolbar& toolbar, int index) = 0;
};

class QZTopActionToolbar : public platform::ui::View {
 public:
  static std::shared_ptr<QZTopActionToolbar> initWithFrame(const platform::ui::Rect& frame);

  const std::vector<std::shared_ptr<QZNavigationMenuItem>>& dataSource() const { return dataSource_; }
  // Builds one button per item, after those of an earlier call.
  void setDataSource(std::vector<std::shared_ptr<QZNavigationMenuItem>> items);
  // The completion runs when the 0.3 s slide is over (also when cut short,
  // so the menu never stays locked).
  void show(std::function<void()> completion);
  void hide(std::function<void()> completion);
  void updateBtnState();
  void updateTitleColor();
  void buttonTapped(platform::ui::Control& button);
  static std::shared_ptr<platform::ui::Button> normalToolBarItemsWithImageNameHighlightImageNameText(
      const std::string& imageName, const std::string& highlightImageName, const std::string& text);

  int selectedIndex() const { return selectedIndex_; }
  // The buttons follow at the next show.
  void setSelectedIndex(int i) { selectedIndex_ = i; }
  const std::vector<std::shared_ptr<platform::ui::Button>>& toolbarItems() const { return toolbarItems_; }
  std::shared_ptr<QZTopActionToolbarDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<QZTopActionToolbarDelegate> d) { delegate_ = std::move(d); }

  void layoutSubviews() override;

  // The selected-state title colours of the first four buttons, left to right.
  static const std::vector<platform::ui::Color>& accentColors();

 private:
  std::vector<std::shared_ptr<QZNavigationMenuItem>> dataSource_;
  std::weak_ptr<QZTopActionToolbarDelegate> delegate_;
  std::vector<std::shared_ptr<platform::ui::Button>> toolbarItems_;
  int selectedIndex_ = 0;
};

#pragma once
// The IM side's restyled platform search bar: its own field background,
// icon, grey backing and cancel button, and a delegate of its own that hears
// the bookmark and cancel buttons, the change test and a keyboard switch.
#include "platform/ui/SearchBar.h"

#include <memory>

class JXSearchBar;

class JXSearchBarDelegate {
 public:
  virtual ~JXSearchBarDelegate() = default;
  virtual void searchBarBookmarkButtonClicked(JXSearchBar&) {}
  virtual void searchBarCancelButtonClicked(JXSearchBar&) {}
  virtual bool searchBarShouldChangeTextInRangeReplacementText(JXSearchBar&, platform::ui::Range16 /*range*/,
                                                               const std::string& /*text*/) {
    return true;
  }
  virtual void searchBarChangeKeyboardButtonClicked(JXSearchBar&) {}
};

class JXSearchBar : public platform::ui::SearchBar, public platform::ui::SearchBarDelegate {
 public:
  static std::shared_ptr<JXSearchBar> initWithFrame(const platform::ui::Rect& frame);

  std::shared_ptr<JXSearchBarDelegate> searchDelegate() const { return searchDelegate_.lock(); }
  // Also makes the bar its own platform delegate.
  void setSearchDelegate(std::weak_ptr<JXSearchBarDelegate> d);
  void setEnabled(bool enabled);
  // The tag picks the icon's sizing; a new layout follows.
  void setTag(int tag);
  // The action of a keyboard-switch button the screen adds: the tag flips
  // between 0 and 1 and the images follow.
  void changeBtnPressed(platform::ui::Control& button);

  std::shared_ptr<platform::ui::TextField> jxSearchField() const { return jxSearchField_.lock(); }
  std::shared_ptr<platform::ui::Button> jxCancelButton() const { return jxCancelButton_.lock(); }
  const std::shared_ptr<platform::ui::ImageView>& backgroundImageView() const { return backgroundImageView_; }

  void layoutSubviews() override;

  void searchBarBookmarkButtonClicked(platform::ui::SearchBar&) override;
  void searchBarCancelButtonClicked(platform::ui::SearchBar&) override;
  bool searchBarShouldChangeTextInRangeReplacementText(platform::ui::SearchBar&, platform::ui::Range16 range,
                                                       const std::string& text) override;

  static constexpr int kCancelButtonTag = 10054;
  static constexpr const char* kFieldBackgroundImageName = "task_input_search";
  static constexpr const char* kSearchIconImageName = "task_icon_search";
  static constexpr const char* kCancelTitle = "返回";

 private:
  std::shared_ptr<platform::ui::ImageView> backgroundImageView_;
  std::weak_ptr<platform::ui::TextField> jxSearchField_;
  std::weak_ptr<platform::ui::Button> jxCancelButton_;
  std::weak_ptr<JXSearchBarDelegate> searchDelegate_;
};

#pragma once
// The row of scope buttons under the module's search bar: equal buttons in a
// bordered, rounded box, one selected at a time; a tap on a button tells the
// delegate, also when it was selected already.
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class QZSearchBarScopeBar;

class QZSearchBarScopeBarDelegate {
 public:
  virtual ~QZSearchBarScopeBarDelegate() = default;
  virtual void qzSearchBarScopeBarSelectedScopeButtonIndexDidChange(QZSearchBarScopeBar&, unsigned /*index*/) {}
};

inline constexpr const char* kQZSearchBarScopeBarAttributeFont = "QZ_SEARCH_BAR_SCOPE_BAR_ATTRIBUTE_FONT";
inline constexpr const char* kQZSearchBarScopeBarAttributeTextColor = "QZ_SEARCH_BAR_SCOPE_BAR_ATTRIBUTE_TEXT_COLOR";
inline constexpr const char* kQZSearchBarScopeBarAttributeBackgroundImage =
    "QZ_SEARCH_BAR_SCOPE_BAR_ATTRIBUTE_BACKGROUND_IMAGE";
inline constexpr const char* kQZSearchBarScopeBarAttributeImage = "QZ_SEARCH_BAR_SCOPE_BAR_ATTRIBUTE_IMAGE";

class QZSearchBarScopeBar : public platform::ui::View {
 public:
  // The attribute dictionary of setAttributesForState: one member per key
  // above; a missing one is left alone.
  struct Attributes {
    std::optional<platform::ui::Font> font;
    std::optional<platform::ui::Color> textColor;
    std::shared_ptr<platform::ui::Image> backgroundImage;
    std::shared_ptr<platform::ui::Image> image;
  };

  // The largest signed 32-bit number: no selection.
  static constexpr unsigned kNotFound = 0x7fffffff;

  static std::shared_ptr<QZSearchBarScopeBar> initWithFrame(const platform::ui::Rect& frame);

  void setScopeButtonTitles(const std::vector<std::string>& titles);
  unsigned selectedScopeButtonIndex() const { return selected_; }
  // Ignored past the last button or for the current one; the delegate is not told.
  void setSelectedScopeButtonIndex(unsigned index);
  void setAttributesForState(const Attributes& attributes, unsigned state);

  std::shared_ptr<QZSearchBarScopeBarDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<QZSearchBarScopeBarDelegate> d) { delegate_ = std::move(d); }
  const std::vector<std::shared_ptr<platform::ui::Button>>& buttons() const { return buttons_; }
  const std::shared_ptr<platform::ui::View>& buttonsBgView() const { return buttonsBgView_; }

  void buttonClicked(platform::ui::Control& button);

 private:
  std::shared_ptr<platform::ui::View> buttonsBgView_;
  std::vector<std::shared_ptr<platform::ui::Button>> buttons_;
  std::weak_ptr<QZSearchBarScopeBarDelegate> delegate_;
  unsigned selected_ = kNotFound;
};

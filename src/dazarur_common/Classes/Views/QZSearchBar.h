/*
 * Declares a search bar that wraps a text field, a cancel button and a scope bar behind one
 * interface and one delegate. Text and focus calls go straight to the inner field, while events
 * come back through the bar's overrides and on to the delegate. initWithFrame must create the bar,
 * because the accessors use subviews that exist only after setup.
 */
#pragma once
// The module's own search bar (a plain view): a field with a magnifier, a
// cancel button on its right, scope buttons under the first 44 points and a
// thin bottom line. Its delegate mirrors the platform search bar's.
#include "dazarur_common/Classes/Views/QZSearchBarScopeBar.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TextField.h"

#include <memory>
#include <string>

class QZSearchBar;

// Every method has a default body, so a client overrides just what it needs. The two
// searchBarTextDidChange overloads differ in timing as well as arguments; overriding one in a
// subclass hides the other there unless a using declaration brings it in.
class QZSearchBarDelegate {
 public:
  virtual ~QZSearchBarDelegate() = default;
  virtual void searchBarTextDidBeginEditing(QZSearchBar&) {}
  virtual void searchBarTextDidEndEditing(QZSearchBar&) {}
  // Before each edit, with the text as it will be; "" when cleared.
  virtual void searchBarTextDidChange(QZSearchBar&, const std::string& /*text*/) {}
  // Returning false keeps the field from starting to edit.
  virtual bool searchBarShouldBeginEditing(QZSearchBar&) { return true; }
  virtual void searchBarCancelButtonClicked(QZSearchBar&) {}
  virtual void searchBarSearchButtonClicked(QZSearchBar&) {}
  virtual void searchBarSelectedScopeButtonIndexDidChange(QZSearchBar&, unsigned /*index*/) {}
  // After each edit of the field.
  virtual void searchBarTextDidChange(QZSearchBar&) {}
};

// The bar acts as delegate for its own field and scope bar, translating their calls into
// QZSearchBarDelegate ones. It inherits both interfaces so that setup can register the bar itself
// with each.
class QZSearchBar : public platform::ui::View,
                    public platform::ui::TextFieldDelegate,
                    public QZSearchBarScopeBarDelegate {
 public:
  static std::shared_ptr<QZSearchBar> initWithFrame(const platform::ui::Rect& frame);

  // The field owns the text; the bar keeps no copy that could fall out of step.
  std::string text() const { return searchInputTextField_->text(); }
  void setText(const std::string& t) { searchInputTextField_->setText(t); }
  std::string placeHolder() const { return searchInputTextField_->placeholder(); }
  void setPlaceHolder(const std::string& p) { searchInputTextField_->setPlaceholder(p); }
  platform::ui::TextAutocorrectionType autocorrectionType() const { return searchInputTextField_->autocorrectionType(); }
  void setAutocorrectionType(platform::ui::TextAutocorrectionType t) { searchInputTextField_->setAutocorrectionType(t); }

  // Read from the button's hidden flag, the same one layoutSubviews uses to choose the field's
  // width.
  bool showsCancelButton() const { return !searchCancelButton_->isHidden(); }
  void setShowsCancelButton(bool show);
  const std::string& cancelButtonTitle() const { return cancelButtonTitle_; }
  // Nil, empty or the current title change nothing.
  void setCancelButtonTitle(const std::optional<std::string>& title);
  void setBottomLineHidden(bool hidden) { bottomLine_->setHidden(hidden); }

  // Focus lives in the inner field, so asking or focusing the bar really asks or focuses the
  // field.
  bool isFirstResponder() const override { return searchInputTextField_->isFirstResponder(); }
  bool becomeFirstResponder() override { return searchInputTextField_->becomeFirstResponder(); }
  bool resignFirstResponder() override { return searchInputTextField_->resignFirstResponder(); }
  bool canResignFirstResponder() const override { return true; }

  // Gives a shared pointer that keeps the delegate alive during a call, or null once it has gone,
  // which is why callers test it.
  std::shared_ptr<QZSearchBarDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<QZSearchBarDelegate> d) { delegate_ = std::move(d); }

  const std::shared_ptr<QZSearchBarScopeBar>& scopeBar() const { return scopeBar_; }
  const std::shared_ptr<platform::ui::TextField>& searchInputTextField() const { return searchInputTextField_; }
  const std::shared_ptr<platform::ui::Button>& searchCancelButton() const { return searchCancelButton_; }
  const std::shared_ptr<platform::ui::ImageView>& searchInputBagImageView() const { return searchInputBagImageView_; }
  const std::shared_ptr<platform::ui::ImageView>& searchIconImageView() const { return searchIconImageView_; }
  const std::shared_ptr<platform::ui::View>& bottomLine() const { return bottomLine_; }

  void layoutSubviews() override;

  // The field's delegate.
  bool textFieldShouldBeginEditing(platform::ui::TextField&) override;
  // Always allows editing to end; the delegate is not asked.
  bool textFieldShouldEndEditing(platform::ui::TextField&) override;
  void textFieldDidBeginEditing(platform::ui::TextField&) override;
  void textFieldDidEndEditing(platform::ui::TextField&) override;
  // Computes the text as it will be and reports it before the field changes.
  bool textFieldShouldChangeCharactersInRangeReplacementString(platform::ui::TextField&, platform::ui::Range16 range,
                                                               const std::string& string) override;
  bool textFieldShouldClear(platform::ui::TextField&) override;
  bool textFieldShouldReturn(platform::ui::TextField&) override;
  void qzSearchBarScopeBarSelectedScopeButtonIndexDidChange(QZSearchBarScopeBar&, unsigned index) override;

  // Targets that setupSearchBar registers for the field's editing-changed event and the button's
  // tap.
  void textFieldDidChange();
  void cancelButtonClicked();

  static constexpr const char* kPlaceholder = "搜索";
  static constexpr const char* kCancelTitle = "取消";
  static constexpr const char* kInputBackgroundImageName = "common_img_search_bg";
  static constexpr const char* kSearchIconImageName = "common_btn_search.png";

 private:
  void setupSearchBar();

  // The subviews are created once by setupSearchBar and afterwards only changed in place.
  std::shared_ptr<platform::ui::ImageView> searchInputBagImageView_, searchIconImageView_;
  std::shared_ptr<platform::ui::TextField> searchInputTextField_;
  std::shared_ptr<platform::ui::Button> searchCancelButton_;
  std::shared_ptr<QZSearchBarScopeBar> scopeBar_;
  std::shared_ptr<platform::ui::View> bottomLine_;
  // Weak, so the bar does not keep its delegate alive; the delegate's owner must hold it.
  std::weak_ptr<QZSearchBarDelegate> delegate_;
  // A copy of the button's normal title, kept so that setCancelButtonTitle can skip an unchanged
  // one.
  std::string cancelButtonTitle_;
};

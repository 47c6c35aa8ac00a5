#pragma once
// A search bar 44 points high: one content view holding the background,
// the search field (magnifier on its left, clear button while editing) and
// the cancel button when shown; all reachable for restyling. Its delegate
// hears the field's editing, each change of text, the search (return) key
// and the cancel and bookmark buttons.
#include "platform/ui/TextField.h"
#include "platform/ui/View.h"

#include <map>
#include <memory>
#include <string>

namespace platform::ui {

class Button;
class Image;
class ImageView;
class SearchBar;

enum class SearchBarIcon { Search = 0, Clear = 1, Bookmark = 2, ResultsList = 3 };

class SearchBarDelegate {
 public:
  virtual ~SearchBarDelegate() = default;
  virtual bool searchBarShouldBeginEditing(SearchBar&) { return true; }
  virtual void searchBarTextDidBeginEditing(SearchBar&) {}
  virtual bool searchBarShouldEndEditing(SearchBar&) { return true; }
  virtual void searchBarTextDidEndEditing(SearchBar&) {}
  // After each edit of the field, with the new text.
  virtual void searchBarTextDidChange(SearchBar&, const std::string& /*searchText*/) {}
  virtual bool searchBarShouldChangeTextInRangeReplacementText(SearchBar&, Range16 /*range*/,
                                                               const std::string& /*text*/) {
    return true;
  }
  virtual void searchBarSearchButtonClicked(SearchBar&) {}
  virtual void searchBarBookmarkButtonClicked(SearchBar&) {}
  virtual void searchBarCancelButtonClicked(SearchBar&) {}
};

// Defaults for bars made later.
struct SearchBarAppearance {
  std::map<unsigned, std::shared_ptr<Image>> searchFieldBackgroundImages;
  std::map<std::pair<SearchBarIcon, unsigned>, std::shared_ptr<Image>> iconImages;
  std::shared_ptr<Image> backgroundImage;
};

class SearchBar : public View {
 public:
  static constexpr double kHeight = 44;
  static std::shared_ptr<SearchBar> init() { return initWithFrame({0, 0, 320, kHeight}); }
  static std::shared_ptr<SearchBar> initWithFrame(const Rect& frame);
  static SearchBarAppearance& appearance();
  SearchBar();
  ~SearchBar() override;

  std::string text() const;
  void setText(const std::string& text);
  std::string placeholder() const;
  void setPlaceholder(const std::string& placeholder);
  bool showsCancelButton() const { return showsCancel_; }
  void setShowsCancelButton(bool s) { setShowsCancelButtonAnimated(s, false); }
  void setShowsCancelButtonAnimated(bool s, bool animated);
  bool showsBookmarkButton() const { return showsBookmark_; }
  void setShowsBookmarkButton(bool s);
  const std::shared_ptr<Image>& backgroundImage() const { return backgroundImage_; }
  void setBackgroundImage(std::shared_ptr<Image> image);
  void setSearchFieldBackgroundImageForState(std::shared_ptr<Image> image, unsigned state);
  std::shared_ptr<Image> searchFieldBackgroundImageForState(unsigned state) const;
  void setImageForSearchBarIconState(std::shared_ptr<Image> image, SearchBarIcon icon, unsigned state);
  std::shared_ptr<Image> imageForSearchBarIconState(SearchBarIcon icon, unsigned state) const;

  KeyboardType keyboardType() const;
  void setKeyboardType(KeyboardType t);
  TextAutocorrectionType autocorrectionType() const;
  void setAutocorrectionType(TextAutocorrectionType t);
  TextAutocapitalizationType autocapitalizationType() const;
  void setAutocapitalizationType(TextAutocapitalizationType t);
  ReturnKeyType returnKeyType() const;
  void setReturnKeyType(ReturnKeyType t);

  // The parts, for restyling: the content view (the bar's first subview),
  // the background inside it, the field and the cancel button.
  std::shared_ptr<View> contentView();
  std::shared_ptr<ImageView> backgroundView();
  std::shared_ptr<TextField> searchField();
  std::shared_ptr<Button> cancelButton();

  std::shared_ptr<SearchBarDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<SearchBarDelegate> d) { delegate_ = std::move(d); }

  // Answered by the field.
  bool isFirstResponder() const override;
  bool becomeFirstResponder() override;
  bool resignFirstResponder() override;
  bool canResignFirstResponder() const override;

  void layoutSubviews() override;
  Size sizeThatFits(Size size) const override { return {size.width, kHeight}; }

  // What a tap on the cancel or the bookmark button does.
  void tapCancelButton();
  void tapBookmarkButton();

 private:
  class FieldDelegate;
  void ensureParts();
  void refreshField();

  bool showsCancel_ = false, showsBookmark_ = false;
  std::shared_ptr<Image> backgroundImage_;
  std::map<unsigned, std::shared_ptr<Image>> fieldBackgrounds_;
  std::map<std::pair<SearchBarIcon, unsigned>, std::shared_ptr<Image>> icons_;
  std::shared_ptr<View> content_;
  std::shared_ptr<ImageView> background_, searchIcon_;
  std::shared_ptr<TextField> field_;
  std::shared_ptr<Button> cancel_, bookmark_;
  std::shared_ptr<FieldDelegate> fieldDelegate_;
  std::weak_ptr<SearchBarDelegate> delegate_;
};

}  // namespace platform::ui

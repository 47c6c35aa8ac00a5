#pragma once
// Alerts and action sheets. An alert shows in its own alert-level key
// window, one at a time (later ones wait); the key window before it is key
// again afterwards.
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::ui {

class AlertView;
class ActionSheet;
class Window;

enum class AlertViewStyle { Default = 0, SecureTextInput = 1, PlainTextInput = 2, LoginAndPasswordInput = 3 };

class AlertViewDelegate {
 public:
  virtual ~AlertViewDelegate() = default;
  virtual void alertViewClickedButtonAtIndex(AlertView&, int) {}
  virtual void alertViewWillDismissWithButtonIndex(AlertView&, int) {}
  virtual void alertViewDidDismissWithButtonIndex(AlertView&, int) {}
  virtual void alertViewCancel(AlertView&) {}
  virtual void willPresentAlertView(AlertView&) {}
  virtual void didPresentAlertView(AlertView&) {}
};

class AlertView : public View {
 public:
  // The cancel button is index 0 when given; the others follow.
  static std::shared_ptr<AlertView> initWithTitleMessage(const std::string& title, const std::string& message,
                                                         std::weak_ptr<AlertViewDelegate> delegate,
                                                         const std::optional<std::string>& cancelButtonTitle,
                                                         const std::vector<std::string>& otherButtonTitles);
  AlertView();
  ~AlertView() override;

  const std::string& title() const { return title_; }
  void setTitle(const std::string& t);
  const std::string& message() const { return message_; }
  void setMessage(const std::string& m);
  std::shared_ptr<AlertViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<AlertViewDelegate> d) { delegate_ = std::move(d); }
  int addButtonWithTitle(const std::string& title);
  int numberOfButtons() const { return static_cast<int>(buttons_.size()); }
  std::string buttonTitleAtIndex(int i) const;
  // -1 when there is none.
  int cancelButtonIndex() const { return cancelIndex_; }
  void setCancelButtonIndex(int i) { cancelIndex_ = i; }
  int firstOtherButtonIndex() const;
  AlertViewStyle alertViewStyle() const { return style_; }
  void setAlertViewStyle(AlertViewStyle s) { style_ = s; }
  bool isVisible() const { return visible_; }

  void show();
  void dismissWithClickedButtonIndexAnimated(int index, bool animated);
  // Clicked, then dismissed.
  void tapButtonAtIndex(int index);

  // Shown alerts first, then those waiting.
  static std::vector<std::shared_ptr<AlertView>> visibleAlerts();

  void layoutSubviews() override;

 private:
  void present();
  std::string title_, message_;
  std::weak_ptr<AlertViewDelegate> delegate_;
  std::vector<std::string> buttons_;
  int cancelIndex_ = -1;
  AlertViewStyle style_ = AlertViewStyle::Default;
  bool visible_ = false;
  std::shared_ptr<Window> window_;
  std::weak_ptr<Window> previousKey_;
  std::shared_ptr<View> panel_;
  std::shared_ptr<Label> titleLabel_, messageLabel_;
  std::vector<std::shared_ptr<Button>> buttonViews_;
};

class ActionSheetDelegate {
 public:
  virtual ~ActionSheetDelegate() = default;
  virtual void actionSheetClickedButtonAtIndex(ActionSheet&, int) {}
  virtual void actionSheetWillDismissWithButtonIndex(ActionSheet&, int) {}
  virtual void actionSheetDidDismissWithButtonIndex(ActionSheet&, int) {}
  virtual void actionSheetCancel(ActionSheet&) {}
};

class ActionSheet : public View {
 public:
  // Destructive first, the others, cancel last.
  static std::shared_ptr<ActionSheet> initWithTitle(const std::string& title, std::weak_ptr<ActionSheetDelegate> delegate,
                                                    const std::optional<std::string>& cancelButtonTitle,
                                                    const std::optional<std::string>& destructiveButtonTitle,
                                                    const std::vector<std::string>& otherButtonTitles);
  const std::string& title() const { return title_; }
  std::shared_ptr<ActionSheetDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<ActionSheetDelegate> d) { delegate_ = std::move(d); }
  // In order of addition.
  int addButtonWithTitle(const std::string& title);
  int numberOfButtons() const { return static_cast<int>(buttons_.size()); }
  std::string buttonTitleAtIndex(int i) const;
  std::shared_ptr<Button> buttonAtIndex(int i) const;
  int cancelButtonIndex() const { return cancelIndex_; }
  void setCancelButtonIndex(int i) { cancelIndex_ = i; }
  int destructiveButtonIndex() const { return destructiveIndex_; }
  void setDestructiveButtonIndex(int i) { destructiveIndex_ = i; }
  bool isVisible() const { return visible_; }

  void showInView(const std::shared_ptr<View>& view);
  void showFromTabBar(const std::shared_ptr<View>& tabBar) { showInView(tabBar); }
  void dismissWithClickedButtonIndexAnimated(int index, bool animated);
  void tapButtonAtIndex(int index);
  void layoutSubviews() override;

 private:
  std::string title_;
  std::weak_ptr<ActionSheetDelegate> delegate_;
  std::vector<std::string> buttons_;
  std::vector<std::shared_ptr<Button>> buttonViews_;
  int cancelIndex_ = -1, destructiveIndex_ = -1;
  bool visible_ = false;
  // The window the sheet is shown in, its own while it shows. The
  // application holds a shown window and the window holds the sheet, so the
  // sheet only looks at it: a sheet left showing goes with its window.
  std::weak_ptr<Window> window_;
  std::shared_ptr<View> cover_;
  // The title over the buttons on its own panel, when there is one.
  std::shared_ptr<View> titlePanel_;
  std::shared_ptr<Label> titleLabel_;
};

}  // namespace platform::ui

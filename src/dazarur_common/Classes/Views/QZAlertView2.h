#pragma once
// A modal alert in a window of its own: black backdrop, a light panel with
// an optional title, a message, a list of wide buttons and Cancel. A tap on
// a list button or Cancel tells the delegate at once and dismisses.
//
// States: built --showInwindow--> shown --button or Cancel--> dismissing
// (delegate told) --dismiss animation over--> gone (old key window key again).
#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"

#include <memory>
#include <string>
#include <vector>

class QZAlertView2;

class QZAlertView2Delegate {
 public:
  virtual ~QZAlertView2Delegate() = default;
  virtual void alertViewClickedButtonAtIndex(QZAlertView2&, int /*index*/) {}
  virtual void alertViewCancel(QZAlertView2&) {}
};

class QZAlertView2 : public platform::ui::View,
                     public platform::ui::TableViewDataSource,
                     public platform::ui::TableViewDelegate {
 public:
  static std::shared_ptr<QZAlertView2> init();
  static std::shared_ptr<QZAlertView2> initWithTitleMessageDelegateButtons(const std::string& title,
                                                                           const std::string& message,
                                                                           std::weak_ptr<QZAlertView2Delegate> delegate,
                                                                           std::vector<std::string> buttons);

  // `window` is the one made key again when the alert goes.
  void showInwindow(std::shared_ptr<platform::ui::Window> window);
  void cancelAction();
  void buttonClicked(platform::ui::Control& button);
  void animationDidStopFinished(bool finished);

  std::shared_ptr<QZAlertView2Delegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<QZAlertView2Delegate> d) { delegate_ = std::move(d); }
  const std::shared_ptr<platform::ui::View>& bgView() const { return bgView_; }
  const std::shared_ptr<platform::ui::View>& mainView() const { return mainView_; }
  const std::shared_ptr<platform::ui::Window>& alertWindow() const { return alertWindow_; }
  const std::shared_ptr<platform::ui::Label>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<platform::ui::Label>& msgLabel() const { return msgLabel_; }
  const std::shared_ptr<platform::ui::Button>& cancelButton() const { return cancelButton_; }
  const std::shared_ptr<platform::ui::TableView>& buttonTableView() const { return buttonTableView_; }
  const std::vector<std::string>& buttons() const { return buttons_; }

  void layoutSubviews() override;

  int tableViewNumberOfRowsInSection(platform::ui::TableView&, int) override;
  std::shared_ptr<platform::ui::TableViewCell> tableViewCellForRowAtIndexPath(platform::ui::TableView& table,
                                                                              const platform::ui::IndexPath& path) override;
  std::optional<double> tableViewHeightForRowAtIndexPath(platform::ui::TableView& table,
                                                         const platform::ui::IndexPath&) override;

  static constexpr const char* kCellIdentifier = "QZAlertCell";
  static constexpr const char* kButtonImageName = "signon_btn_bg_v2.png";
  static constexpr const char* kCancelTitle = "取消";
  static constexpr int kButtonTagBase = 100;
  static constexpr double kPanelHeight = 280;

 private:
  void build();
  void dismiss();

  std::weak_ptr<QZAlertView2Delegate> delegate_;
  std::shared_ptr<platform::ui::View> bgView_, mainView_;
  std::shared_ptr<platform::ui::Window> alertWindow_, oldKeyWindow_;
  std::shared_ptr<platform::ui::Label> titleLabel_, msgLabel_, lineLabel_;
  std::vector<std::string> buttons_;
  std::shared_ptr<platform::ui::Button> cancelButton_;
  std::shared_ptr<platform::ui::TableView> buttonTableView_;
};

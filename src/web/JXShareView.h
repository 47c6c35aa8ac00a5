#pragma once
// The dialogs of a share: a 266 x 222 card with the shared item, shown by
// the conversation chooser as the custom view of its overlay. They only
// report which button was pressed (each button's tag); the chooser decides
// what follows, and hides them.
#include "lorvist_common/net/GroupDataModel.h"
#include "lorvist_common/net/PersonSimpleDataModel.h"
#include "platform/ui/Color.h"
#include "platform/ui/TextField.h"
#include "platform/ui/View.h"
#include "web/JXShareDataModel.h"

#include <memory>

namespace platform::ui {
class Button;
class Image;
}

class JXShareView;

class JXShareViewDelegate {
 public:
  virtual ~JXShareViewDelegate() = default;
  virtual void shareViewClickedButtonAtIndex(JXShareView& /*view*/, int /*index*/) {}
};

class JXShareView : public platform::ui::View {
 public:
  static constexpr double kWidth = 266;
  static constexpr double kHeight = 222;
  static constexpr const char* kModuleName = "iBrenx";

  static std::shared_ptr<JXShareView> initWithShareData(std::shared_ptr<JXShareDataModel> shareData);

  const std::shared_ptr<JXShareDataModel>& shareData() const { return shareData_; }
  // The target, kept here by the chooser; the view never reads it.
  const std::shared_ptr<GroupDataModel>& group() const { return group_; }
  void setGroup(std::shared_ptr<GroupDataModel> group) { group_ = std::move(group); }
  const std::shared_ptr<PersonSimpleDataModel>& person() const { return person_; }
  void setPerson(std::shared_ptr<PersonSimpleDataModel> person) { person_ = std::move(person); }
  std::shared_ptr<JXShareViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<JXShareViewDelegate> d) { delegate_ = std::move(d); }
  int cancelButtonIndex() const { return cancelButtonIndex_; }
  // The leave-a-message field; none in the done dialog and for an application share.
  const std::shared_ptr<platform::ui::TextField>& shareTextField() const { return shareTextField_; }

  // Reports the button's tag to the delegate.
  void btnClick(platform::ui::Control& button);

  static platform::ui::Color rgb(int r, int g, int b);
  // `format` with its "%@" replaced by `value`.
  static std::string formatted(const std::string& format, const std::string& value);

 protected:
  JXShareView() = default;
  void setUpBase(std::shared_ptr<JXShareDataModel> shareData);
  // A custom button with its tag, reporting to btnClick.
  std::shared_ptr<platform::ui::Button> makeButton(const platform::ui::Rect& frame, const std::string& title, int tag);
  // The picture of standard Base64 text, decoded off the main thread, set on
  // the view on the main thread; a text that is no picture leaves it empty.
  static void decodeBase64Into(const std::string& base64, const std::shared_ptr<platform::ui::ImageView>& view);

  int cancelButtonIndex_ = 1;
  std::shared_ptr<platform::ui::TextField> shareTextField_;

 private:
  std::shared_ptr<JXShareDataModel> shareData_;
  std::shared_ptr<GroupDataModel> group_;
  std::shared_ptr<PersonSimpleDataModel> person_;
  std::weak_ptr<JXShareViewDelegate> delegate_;
};

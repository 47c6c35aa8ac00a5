/*
 * Declares a tile view that shares ownership of its model and subviews but refers to its delegate
 * weakly. The factory is the way to get a working tile, since a plainly constructed one has null
 * subviews. A tap travels from the recognizer to publicphotoBtnPressed and on to the delegate with
 * the tile's model.
 */
#pragma once
// One tile of the public-account directory: the account's picture (the
// default application icon without one) and its name; a tap anywhere on
// the tile tells the delegate.
#include "lorvist_common/net/PersonSimpleDataModel.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <memory>

class AppViewDelegate {
 public:
  virtual ~AppViewDelegate() = default;
  // The empty body makes handling the tap optional for an implementer.
  virtual void photoclick(const std::shared_ptr<PersonSimpleDataModel>&) {}
};

class AppView : public platform::ui::View {
 public:
  static constexpr const char* kDefaultIcon = "app_default_icon.png";

  // A null person is accepted and gives the default icon with an empty name.
  static std::shared_ptr<AppView> initWithpersonDataModelFrame(const std::shared_ptr<PersonSimpleDataModel>& person,
                                                               const platform::ui::Rect& frame);

  void publicphotoBtnPressed(platform::ui::GestureRecognizer& recognizer);

  const std::shared_ptr<PersonSimpleDataModel>& viewDM() const { return viewDM_; }
  std::shared_ptr<AppViewDelegate> delegate() const { return delegate_.lock(); }
  // Not retained.
  void setDelegate(std::weak_ptr<AppViewDelegate> delegate) { delegate_ = std::move(delegate); }
  const std::shared_ptr<platform::ui::Label>& appNameLabel() const { return appNameLabel_; }
  const std::shared_ptr<platform::ui::ImageView>& imageView() const { return imageView_; }
  const std::shared_ptr<platform::ui::TapGestureRecognizer>& tapGesture() const { return tapGesture_; }

 private:
  // Meant to run once per tile: another call would add a second set of subviews.
  void setUp();

  std::shared_ptr<PersonSimpleDataModel> viewDM_;
  std::shared_ptr<platform::ui::Label> appNameLabel_;
  std::shared_ptr<platform::ui::ImageView> imageView_;
  std::shared_ptr<platform::ui::TapGestureRecognizer> tapGesture_;
  std::weak_ptr<AppViewDelegate> delegate_;
};

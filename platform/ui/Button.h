#pragma once
// A button with per-state title, attributed title, colours, image and
// background (each falling back to the normal state), and edge insets.
// The image and the title are centred together in the content rectangle.
#include "platform/ui/Control.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <map>

namespace platform::ui {

enum class ButtonType { Custom = 0, System = 1, DetailDisclosure = 2, InfoLight = 3, InfoDark = 4, ContactAdd = 5 };

class Button : public Control {
 public:
  static std::shared_ptr<Button> buttonWithType(ButtonType type);
  static std::shared_ptr<Button> init() { return initWithFrame({}); }
  static std::shared_ptr<Button> initWithFrame(const Rect& frame);
  Button();

  ButtonType buttonType() const { return type_; }

  void setTitleForState(const std::optional<std::string>& title, unsigned state);
  std::optional<std::string> titleForState(unsigned state) const;
  void setAttributedTitleForState(const std::optional<AttributedString>& title, unsigned state);
  std::optional<AttributedString> attributedTitleForState(unsigned state) const;
  void setTitleColorForState(const std::optional<Color>& color, unsigned state);
  std::optional<Color> titleColorForState(unsigned state) const;
  void setTitleShadowColorForState(const std::optional<Color>& color, unsigned state);
  std::optional<Color> titleShadowColorForState(unsigned state) const;
  void setImageForState(std::shared_ptr<Image> image, unsigned state);
  std::shared_ptr<Image> imageForState(unsigned state) const;
  void setBackgroundImageForState(std::shared_ptr<Image> image, unsigned state);
  std::shared_ptr<Image> backgroundImageForState(unsigned state) const;

  std::optional<std::string> currentTitle() const { return titleForState(state()); }
  Color currentTitleColor() const;
  std::shared_ptr<Image> currentImage() const { return imageForState(state()); }
  std::shared_ptr<Image> currentBackgroundImage() const { return backgroundImageForState(state()); }

  // Created on first use, as the phone does.
  std::shared_ptr<Label> titleLabel();
  std::shared_ptr<ImageView> imageView();

  EdgeInsets contentEdgeInsets() const { return contentInsets_; }
  void setContentEdgeInsets(EdgeInsets i);
  EdgeInsets titleEdgeInsets() const { return titleInsets_; }
  void setTitleEdgeInsets(EdgeInsets i);
  EdgeInsets imageEdgeInsets() const { return imageInsets_; }
  void setImageEdgeInsets(EdgeInsets i);
  bool adjustsImageWhenHighlighted() const { return adjustsImage_; }
  void setAdjustsImageWhenHighlighted(bool a) { adjustsImage_ = a; }
  bool showsTouchWhenHighlighted() const { return showsTouch_; }
  void setShowsTouchWhenHighlighted(bool s) { showsTouch_ = s; }

  virtual Rect backgroundRectForBounds(const Rect& bounds) const { return bounds; }
  virtual Rect contentRectForBounds(const Rect& bounds) const { return insetRect(bounds, contentInsets_); }
  virtual Rect titleRectForContentRect(const Rect& contentRect) const;
  virtual Rect imageRectForContentRect(const Rect& contentRect) const;

  void layoutSubviews() override;
  Size sizeThatFits(Size size) const override;
  void drawRect(GraphicsContext& g, const Rect& rect) override;

 protected:
  void stateDidChange() override;

 private:
  template <class T>
  static std::optional<T> lookup(const std::map<unsigned, T>& m, unsigned state);
  Size titleSize() const;
  // A setter only marks the title and image stale; they are brought up to
  // date once, when the button is laid out, measured or its title label or
  // image view is asked for.
  void refreshContent();
  void updateContentIfNeeded() const;

  ButtonType type_ = ButtonType::Custom;
  std::map<unsigned, std::string> titles_;
  std::map<unsigned, AttributedString> attributedTitles_;
  std::map<unsigned, Color> titleColors_, shadowColors_;
  std::map<unsigned, std::shared_ptr<Image>> images_, backgrounds_;
  std::shared_ptr<Label> titleLabel_;
  std::shared_ptr<ImageView> imageView_;
  EdgeInsets contentInsets_, titleInsets_, imageInsets_;
  bool adjustsImage_ = true;
  bool showsTouch_ = false;
  mutable bool contentStale_ = false;
};

}  // namespace platform::ui

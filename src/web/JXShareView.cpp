/*
 * Holds what the share dialogs have in common: the card's frame and colours, the share data,
 * button creation and picture decoding. A derived dialog calls setUpBase first and then adds its
 * content; each button made here reports through btnClick to the weakly held delegate.
 */
#include "web/JXShareView.h"

#include "platform/core/Data.h"
#include "platform/core/Dispatch.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"

using namespace platform::ui;

Color JXShareView::rgb(int r, int g, int b) { return Color::colorWithRedGreenBlueAlpha(r / 255.0, g / 255.0, b / 255.0, 1); }

std::string JXShareView::formatted(const std::string& format, const std::string& value) {
  std::string text = format;
  // Only the first placeholder is replaced, and the inserted value is not scanned again, so a name
  // that itself contains "%@" appears as it is.
  if (auto at = text.find("%@"); at != std::string::npos) text.replace(at, 2, value);
  return text;
}

std::shared_ptr<JXShareView> JXShareView::initWithShareData(std::shared_ptr<JXShareDataModel> shareData) {
  auto view = std::shared_ptr<JXShareView>(new JXShareView);
  view->setUpBase(std::move(shareData));
  return view;
}

void JXShareView::setUpBase(std::shared_ptr<JXShareDataModel> shareData) {
  setFrame({0, 0, kWidth, kHeight});
  setBackgroundColor(rgb(240, 240, 240));
  layer()->setCornerRadius(5);
  setClipsToBounds(false);
  // Null data is replaced by an empty model, so derived dialogs can dereference shareData() once
  // this has run.
  shareData_ = shareData ? std::move(shareData) : JXShareDataModel::init();
}

std::shared_ptr<Button> JXShareView::makeButton(const Rect& frame, const std::string& title, int tag) {
  auto button = Button::buttonWithType(ButtonType::Custom);
  button->setFrame(frame);
  button->setTitleForState(title, kControlStateNormal);
  button->titleLabel()->setFont(Font::systemFontOfSize(16));
  button->setTitleShadowColorForState(Color::clearColor(), kControlStateNormal);
  button->setTag(tag);
  button->addTargetActionForControlEvents(selfAs<JXShareView>(), &JXShareView::btnClick, kControlEventTouchUpInside,
                                          "btnClick:");
  addSubview(button);
  return button;
}

void JXShareView::btnClick(Control& button) {
  // The delegate may be gone by the time of the press; the press is then dropped.
  if (auto d = delegate()) d->shareViewClickedButtonAtIndex(*this, button.tag());
}

void JXShareView::decodeBase64Into(const std::string& base64, const std::shared_ptr<ImageView>& view) {
  if (base64.empty() || !view) return;
  // Held weakly so that pending work does not keep the image view alive after its dialog has
  // closed; the lock on the main queue finds out whether it still exists.
  std::weak_ptr<ImageView> weak = view;
  platform::dispatch::globalQueue().async([base64, weak] {
    auto data = platform::Data::fromBase64(base64);
    std::shared_ptr<Image> image = data ? Image::imageWithData(*data) : nullptr;
    if (!image) return;
    platform::dispatch::mainQueue().async([weak, image] {
      if (auto v = weak.lock()) v->setImage(image);
    });
  });
}

/*
 * Shows one picture taken from either of two article models. Each setter stores its model and
 * picks the address, and both paths end in load(), which records the request and hands it to the
 * image loader. The models are kept side by side, so the setter called last decides what is shown.
 */
#include "lorvist/Controller/Chat/JXNewsImage.h"

#include "media/UIImageView+PixvaneScale.h"
#include "platform/core/Url.h"

std::shared_ptr<JXNewsImage> JXNewsImage::initWithFrame(const platform::ui::Rect& frame) {
  auto v = std::make_shared<JXNewsImage>();
  v->setFrame(frame);
  return v;
}

// Filling overflows the frame, hence the clipping: a square picture in a 270 × 130 frame is scaled
// to 270 × 270 and 140 points of its height are cut.
JXNewsImage::JXNewsImage() {
  setContentMode(platform::ui::ContentMode::ScaleAspectFill);
  setClipsToBounds(true);
}

// Passing the same article again still reloads, so changes made inside the model are picked up.
void JXNewsImage::setImagev(std::shared_ptr<MessageNewsEachDataModel> article) {
  if (article != imagev_) imagev_ = std::move(article);
  layout();
}

void JXNewsImage::setImagev1(std::shared_ptr<MessageParamDataModel> param) {
  if (param != imagev1_) imagev1_ = std::move(param);
  layout1();
}

void JXNewsImage::layout() {
  if (imagev_ && imagev_->hasHeaderPicture()) load(imagev_->name());
  else load(std::nullopt);
}

void JXNewsImage::layout1() {
  if (imagev1_ && imagev1_->hasHeaderPicture1()) load(imagev1_->sysfrom());
  else load(std::nullopt);
}

// The loader is called even without an address, which is how an earlier picture gets cleared.
// requestedUrl_ keeps the string as given, before it is parsed.
void JXNewsImage::load(const std::optional<std::string>& url) {
  requestedUrl_ = url;
  std::optional<platform::URL> address;
  if (url) address = platform::URL::URLWithString(*url);
  UIImageView_PixvaneScale::setImageWithURLPlaceholderImageScale(selfAs<platform::ui::ImageView>(), address, nullptr,
                                                                 ImageScaleOptionFull);
}

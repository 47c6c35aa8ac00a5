/*
 * Starts a download through the shared downloader for each new URL object and shows the picture
 * once the answer arrives.
 */
#include "dazarur_common/Classes/Views/QZImageView.h"

#include "dazarur_common/Classes/Views/QZImageDownloader.h"

std::shared_ptr<QZImageView> QZImageView::initWithFrame(const platform::ui::Rect& frame) {
  auto v = std::make_shared<QZImageView>();
  v->setFrame(frame);
  return v;
}

void QZImageView::setImageURL(std::shared_ptr<const std::string> url) {
  if (url == imageURL_) return;
  imageURL_ = url;
  // A null URL is recorded but starts nothing, and the picture now showing stays.
  if (!url) return;
  std::string requested = *url;
  // The view stays alive until its download answers.
  auto self = selfAs<QZImageView>();
  QZImageDownloader::sharedManager()->downloadWithURLOptionsCompletion(
      requested, QZImageDownloader::RetryFailed | QZImageDownloader::LowPriority,
      [self, requested](std::shared_ptr<platform::ui::Image> image, const std::string& answered) {
        // A failed download also leaves the current picture alone.
        if (answered == requested && image) self->setImage(std::move(image));
      });
}

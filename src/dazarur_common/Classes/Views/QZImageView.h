#pragma once
// An image view that shows the picture at a URL, fetched through the shared
// image downloader.
#include "platform/ui/ImageView.h"

#include <memory>
#include <string>

class QZImageView : public platform::ui::ImageView {
 public:
  static std::shared_ptr<QZImageView> initWithFrame(const platform::ui::Rect& frame);

  // The very text object given last (nullptr before any).
  const std::shared_ptr<const std::string>& imageURL() const { return imageURL_; }
  // The same object again starts nothing; any other object (even with equal
  // text) starts a download. Every answer that belongs to its own request is
  // shown, a late one included.
  void setImageURL(std::shared_ptr<const std::string> url);
  void setImageURL(const std::string& url) { setImageURL(std::make_shared<const std::string>(url)); }

 private:
  std::shared_ptr<const std::string> imageURL_;
};

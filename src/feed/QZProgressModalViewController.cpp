/*
 * Builds the titled download screen, which shares ownership of the download it is given, null
 * included.
 */
#include "feed/QZProgressModalViewController.h"

std::shared_ptr<QZProgressModalViewController> QZProgressModalViewController::initWithDownload(
    std::shared_ptr<QZDownload> download) {
  auto c = std::make_shared<QZProgressModalViewController>();
  c->download_ = std::move(download);
  c->setTitle(kTitle);
  return c;
}

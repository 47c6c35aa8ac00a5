/*
 * Builds a titled attachment screen that shares ownership of the source handed to it.
 */
#include "feed/QZAttachmentViewController.h"

std::shared_ptr<QZAttachmentViewController> QZAttachmentViewController::initWithSource(std::shared_ptr<void> source) {
  auto c = std::make_shared<QZAttachmentViewController>();
  c->source_ = std::move(source);
  c->setTitle(kTitle);
  return c;
}

#include "feed/PostViewController.h"

std::shared_ptr<PostViewController> PostViewController::init() {
  auto c = std::make_shared<PostViewController>();
  c->setTitle(kTitle);
  return c;
}

#include "feed/DraftViewController.h"

std::shared_ptr<DraftViewController> DraftViewController::init() {
  auto c = std::make_shared<DraftViewController>();
  c->setTitle(kTitle);
  return c;
}

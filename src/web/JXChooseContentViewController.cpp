#include "web/JXChooseContentViewController.h"

std::shared_ptr<JXChooseContentViewController> JXChooseContentViewController::initWithType(int type) {
  auto c = std::make_shared<JXChooseContentViewController>();
  c->type_ = type;
  c->setTitle(kTitle);
  return c;
}

std::shared_ptr<JXChooseContentViewController> JXChooseContentViewController::initWithTypeIsMult(int type, bool isMult) {
  auto c = initWithType(type);
  c->isMult_ = isMult;
  return c;
}

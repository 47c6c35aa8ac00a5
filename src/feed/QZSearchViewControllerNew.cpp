/*
 * Builds a titled search screen that keeps the given mask type unchanged.
 */
#include "feed/QZSearchViewControllerNew.h"

std::shared_ptr<QZSearchViewControllerNew> QZSearchViewControllerNew::initWithSearchMaskType(int maskType) {
  auto c = std::make_shared<QZSearchViewControllerNew>();
  c->maskType_ = maskType;
  c->setTitle(kTitle);
  return c;
}

#include "feed/QZVideoPlayerController.h"

std::shared_ptr<QZVideoPlayerController> QZVideoPlayerController::init() {
  auto c = std::make_shared<QZVideoPlayerController>();
  c->setTitle(kTitle);
  return c;
}

#include "Classes/Modules/User/Vote/QZVoteViewController.h"

std::shared_ptr<QZVoteViewController> QZVoteViewController::initWithNibNameBundle(
    const std::optional<std::string>& nibName) {
  auto c = std::make_shared<QZVoteViewController>();
  c->nibName_ = nibName;
  c->setTitle(kTitle);
  return c;
}

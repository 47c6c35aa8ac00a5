/*
 * Creates the person page from one of three starting points: a user id, a screen name or a person
 * model already at hand. Each factory stores just what it was given and sets the same title.
 */
#include "feed/JXPersonDetailViewController.h"

std::shared_ptr<JXPersonDetailViewController> JXPersonDetailViewController::initWithUserId(const std::string& userId) {
  auto c = std::make_shared<JXPersonDetailViewController>();
  c->userId_ = userId;
  c->setTitle(kTitle);
  return c;
}

std::shared_ptr<JXPersonDetailViewController> JXPersonDetailViewController::initWithScreenName(
    const std::string& screenName) {
  auto c = std::make_shared<JXPersonDetailViewController>();
  c->screenName_ = screenName;
  c->setTitle(kTitle);
  return c;
}

std::shared_ptr<JXPersonDetailViewController> JXPersonDetailViewController::initWithSimplePersonWith(
    const std::shared_ptr<PersonSimpleDataModel>& person, bool isPublicAccount) {
  auto c = std::make_shared<JXPersonDetailViewController>();
  c->simplePerson_ = person;
  c->isPublicAccount_ = isPublicAccount;
  // A null person is accepted and leaves the user id unset.
  if (person) c->userId_ = person->personId();
  c->setTitle(kTitle);
  // Of the three factories, just this one hides the bottom bar on push.
  c->setHidesBottomBarWhenPushed(true);
  return c;
}

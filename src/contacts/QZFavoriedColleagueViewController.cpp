/*
 * Sets up the inherited colleague list as the favourites screen with its own title key.
 */
#include "contacts/QZFavoriedColleagueViewController.h"

std::shared_ptr<QZFavoriedColleagueViewController> QZFavoriedColleagueViewController::initWithNibNameBundle() {
  auto c = std::shared_ptr<QZFavoriedColleagueViewController>(new QZFavoriedColleagueViewController);
  c->setUpScreen(Screen::Favorited, kTitleKey);
  return c;
}

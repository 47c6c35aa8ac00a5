/*
 * Sets up the shared colleague list for all members; the base class does the rest.
 */
#include "contacts/QZALLColleagueViewController.h"

std::shared_ptr<QZALLColleagueViewController> QZALLColleagueViewController::initWithNibNameBundle() {
  auto c = std::shared_ptr<QZALLColleagueViewController>(new QZALLColleagueViewController);
  c->setUpScreen(Screen::All, kTitleKey);
  return c;
}

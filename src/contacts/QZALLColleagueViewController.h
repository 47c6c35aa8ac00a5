#pragma once
// All members of the company network, in pages of 20, with the search.
#include "contacts/QZABColleagueListViewController.h"

class QZALLColleagueViewController : public QZABColleagueListViewController {
 public:
  static constexpr const char* kTitleKey = "AB_ALL_CONTACTS";
  static std::shared_ptr<QZALLColleagueViewController> initWithNibNameBundle();

 private:
  QZALLColleagueViewController() = default;
};

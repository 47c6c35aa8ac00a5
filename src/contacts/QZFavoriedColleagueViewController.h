#pragma once
// The favourite colleagues in 27 sections, "A" to "Z" and "*", with a
// section index, and the search.
#include "contacts/QZABColleagueListViewController.h"

class QZFavoriedColleagueViewController : public QZABColleagueListViewController {
 public:
  static constexpr const char* kTitleKey = "AB_ACTION_FAVORITE";
  static std::shared_ptr<QZFavoriedColleagueViewController> initWithNibNameBundle();

 private:
  QZFavoriedColleagueViewController() = default;
};

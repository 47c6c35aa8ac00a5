#pragma once
// The topics a user follows. This is its first form: the page the profile
// screen shows under its topics tab, holding the user and whether it was
// asked to load; the topic list comes with the topics screens.
#include "dazarur_common/Classes/Model/V2/QZUser.h"
#include "platform/ui/ViewController.h"

#include <memory>

class QZTrendsViewController : public platform::ui::ViewController {
 public:
  static std::shared_ptr<QZTrendsViewController> initWithTrendsType(int type);
  int trendsType() const { return trendsType_; }
  const std::shared_ptr<QZUser>& user() const { return user_; }
  void setUser(const std::shared_ptr<QZUser>& user) { user_ = user; }
  void loadUserData() { loaded_ = true; }
  bool loaded() const { return loaded_; }
  void viewDidLoad() override;

 protected:
  QZTrendsViewController() = default;

 private:
  int trendsType_ = 0;
  bool loaded_ = false;
  std::shared_ptr<QZUser> user_;
};

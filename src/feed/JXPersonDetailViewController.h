#pragma once
// The person detail screen, as far as the feed router opens it: for a user
// id or a screen name.
#include "lorvist_common/net/PersonSimpleDataModel.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <optional>
#include <string>

class JXPersonDetailViewController : public platform::ui::ViewController {
 public:
  static std::shared_ptr<JXPersonDetailViewController> initWithUserId(const std::string& userId);
  static std::shared_ptr<JXPersonDetailViewController> initWithScreenName(const std::string& screenName);
  // For a person of the IM side, telling whether it is a public account.
  static std::shared_ptr<JXPersonDetailViewController> initWithSimplePersonWith(
      const std::shared_ptr<PersonSimpleDataModel>& person, bool isPublicAccount);
  const std::shared_ptr<PersonSimpleDataModel>& simplePerson() const { return simplePerson_; }
  bool isPublicAccount() const { return isPublicAccount_; }

  const std::optional<std::string>& userId() const { return userId_; }
  const std::optional<std::string>& screenName() const { return screenName_; }

  static constexpr const char* kTitle = "详细资料";

 private:
  std::optional<std::string> userId_, screenName_;
  std::shared_ptr<PersonSimpleDataModel> simplePerson_;
  bool isPublicAccount_ = false;
};

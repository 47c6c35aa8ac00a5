#pragma once
// The person detail screen, as far as the feed router opens it: for a user
// id or a screen name.
#include "platform/ui/ViewController.h"

#include <memory>
#include <optional>
#include <string>

class JXPersonDetailViewController : public platform::ui::ViewController {
 public:
  static std::shared_ptr<JXPersonDetailViewController> initWithUserId(const std::string& userId);
  static std::shared_ptr<JXPersonDetailViewController> initWithScreenName(const std::string& screenName);

  const std::optional<std::string>& userId() const { return userId_; }
  const std::optional<std::string>& screenName() const { return screenName_; }

  static constexpr const char* kTitle = "详细资料";

 private:
  std::optional<std::string> userId_, screenName_;
};

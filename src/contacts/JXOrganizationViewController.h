#pragma once
// The organisation tree browser, as far as the contacts page opens it: the
// node to open first.
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>

class JXOrganizationViewController : public platform::ui::ViewController {
 public:
  static constexpr const char* kTitle = "组织架构";

  // "" opens the tree's root.
  static std::shared_ptr<JXOrganizationViewController> initFromAddressBookWithOrgId(const std::string& orgId);

  const std::string& orgId() const { return orgId_; }

 private:
  std::string orgId_;
};

#include "contacts/JXOrganizationViewController.h"

std::shared_ptr<JXOrganizationViewController> JXOrganizationViewController::initFromAddressBookWithOrgId(
    const std::string& orgId) {
  auto c = std::make_shared<JXOrganizationViewController>();
  c->orgId_ = orgId;
  c->setTitle(kTitle);
  return c;
}

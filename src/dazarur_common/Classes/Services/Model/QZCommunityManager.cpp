#include "dazarur_common/Classes/Services/Model/QZCommunityManager.h"

#include "dazarur_common/Classes/Model/V2/QZUser.h"
#include "dazarur_common/Classes/Services/Model/QZUserManager.h"
#include "lorvist_common/net/CompanyDataModel.h"

std::shared_ptr<CompanyDataModel> QZCommunityManager::currentCompany() const {
  std::lock_guard lock(mutex_);
  return currentCompany_;
}

void QZCommunityManager::setCurrentCompany(const std::shared_ptr<CompanyDataModel>& company) {
  std::lock_guard lock(mutex_);
  currentCompany_ = company;
}

std::optional<std::string> QZCommunityManager::currentSubDomainName() const {
  std::lock_guard lock(mutex_);
  return subDomainName_;
}

void QZCommunityManager::setCurrentSubDomainName(const std::optional<std::string>& name) {
  std::lock_guard lock(mutex_);
  subDomainName_ = name;
}

bool QZCommunityManager::isCompanyDomain() const {
  auto user = QZManagerContext::globalManagerContext().userManager().currentUser();
  auto subDomain = currentSubDomainName();
  return user && user->domain && subDomain && *user->domain == *subDomain && !user->isPublicUser;
}

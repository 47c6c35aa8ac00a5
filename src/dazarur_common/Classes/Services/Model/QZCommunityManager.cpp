#include "dazarur_common/Classes/Services/Model/QZCommunityManager.h"

#include "lorvist_common/net/CompanyDataModel.h"

std::shared_ptr<CompanyDataModel> QZCommunityManager::currentCompany() const {
  std::lock_guard lock(mutex_);
  return currentCompany_;
}

void QZCommunityManager::setCurrentCompany(const std::shared_ptr<CompanyDataModel>& company) {
  std::lock_guard lock(mutex_);
  currentCompany_ = company;
}

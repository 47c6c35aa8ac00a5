#pragma once
// The company network the signed-in user is connected to.
#include <memory>
#include <mutex>
#include <optional>
#include <string>

class CompanyDataModel;

class QZCommunityManager {
 public:
  std::shared_ptr<CompanyDataModel> currentCompany() const;
  void setCurrentCompany(const std::shared_ptr<CompanyDataModel>& company);
  // The sub-domain name of the current community.
  std::optional<std::string> currentSubDomainName() const;
  void setCurrentSubDomainName(const std::optional<std::string>& name);

  // The signed-in user belongs to the company of the current community.
  bool isCompanyDomain() const;

 private:
  mutable std::mutex mutex_;
  std::shared_ptr<CompanyDataModel> currentCompany_;
  std::optional<std::string> subDomainName_;
};

#pragma once
// The company network the user is connected to, as the records ask for it.
#include <memory>
#include <mutex>

class CompanyDataModel;

class QZCommunityManager {
 public:
  std::shared_ptr<CompanyDataModel> currentCompany() const;
  void setCurrentCompany(const std::shared_ptr<CompanyDataModel>& company);

 private:
  mutable std::mutex mutex_;
  std::shared_ptr<CompanyDataModel> currentCompany_;
};

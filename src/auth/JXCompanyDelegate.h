#pragma once
// Told of the company a user picks in the company chooser. Every operation
// is optional; the chooser calls only the first.
#include <memory>

class JXOpenCompanyDataModel;
class QZCompanyChoseViewController;

class JXCompanyDelegate {
 public:
  virtual ~JXCompanyDelegate() = default;
  virtual void companyDidSelectCompany(QZCompanyChoseViewController&, const std::shared_ptr<JXOpenCompanyDataModel>&) {}
  virtual void companyDidCreateCompany(QZCompanyChoseViewController&, const std::shared_ptr<JXOpenCompanyDataModel>&) {}
  virtual bool companyNeedInvitePerson() { return false; }
};

#pragma once
// The object told when a sign-in finishes. Only loginFinished is required;
// the others have empty defaults, which is what a caller does when they are
// missing.
#include <memory>

class InstructionsDataModel;
class PUXResultDataModel;

class OVRLoginDelegate {
 public:
  virtual ~OVRLoginDelegate() = default;
  // The IM token login's envelope, or nothing.
  virtual void loginFinished(const std::shared_ptr<PUXResultDataModel>& result) = 0;
  virtual void loginFailed(const std::shared_ptr<PUXResultDataModel>&) {}
  virtual void loginByChangeAccount() {}
  virtual void instructionsWhenDeviceStateError(const std::shared_ptr<InstructionsDataModel>&) {}
  virtual void loginWithLoginButton() {}
  virtual void loginWithAuto() {}
  virtual void loginWithDemoButton() {}
  virtual void loginButtonDidPressed() {}
  virtual void customerLogoDownloadAfterAuthFinished() {}
};

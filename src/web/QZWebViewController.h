#pragma once
// The in-app browser of the module: a page by its address, a light
// application by its id, or a public account's page with its menu id. This
// is its first form: it shows the address it was opened with and keeps what
// the page's sharing will need; loading and the script bridge are to come.
//
// Back at the first page while an invite link is pending closes the page
// and ends the invite without a company.
#include "lorvist_common/net/MessageShareNewsDataModel.h"
#include "lorvist_common/net/PersonSimpleDataModel.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>

class QZWebViewController : public platform::ui::ViewController {
 public:
  // The page kinds.
  static constexpr int kPlainPage = 0;
  static constexpr int kLightApp = 1;
  static constexpr int kPublicAccountPage = 2;

  static std::shared_ptr<QZWebViewController> initWithUrlString(const std::string& url);
  static std::shared_ptr<QZWebViewController> initWithUrlStringAppId(const std::string& url, const std::string& appId);
  static std::shared_ptr<QZWebViewController> initWithUrlStringPubAccIdMenuId(const std::string& url,
                                                                             const std::string& pubAccId,
                                                                             const std::string& menuId);

  const std::string& urlString() const { return urlString_; }
  int kind() const { return kind_; }
  const std::string& appId() const { return appId_; }
  const std::string& pubAccId() const { return pubAccId_; }
  const std::string& menuId() const { return menuId_; }
  const std::shared_ptr<PersonSimpleDataModel>& personDataModel() const { return person_; }
  void setPersonDataModel(std::shared_ptr<PersonSimpleDataModel> person) { person_ = std::move(person); }
  const std::shared_ptr<PUXBaseDataModel>& shareNewsDataModel() const { return shareNews_; }
  void setShareNewsDataModel(std::shared_ptr<PUXBaseDataModel> share) { shareNews_ = std::move(share); }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  // The back button: there is no page history yet, so it is always at the first page.
  void goBack();

 protected:
  QZWebViewController() = default;

 private:
  std::string urlString_, appId_, pubAccId_, menuId_;
  int kind_ = kPlainPage;
  std::shared_ptr<PersonSimpleDataModel> person_;
  std::shared_ptr<PUXBaseDataModel> shareNews_;
  std::shared_ptr<platform::ui::Label> addressLabel_;
};

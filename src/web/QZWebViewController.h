#pragma once
// The in-app browser of the module: a page by its address, a title, and a
// back button. This is its first form: it shows the address it was opened
// with and leaves the page's loading and script bridge to come.
//
// Back at the first page while an invite link is pending closes the page
// and ends the invite without a company.
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>

class QZWebViewController : public platform::ui::ViewController {
 public:
  // The plain page kind.
  static constexpr int kPlainPage = 0;

  static std::shared_ptr<QZWebViewController> initWithUrlString(const std::string& url);

  const std::string& urlString() const { return urlString_; }
  int kind() const { return kind_; }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  // The back button: there is no page history yet, so it is always at the first page.
  void goBack();

 protected:
  QZWebViewController() = default;

 private:
  std::string urlString_;
  int kind_ = kPlainPage;
  std::shared_ptr<platform::ui::Label> addressLabel_;
};

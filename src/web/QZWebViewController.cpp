#include "web/QZWebViewController.h"

#include "auth/QZLinkInviteConfig.h"
#include "dazarur_common/Classes/View/UIButton+JX.h"
#include "platform/ui/Color.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"

std::shared_ptr<QZWebViewController> QZWebViewController::initWithUrlString(const std::string& url) {
  auto page = std::shared_ptr<QZWebViewController>(new QZWebViewController);
  page->urlString_ = url;
  page->setHidesBottomBarWhenPushed(true);
  return page;
}

std::shared_ptr<QZWebViewController> QZWebViewController::initWithUrlStringAppId(const std::string& url,
                                                                                const std::string& appId) {
  auto page = initWithUrlString(url);
  page->kind_ = kLightApp;
  page->appId_ = appId;
  return page;
}

std::shared_ptr<QZWebViewController> QZWebViewController::initWithUrlStringPubAccIdMenuId(const std::string& url,
                                                                                         const std::string& pubAccId,
                                                                                         const std::string& menuId) {
  auto page = initWithUrlString(url);
  page->kind_ = kPublicAccountPage;
  page->pubAccId_ = pubAccId;
  page->menuId_ = menuId;
  return page;
}

void QZWebViewController::viewDidLoad() {
  view()->setBackgroundColor(platform::ui::Color::whiteColor());
  const auto b = view()->bounds();
  addressLabel_ = platform::ui::Label::initWithFrame({10, 10, b.size.width - 20, 60});
  addressLabel_->setNumberOfLines(0);
  addressLabel_->setFont(platform::ui::Font::systemFontOfSize(13));
  addressLabel_->setTextColor(platform::ui::Color::grayColor());
  addressLabel_->setText(urlString_.empty() ? appId_ : urlString_);
  view()->addSubview(addressLabel_);
}

void QZWebViewController::viewWillAppear(bool animated) {
  ViewController::viewWillAppear(animated);
  auto button = UIButton_JX::backButton();
  auto self = std::static_pointer_cast<QZWebViewController>(sharedController());
  button->addTargetActionForControlEvents(self, &QZWebViewController::goBack, platform::ui::kControlEventTouchUpInside,
                                          "goBack");
  navigationItem()->setLeftBarButtonItem(platform::ui::BarButtonItem::initWithCustomView(button));
}

void QZWebViewController::goBack() {
  auto nav = navigationController();
  const bool isRoot = !nav || nav->viewControllers().empty() || nav->viewControllers().front().get() == this;
  if (!isRoot) {
    nav->popViewControllerAnimated(true);
    return;
  }
  auto invite = QZLinkInviteConfig::sharedInstance();
  const bool pending = invite->isExistInvite();
  auto presented = nav ? std::static_pointer_cast<platform::ui::ViewController>(nav) : sharedController();
  presented->dismissViewControllerAnimatedCompletion(true, [pending] {
    if (pending) QZLinkInviteConfig::sharedInstance()->cancelInvite();
  });
}

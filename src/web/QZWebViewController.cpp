#include "web/QZWebViewController.h"

#include "platform/ui/Color.h"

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

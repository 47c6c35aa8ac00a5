#include "module/OrvelTabBarController.h"

#include "dazarur_common/Classes/Services/Model/QZManagerContext.h"
#include "dazarur_common/Classes/Services/Model/QZSession.h"
#include "dazarur_common/Classes/Services/Model/QZUnreadManager.h"
#include "dazarur_common/Classes/Model/V2/QZUnread.h"
#include "foundation/QZEventAnalysis.h"
#include "module/ModuleFrameLinks.h"
#include "module/QZDefaultViewControllerContext.h"
#include "platform/ui/Screen.h"

#include <algorithm>

using namespace platform::ui;

namespace {

const char* analyticsEventForTab(unsigned index) {
  switch (index) {
    case 0: return "bottombar_session";
    case 1: return "bottombar_app";
    case 2: return "bottombar_discover";
    case 3: return "bottombar_contact";
    default: return nullptr;
  }
}

std::shared_ptr<NavigationController> asNavigation(const std::shared_ptr<ViewController>& c) {
  return std::dynamic_pointer_cast<NavigationController>(c);
}

}  // namespace

std::shared_ptr<OrvelTabBarController> OrvelTabBarController::initWithViewControllersImageArrayTiltesArray(
    const std::vector<std::shared_ptr<ViewController>>& controllers, const std::vector<platform::Value>& imageArray,
    const std::vector<std::string>& titles) {
  auto c = std::make_shared<OrvelTabBarController>();
  for (auto& vc : controllers)
    if (vc) c->controllers_.push_back(vc);
  c->imageArray_ = imageArray;
  c->titles_ = titles;
  Rect screen = Screen::mainScreen().bounds();
  c->containerView_ = View::initWithFrame(screen);
  c->transitionView_ = View::initWithFrame({0, 0, screen.width(), c->containerView_->frame().height()});
  c->animateDriect = 0;
  for (auto& vc : c->controllers_) c->addChildViewController(vc);

  QZManagerContext::globalManagerContext().unreadManager().addUnreadListener(c);
  std::weak_ptr<OrvelTabBarController> weak = c;
  platform::NotificationCenter::defaultCenter().addObserver(
      c.get(), kRemoteNotificationReceiveNotification, {}, [weak](const platform::Notification& n) {
        if (auto self = weak.lock()) self->didReceiveRemoteNotification(&n);
      });
  return c;
}

OrvelTabBarController::~OrvelTabBarController() {
  platform::NotificationCenter::defaultCenter().removeObserver(this);
  // The unread manager's box holds this controller weakly and is skipped
  // once it is gone.
  if (tabBar_) tabBar_->setDelegate({});
}

void OrvelTabBarController::setTabBar(std::shared_ptr<OrvelTabBar> bar) {
  if (tabBar_) tabBar_->setDelegate({});
  tabBar_ = std::move(bar);
  if (tabBar_) tabBar_->setDelegate(std::static_pointer_cast<OrvelTabBarController>(sharedController()));
}

Rect OrvelTabBarController::barFrame() const { return tabBar_ ? tabBar_->frame() : Rect{}; }

void OrvelTabBarController::loadView() {
  auto background = View::initWithFrame(transitionView_->frame());
  background->setBackgroundColor(Color::colorWithRedGreenBlueAlpha(237 / 255.0, 237 / 255.0, 237 / 255.0, 1));
  containerView_->addSubview(background);
  containerView_->sendSubviewToBack(background);
  containerView_->addSubview(transitionView_);
  // A bar installed before the view loaded stays over the tab's content.
  if (tabBar_ && tabBar_->superview() == containerView_) containerView_->bringSubviewToFront(tabBar_);
  setView(containerView_);
}

void OrvelTabBarController::viewDidLoad() {
  ViewController::viewDidLoad();
  setSelectedIndex(0);
  std::weak_ptr<OrvelTabBarController> weak = std::static_pointer_cast<OrvelTabBarController>(sharedController());
  auto resize = [weak](const platform::Notification& n) {
    if (auto self = weak.lock()) self->resetSizeFormodalView(n);
  };
  auto& center = platform::NotificationCenter::defaultCenter();
  center.addObserver(this, kModalViewShowNotification, {}, resize);
  center.addObserver(this, kModalViewHideNotification, {}, resize);
}

void OrvelTabBarController::viewWillAppear(bool animated) {
  if (auto c = selectedViewController(); c && c->isViewLoaded() && c->view()->superview() == transitionView_)
    c->beginAppearanceTransition(true, animated);
  appeared_ = true;
}

void OrvelTabBarController::viewDidAppear(bool) {
  if (auto c = selectedViewController(); c && c->isAppearing()) c->endAppearanceTransition();
  didReceiveRemoteNotification(nullptr);
}

void OrvelTabBarController::viewWillDisappear(bool animated) {
  if (auto c = selectedViewController()) c->beginAppearanceTransition(false, animated);
}

void OrvelTabBarController::viewDidDisappear(bool) {
  appeared_ = false;
  if (auto c = selectedViewController()) c->endAppearanceTransition();
}

std::shared_ptr<ViewController> OrvelTabBarController::selectedViewController() const {
  return selectedIndex_ < controllers_.size() ? controllers_[selectedIndex_] : nullptr;
}

void OrvelTabBarController::setSelectedIndex(unsigned index) {
  displayViewAtIndex(index);
  if (tabBar_) tabBar_->selectTabAtIndex(static_cast<int>(index));
}

void OrvelTabBarController::setTabBarTransparent(bool transparent) {
  tabBarTransparent_ = transparent;
  Rect b = containerView_->bounds();
  transitionView_->setFrame({0, 0, b.width(), transparent ? b.height() : b.height() - kTabBarHeight});
}

void OrvelTabBarController::showSelectedInTransitionView(const std::shared_ptr<ViewController>& controller) {
  auto v = controller->view();
  resizeFrame(v);
  if (v->superview() == transitionView_) {
    transitionView_->bringSubviewToFront(v);
    return;
  }
  if (appeared_) controller->beginAppearanceTransition(true, false);
  transitionView_->addSubview(v);
  if (auto nav = asNavigation(controller)) nav->layoutTopView();
  if (appeared_) controller->endAppearanceTransition();
}

void OrvelTabBarController::displayViewAtIndex(unsigned index) {
  if (index >= controllers_.size()) return;
  auto target = controllers_[index];
  auto d = delegate();
  if (d && !d->tabBarControllerShouldSelectViewController(*this, *target)) return;
  if (index == selectedIndex_ && !transitionView_->subviews().empty()) return;
  if (const char* event = analyticsEventForTab(index)) QZEventAnalysis::event(event);

  if (auto old = selectedViewController(); old && old != target && old->isViewLoaded()) {
    bool shown = old->view()->superview() != nullptr;
    if (shown && appeared_) old->beginAppearanceTransition(false, false);
    old->view()->removeFromSuperview();
    if (shown && appeared_) old->endAppearanceTransition();
  }
  selectedIndex_ = index;
  if (auto nav = asNavigation(target)) nav->popToRootViewControllerAnimated(false);
  showSelectedInTransitionView(target);
  if (d) d->tabBarControllerDidSelectViewController(*this, *target);
}

OrvelTabBarTabHooks* OrvelTabBarController::hooksOfTab(unsigned index) const {
  if (index >= controllers_.size()) return nullptr;
  auto nav = asNavigation(controllers_[index]);
  if (!nav || nav->viewControllers().empty()) return nullptr;
  return dynamic_cast<OrvelTabBarTabHooks*>(nav->viewControllers().front().get());
}

void OrvelTabBarController::tabBarDidSelectIndex(OrvelTabBar&, int index) {
  if (index < 0) return;
  if (static_cast<unsigned>(index) != selectedIndex_) return displayViewAtIndex(static_cast<unsigned>(index));
  if (auto hooks = hooksOfTab(selectedIndex_)) hooks->tabBarSelectedOnce();
}

void OrvelTabBarController::tabBarDidDoubleSelectIndex(OrvelTabBar&, int index) {
  if (index < 0) return;
  if (static_cast<unsigned>(index) != selectedIndex_) return displayViewAtIndex(static_cast<unsigned>(index));
  if (auto hooks = hooksOfTab(selectedIndex_)) hooks->tabBarSelectedDouble();
}

void OrvelTabBarController::tabBarDidLongPressSelectIndex(OrvelTabBar&, int index) {
  if (index < 0) return;
  if (static_cast<unsigned>(index) != selectedIndex_) return displayViewAtIndex(static_cast<unsigned>(index));
  if (auto hooks = hooksOfTab(selectedIndex_)) hooks->tabBarSelectedLongPress();
}

void OrvelTabBarController::hidesTabBarAnimated(bool hidden, bool animated) {
  if (ModuleFrameLinks::isLeftMenuPresent()) return;
  double height = view()->frame().height();
  Rect bar = barFrame();
  double targetY = hidden ? height + kTabBarHeight : height - kTabBarHeight;
  if (hidden ? bar.minY() == height : bar.minY() == height - kTabBarHeight) return;

  std::weak_ptr<OrvelTabBarController> weak = std::static_pointer_cast<OrvelTabBarController>(sharedController());
  auto move = [weak, hidden, targetY] {
    auto self = weak.lock();
    if (!self) return;
    if (self->tabBar_) {
      Rect f = self->tabBar_->frame();
      self->tabBar_->setFrame({f.minX(), targetY, f.width(), f.height()});
    }
    auto subviews = self->transitionView_->subviews();
    if (subviews.empty()) return;
    self->resizeFrame(hidden ? subviews.front() : subviews.back());
  };
  if (animated)
    View::animateWithDurationAnimations(kHideAnimationDuration, move);
  else
    move();
}

void OrvelTabBarController::resizeFrame(const std::shared_ptr<View>& view) {
  if (!view) return;
  Rect bar = barFrame();
  double height = this->view()->frame().height();
  if (bar.minY() + 0.01 < height) {
    // The bar is on screen: the content runs 2 points under its top edge.
    Rect t = transitionView_->frame();
    view->setFrame({t.minX(), t.minY(), t.width(), t.height() - (bar.height() - 2)});
  } else {
    view->setFrame(this->view()->bounds());
  }
}

std::shared_ptr<ViewController> OrvelTabBarController::gotoHomePageOfIndex(unsigned index) {
  if (index >= controllers_.size()) return nullptr;
  if (index != selectedIndex_) {
    displayViewAtIndex(index);
    if (tabBar_) tabBar_->selectTabAtIndex(static_cast<int>(index));
  }
  auto c = controllers_[index];
  if (auto nav = asNavigation(c)) nav->popToRootViewControllerAnimated(false);
  return c;
}

void OrvelTabBarController::removeViewControllerAtIndex(unsigned index) {
  if (index >= controllers_.size()) return;
  auto c = controllers_[index];
  if (c->isViewLoaded()) c->view()->removeFromSuperview();
  c->removeFromParentViewController();
  controllers_.erase(controllers_.begin() + index);
  if (tabBar_) tabBar_->removeTabAtIndex(static_cast<int>(index));
}

void OrvelTabBarController::removeAllController() {
  while (!controllers_.empty()) removeViewControllerAtIndex(0);
}

void OrvelTabBarController::insertViewControllerWithImageDicAtIndex(const std::shared_ptr<ViewController>& controller,
                                                                    const platform::Value& imageDic, unsigned index) {
  if (!controller) return;
  index = std::min<unsigned>(index, static_cast<unsigned>(controllers_.size()));
  controllers_.insert(controllers_.begin() + index, controller);
  addChildViewController(controller);
  if (tabBar_) tabBar_->insertTabWithImageDicAtIndex(imageDic, static_cast<int>(index));
}

void OrvelTabBarController::didReceiveRemoteNotification(const platform::Notification* notification) {
  auto session = QZSession::globalSession();
  auto record = session->property(QZSession::kRemoteNotificationUserInfoKey);
  const platform::Value* type = record ? platform::find(*record, kRemoteUserInfoTypeKey) : nullptr;
  if (type && type->is_string() && type->get<std::string>() == kTeamInviteType) {
    ModuleFrameLinks::presentLeftMenu();
    platform::NotificationCenter::defaultCenter().postNotification(kRemoteTeamInviteNotification);
  } else if (notification) {
    ModuleFrameLinks::hideLeftMenu();
  }
  session->removePropertyForKeyClearCache(std::string(QZSession::kRemoteNotificationUserInfoKey), true);
}

void OrvelTabBarController::didReceiveLocalNotification(const platform::ObjectRef& object) {
  if (object) ModuleFrameLinks::hideLeftMenu();
}

bool OrvelTabBarController::shouldResize() const {
  auto top = QZDefaultViewControllerContext::defaultViewControllerContext()->topViewController();
  if (!top || top.get() != this) return false;
  auto nav = asNavigation(selectedViewController());
  if (!nav || nav->viewControllers().size() != 1) return false;
  return top->view()->frame().width() == Screen::mainScreen().bounds().width();
}

void OrvelTabBarController::resetSizeFormodalView(const platform::Notification& notification) {
  if (!shouldResize()) return;
  hidesTabBarAnimated(notification.name == kModalViewShowNotification, true);
}

void OrvelTabBarController::unreadManagerUnReadType(QZUnreadManager& manager, unsigned) {
  auto unread = manager.unread();
  if (!unread || !tabBar_) return;
  tabBar_->setBadgeValueCount(kInboxBadgeType, unread->inboxTotal);
  bool dot = unread->inboxTotal == 0 && (unread->publicStatuses >= 1 || unread->hasNewgroupStatuses());
  tabBar_->showNewMessageShow(kInboxBadgeType, dot);
}

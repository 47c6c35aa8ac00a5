/*
 * Gives a navigation stack its bar look and passes the controllers that enter it through the
 * layout rule in AppWideState. On load the bar gets either a drawn background view or a picture,
 * depending on the system version. The drawn view takes its colours from one appearance shared by
 * the whole process, so they have to be set before it draws. Controllers arrive by a push or by
 * replacing the stack, and both paths apply the layout rule before the base class receives them.
 */
#include "dazarur_common/Classes/View/QZNavigationController.h"

#include "foundation/AppWideState.h"
#include "foundation/UIDevice+Additions.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Image.h"

using namespace platform::ui;

// A function-local static, made on first use and returned by reference, so that assigning to the
// result changes the colours for all instances.
QZGradientNavigationBarBackground::Appearance& QZGradientNavigationBarBackground::appearance() {
  static Appearance a;
  return a;
}

std::shared_ptr<QZGradientNavigationBarBackground> QZGradientNavigationBarBackground::initWithFrame(const Rect& frame) {
  auto v = std::make_shared<QZGradientNavigationBarBackground>();
  v->setFrame(frame);
  // The flexible size lets the view follow the bar when the bar is resized; with interaction off
  // it takes no touches meant for the bar.
  v->setAutoresizingMask(kAutoresizingFlexibleWidth | kAutoresizingFlexibleHeight);
  v->setUserInteractionEnabled(false);
  return v;
}

void QZGradientNavigationBarBackground::drawRect(GraphicsContext& g, const Rect&) {
  auto& a = appearance();
  if (!a.top && !a.bottom) return;
  Color top = a.top.value_or(*a.bottom), bottom = a.bottom.value_or(top);
  Rect b = bounds();
  g.drawLinearGradient({top, bottom}, {0, 1}, {0, 0}, {0, b.height()});
}

std::shared_ptr<QZNavigationController> QZNavigationController::init() {
  return std::make_shared<QZNavigationController>();
}

std::shared_ptr<QZNavigationController> QZNavigationController::initWithRootViewController(
    const std::shared_ptr<ViewController>& root) {
  auto nav = init();
  // Through this controller's own push, so the root is laid out like the rest.
  if (root) nav->pushViewControllerAnimated(root, false);
  return nav;
}

void QZNavigationController::viewDidLoad() {
  NavigationController::viewDidLoad();
  auto& bar = navigationBar();
  if (UIDevice_Additions::isAboveiOSVersion(7.0f)) {
    const Color blue = Color::colorWithRedGreenBlueAlpha(0.101961, 0.521569, 1.0, 1);
    QZGradientNavigationBarBackground::appearance() = {blue, blue};
    bool has = false;
    // A background already in the bar is kept, so running this again does not stack a second one.
    for (auto& v : bar->subviews())
      if (dynamic_cast<QZGradientNavigationBarBackground*>(v.get())) has = true;
    // The platform bar has no gradient of its own: a background view at its back paints it.
    if (!has) bar->insertSubviewAtIndex(QZGradientNavigationBarBackground::initWithFrame(bar->bounds()), 0);
    bar->setTranslucent(false);
  } else {
    bar->setBackgroundImage(Image::imageNamed(kBarBackgroundImageName));
  }
}

void QZNavigationController::pushViewControllerAnimated(const std::shared_ptr<ViewController>& controller,
                                                        bool animated) {
  AppWideState::current()->setExtendedLayout(controller);
  NavigationController::pushViewControllerAnimated(controller, animated);
}

void QZNavigationController::setViewControllersAnimated(std::vector<std::shared_ptr<ViewController>> controllers,
                                                        bool animated) {
  // This loop has to run before the move below, which empties the vector.
  for (auto& c : controllers) AppWideState::current()->setExtendedLayout(c);
  NavigationController::setViewControllersAnimated(std::move(controllers), animated);
}

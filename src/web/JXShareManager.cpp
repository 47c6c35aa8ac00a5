/*
 * Turns a share dictionary into a modally presented conversation chooser. The type is checked
 * first, then the model is read and handed to the chooser before a navigation controller wraps and
 * presents it.
 */
#include "web/JXShareManager.h"

#include "dazarur_common/Classes/View/QZNavigationController.h"
#include "module/ModuleFrameLinks.h"
#include "module/OrvelTabBarController.h"
#include "module/QZNavigationController2.h"
#include "web/JXChooseContentViewController.h"
#include "web/JXShareDataModel.h"

bool JXShareManager::shareWithDictionaryAndChooseContentType(const platform::Value& dictionary,
                                                             int chooseContentType) {
  // A missing or non-numeric type reads as 0, which is outside 1 to 4, so it ends here before any
  // controller is made.
  if (!JXShareDataModel::isKnownShareType(JXShareDataModel::shareTypeOf(dictionary))) return false;
  auto chooser = JXChooseContentViewController::initWithType(chooseContentType);
  chooser->setShareData(JXShareDataModel::initWithDictionary(dictionary));
  std::shared_ptr<platform::ui::NavigationController> nav;
  if (chooseContentType == kDefaultChooseContentType) nav = QZNavigationController::initWithRootViewController(chooser);
  else nav = QZNavigationController2::initWithRootViewController(chooser);
  if (auto tabs = ModuleFrameLinks::tabBarController()) tabs->presentViewControllerAnimatedCompletion(nav, true, nullptr);
  return true;
}

#include "web/JXShareManager.h"

#include "dazarur_common/Classes/View/QZNavigationController.h"
#include "module/ModuleFrameLinks.h"
#include "module/OrvelTabBarController.h"
#include "web/JXChooseContentViewController.h"

bool JXShareManager::shareWithDictionaryAndChooseContentType(const platform::Value& dictionary,
                                                             int chooseContentType) {
  const platform::Value* type = platform::find(dictionary, kShareTypeKey);
  int shareType = type && (type->is_number() || type->is_string()) ? platform::intOf(*type) : 0;
  if (shareType < 1 || shareType > 4) return false;
  auto chooser = JXChooseContentViewController::initWithType(chooseContentType);
  chooser->setShareData(dictionary);
  if (auto tabs = ModuleFrameLinks::tabBarController())
    tabs->presentViewControllerAnimatedCompletion(QZNavigationController::initWithRootViewController(chooser), true,
                                                  nullptr);
  return true;
}

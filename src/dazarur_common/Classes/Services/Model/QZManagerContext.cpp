#include "dazarur_common/Classes/Services/Model/QZManagerContext.h"

#include "dazarur_common/Classes/Services/Model/QZAPNSManager.h"
#include "dazarur_common/Classes/Services/Model/QZCommunityManager.h"
#include "dazarur_common/Classes/Services/Model/QZUnreadManager.h"
#include "dazarur_common/Classes/Services/Model/QZUserManager.h"
#include "lorvist_common/tool/ResettableShared.h"

#include <mutex>
#include <vector>

std::shared_ptr<QZManagerContext> QZManagerContext::init() {
  auto context = std::make_shared<QZManagerContext>();
  context->communityManager_ = QZCommunityManager::init();
  context->userManager_ = QZUserManager::init();
  // A stored company domain selects its community again.
  if (auto domain = context->userManager_->currentUserCompanyDomain())
    context->communityManager_->updateCurrentCommunityWithDomain(domain);
  context->unreadManager_ = QZUnreadManager::init();
  context->APNSManager_ = QZAPNSManager::init();
  return context;
}

QZManagerContext& QZManagerContext::globalManagerContext() {
  // The object stays alive for the process; the slot keeps it so that a
  // reference handed out before a test reset is never left dangling.
  static auto* slot = new ResettableShared<QZManagerContext>("QZManagerContext");
  static std::mutex lock;
  static auto* made = new std::vector<std::shared_ptr<QZManagerContext>>;
  auto context = slot->get([] { return init(); });
  std::lock_guard guard(lock);
  if (made->empty() || made->back() != context) made->push_back(context);
  return *context;
}

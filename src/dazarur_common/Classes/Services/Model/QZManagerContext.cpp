#include "dazarur_common/Classes/Services/Model/QZManagerContext.h"

#include "dazarur_common/Classes/Services/Model/QZAPNSManager.h"
#include "dazarur_common/Classes/Services/Model/QZCommunityManager.h"
#include "dazarur_common/Classes/Services/Model/QZUnreadManager.h"
#include "dazarur_common/Classes/Services/Model/QZUserManager.h"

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

namespace {

std::mutex& managerContextLock() {
  static std::mutex m;
  return m;
}
// Every context made stays alive: a reference handed out before a test
// made a new one never dangles.
std::vector<std::shared_ptr<QZManagerContext>>& made() {
  static auto* list = new std::vector<std::shared_ptr<QZManagerContext>>;
  return *list;
}

}  // namespace

QZManagerContext& QZManagerContext::globalManagerContext() {
  {
    std::lock_guard guard(managerContextLock());
    if (!made().empty()) return *made().back();
  }
  // Made outside the lock: a manager's initialiser may ask for the others.
  auto context = init();
  std::lock_guard guard(managerContextLock());
  if (made().empty()) made().push_back(context);
  return *made().back();
}

namespace QZManagerContextTesting {
void recreate() {
  auto context = QZManagerContext::init();
  std::lock_guard guard(managerContextLock());
  made().push_back(context);
}
}  // namespace QZManagerContextTesting

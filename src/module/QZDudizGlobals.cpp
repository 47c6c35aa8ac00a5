/*
 * Ends a user's session by clearing the process-wide services in a fixed order. The database goes
 * first, then the unread, community and user managers, the session, cached data, queued requests
 * and pictures. Push registration and the authorisation come last, because taking back the device
 * token still needs that authorisation.
 */
#include "module/QZDudizGlobals.h"

#include "dazarur_common/Classes/Database/QZDBManager.h"
#include "dazarur_common/Classes/Internal/Http/QZRequestDispatcher.h"
#include "dazarur_common/Classes/Services/Model/QZAPNSManager.h"
#include "dazarur_common/Classes/Services/Model/QZCommunityManager.h"
#include "dazarur_common/Classes/Services/Model/QZDudizServicesContext.h"
#include "dazarur_common/Classes/Services/Model/QZManagerContext.h"
#include "dazarur_common/Classes/Services/Model/QZSession.h"
#include "dazarur_common/Classes/Services/Model/QZUnreadManager.h"
#include "dazarur_common/Classes/Services/Model/QZUserManager.h"
#include "foundation/QZAppUserDefaultsAdapter.h"
#include "foundation/QZUtility.h"
#include "lorvist_common/tool/ResettableShared.h"
#include "media/PixvaneCache.h"

std::shared_ptr<QZDudizGlobals> QZDudizGlobals::defaultDudizGlobals() {
  // The static pointer is never deleted, so the slot stays usable while other statics are
  // destroyed at exit.
  static auto* slot = new ResettableShared<QZDudizGlobals>("QZDudizGlobals");
  return slot->get([] { return std::make_shared<QZDudizGlobals>(); });
}

void QZDudizGlobals::disconnectDatabaseConnection() { QZDBManager::sharedDBManager().close(); }

void QZDudizGlobals::signOut() {
  auto& managers = QZManagerContext::globalManagerContext();
  disconnectDatabaseConnection();
  auto& unread = managers.unreadManager();
  // Stopped before the reset, and the badge updated after it, so that the badge follows the
  // cleared state.
  unread.stop();
  unread.reset();
  unread.changeApplicationBadgeValue();
  managers.communityManager().cleanCommunities();
  managers.communityManager().reset();
  managers.userManager().cleanUserData();
  managers.userManager().reset();
  QZSession::globalSession()->clearSessionOnSignOut();
  QZUtility::defaultUtility()->removeAllCachedDataForCurrentUser();
  // Runs before the device token is taken back below, so that later step is not among the requests
  // dropped here.
  QZRequestDispatcher::globalRequestDispatcher()->removeAllRequests();
  auto images = PixvaneCache::sharedImageCache();
  images->clearDisk();
  images->clearMemory();
  managers.APNSManager().unregisterForRemoteNotification();
  // Still signed with the old authorisation, which goes right after: no
  // later request is signed with it, nor starts a silent sign-in.
  managers.APNSManager().removeProviderDeviceToken();
  QZDudizServicesContext::defaultContext()->updateAuthorization(nullptr);
  // An empty value takes the place of the stored refresh date, so this session's date is not
  // carried into the next.
  QZDudizServicesContext::defaultContext()->userDefaultsAdapter()->storeObjectForKey(std::nullopt, kRefreshDateKey);
}

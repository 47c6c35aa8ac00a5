#pragma once
// A microblog user signed in against a fake microblog server: the module's
// configuration pointing at the server, and the managers joined to the
// company and holding a token the server issued for the user.
// For tests that link the system.
#include "dazarur_common/Classes/Internal/Http/QZAuthToken.h"
#include "dazarur_common/Classes/Database/QZDBManager.h"
#include "dazarur_common/Classes/Services/Model/QZCommunityManager.h"
#include "dazarur_common/Classes/Services/Model/QZManagerContext.h"
#include "dazarur_common/Classes/Services/Model/QZUnreadManager.h"
#include "dazarur_common/Classes/Services/Model/QZUserManager.h"
#include "lorvist_common/net/CompanyDataModel.h"
#include "lorvist_common/net/UserDataModel.h"
#include "platform/core/Testing.h"
#include "support/FakeMicroblogServer.h"
#include "support/RunLoopDriving.h"

#include <string>

namespace platform::testing {

// The dazarur_conf.plist of a module served by `baseURL`.
inline std::string microblogConfPlist(const std::string& baseURL, const std::string& consumerKey,
                                      const std::string& consumerSecret) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
         "<key>dazarur.pref.serverBaseURL</key><string>" + baseURL + "</string>"
         "<key>dazarur.deploy.oAuthConsumerKey</key><string>" + consumerKey + "</string>"
         "<key>dazarur.deploy.oAuthConsumerSecret</key><string>" + consumerSecret + "</string>"
         "<key>dazarur.pref.baseDatabaseUserVersion</key><integer>3</integer>"
         "</dict></plist>";
}

// The managers signed in as `userId` of the company `eid`, connected to it.
inline void signInMicroblogUser(FakeMicroblogServer& server, const std::string& eid, const std::string& userId) {
  auto& managers = QZManagerContext::globalManagerContext();
  auto company = CompanyDataModel::init();
  company->setEid(eid);
  company->setWbNetworkId(eid);
  auto user = UserDataModel::init();
  user->setUserId(userId);
  company->setUser(user);
  managers.communityManager().setJoinedCommpanies({company});
  managers.userManager().setCurrentUserId(userId);
  managers.communityManager().connectToCompany(nullptr);
  auto [key, secret] = server.issueTokenFor(userId);
  managers.userManager().setAccessToken(QZAuthToken::initWithKeySecret(key, secret));
  managers.userManager().updateAuthorizationForServicesContext();
}

// The end of such a test, after its windows are gone: the queued work run,
// the unread poll stopped, the store closed, the managers new, the server stopped.
inline void signOutMicroblogUser(FakeMicroblogServer& server) {
  drainMainQueue();
  QZManagerContext::globalManagerContext().unreadManager().invalidateRepeatTimer();
  QZDBManager::sharedDBManager().close();
  resetSingletons();
  QZManagerContextTesting::recreate();
  server.stop();
}

}  // namespace platform::testing

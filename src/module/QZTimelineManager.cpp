/*
 * Keeps two progress values of the paged download in the user defaults, with no copy in memory.
 * Each call builds its key from the company and user current at that moment, so a switch of
 * account switches the values read and written. The writing methods synchronize before they
 * return.
 */
#include "module/QZTimelineManager.h"

#include "dazarur_common/Classes/Services/Model/QZCommunityManager.h"
#include "dazarur_common/Classes/Services/Model/QZManagerContext.h"
#include "lorvist_common/net/CompanyDataModel.h"
#include "platform/core/UserDefaults.h"

#include <mutex>

std::shared_ptr<QZTimelineManager> QZTimelineManager::shareManager() {
  static std::once_flag once;
  static std::shared_ptr<QZTimelineManager> manager;
  std::call_once(once, [] { manager = std::make_shared<QZTimelineManager>(); });
  return manager;
}

// With eid "12" and user id "34" the suffix is "1234", giving the key "kHasInitTimeLine1234".
// Missing ids add nothing, and without a company the bare key is used.
std::string QZTimelineManager::keySuffix() {
  auto company = QZManagerContext::globalManagerContext().communityManager().currentCompany();
  if (!company) return "";
  std::string suffix = company->eid().value_or("");
  if (company->user()) suffix += company->user()->userId().value_or("");
  return suffix;
}

namespace {
std::string timelineManagerKey(const char* base) { return std::string(base) + QZTimelineManager::keySuffix(); }
}  // namespace

bool QZTimelineManager::shouldStarPagingRequest() const {
  return !platform::UserDefaults::standardUserDefaults()->boolForKey(timelineManagerKey(kHasInitTimeLineKey));
}

void QZTimelineManager::setFinishPageRequest() {
  auto defaults = platform::UserDefaults::standardUserDefaults();
  defaults->setBoolForKey(true, timelineManagerKey(kHasInitTimeLineKey));
  defaults->synchronize();
}

int QZTimelineManager::numberOfPages() const {
  return platform::UserDefaults::standardUserDefaults()->integerForKey(timelineManagerKey(kNumberOfPagesKey));
}

void QZTimelineManager::setNumberOfPages(int count) {
  auto defaults = platform::UserDefaults::standardUserDefaults();
  defaults->setIntegerForKey(count, timelineManagerKey(kNumberOfPagesKey));
  defaults->synchronize();
}

// Must run while the account being signed out is still current; afterwards keySuffix could point
// at other keys.
void QZTimelineManager::deleteCompanyInfoForPageRequest() {
  auto defaults = platform::UserDefaults::standardUserDefaults();
  defaults->removeObjectForKey(timelineManagerKey(kHasInitTimeLineKey));
  defaults->removeObjectForKey(timelineManagerKey(kNumberOfPagesKey));
  defaults->synchronize();
}

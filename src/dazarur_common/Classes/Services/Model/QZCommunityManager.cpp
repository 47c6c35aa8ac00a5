/*
 * Holds the joined communities and companies with one current member of each, keeps the lists in
 * the user defaults, and points the services context and the database at the current company.
 * `init` loads the lists but chooses no current member; the update and connect methods do that.
 * One mutex guards the four members. It is not recursive, so a method lets go of it before calling
 * another that locks, before opening a database and before posting the notification.
 */
#include "dazarur_common/Classes/Services/Model/QZCommunityManager.h"

#include "dazarur_common/Classes/Database/QZDBManager.h"
#include "dazarur_common/Classes/Model/V2/QZCommunity.h"
#include "dazarur_common/Classes/Model/V2/QZUnread.h"
#include "dazarur_common/Classes/Model/V2/QZUser.h"
#include "dazarur_common/Classes/Services/Model/QZDudizServices.h"
#include "dazarur_common/Classes/Services/Model/QZDudizServicesContext.h"
#include "dazarur_common/Classes/Services/Model/QZJXUnread.h"
#include "dazarur_common/Classes/Services/Model/QZManagerContext.h"
#include "dazarur_common/Classes/Services/Model/QZUserManager.h"
#include "foundation/QZAppUserDefaultsAdapter.h"
#include "lorvist_common/net/CompanyDataModel.h"
#include "platform/core/KeyedArchive.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/PropertyList.h"
#include "platform/core/Saturating.h"

namespace {

// An adapter of its own over the same store: the managers are made before
// the services context may be (which reads the allowed action paths).
QZAppUserDefaultsAdapter& communityManagerDefaults() {
  // Made on first use and not deleted, so it stays usable while other static objects are destroyed
  // at exit.
  static auto* adapter = new std::shared_ptr<QZAppUserDefaultsAdapter>(QZAppUserDefaultsAdapter::init());
  return **adapter;
}

// Nothing stored and an unreadable archive both give nullopt, which the caller takes as a reason
// to leave its list alone; an empty list would replace it.
template <class T>
std::optional<std::vector<std::shared_ptr<T>>> storedList(const char* key) {
  auto data = communityManagerDefaults().dataForKey(key);
  if (!data) return std::nullopt;
  auto archive = platform::KeyedArchiver::unarchiveObjectWithData(*data);
  if (!archive.ok()) return std::nullopt;
  return archive.objectsOfClass<T>();
}

// When archiving gives no data, the value stored before stays.
template <class T>
void storeList(const std::vector<std::shared_ptr<T>>& list, const char* key) {
  if (auto data = platform::KeyedArchiver::archivedDataWithRootObjects(list))
    communityManagerDefaults().storeObjectForKey(platform::valueFromData(*data), key);
}

// A count that is not a number reads as 0.
int intOf(const platform::Value& v) { return v.is_number() ? platform::saturatingCast<int>(v.get<double>()) : 0; }

// The signed user's record, without reaching the database.
std::shared_ptr<QZUser> signedUser() {
  auto& users = QZManagerContext::globalManagerContext().userManager();
  return users.userWithUserId(users.currentUserId());
}

}  // namespace

std::shared_ptr<QZCommunityManager> QZCommunityManager::init() {
  auto manager = std::make_shared<QZCommunityManager>();
  manager->retrieveCommunities();
  return manager;
}

void QZCommunityManager::retrieveCommunities() {
  // Both archives are read before the lock is taken, so other threads wait only for the
  // assignments.
  auto communities = storedList<QZCommunity>(kJoinedCommunitiesKey);
  auto companies = storedList<CompanyDataModel>(kJoinedCompaniesKey);
  std::lock_guard lock(mutex_);
  if (communities) joinedCommunities_ = *communities;
  if (companies) joinedCommpanies_ = *companies;
}

void QZCommunityManager::storeCommunities() {
  auto list = joinedCommunities();
  // An empty list is not written, so the stored one stays; removing it is the work of
  // `cleanCommunities`.
  if (!list.empty()) storeList(list, kJoinedCommunitiesKey);
}

void QZCommunityManager::storeCompanies() {
  auto list = joinedCommpanies();
  if (!list.empty()) storeList(list, kJoinedCompaniesKey);
}

void QZCommunityManager::cleanCommunities() { communityManagerDefaults().removeObjectForKey(kJoinedCommunitiesKey); }
void QZCommunityManager::cleanCompanies() { communityManagerDefaults().removeObjectForKey(kJoinedCompaniesKey); }

void QZCommunityManager::updateWithCommunitiesCurrentDomain(const Communities& communities,
                                                            const std::optional<std::string>& domain) {
  // An empty list is ignored as a whole: the joined list and the current community stay as they
  // were.
  if (communities.empty()) return;
  setJoinedCommunities(communities);
  updateCurrentCommunityWithDomain(domain);
}

void QZCommunityManager::updateCurrentCommunityWithDomain(const std::optional<std::string>& domain) {
  std::lock_guard lock(mutex_);
  if (joinedCommunities_.empty()) return;
  std::shared_ptr<QZCommunity> chosen;
  // With communities "a" and "b", domain "b" picks the second, while an unknown or missing domain
  // falls back to the first. A single community is taken whatever the domain says.
  if (domain && joinedCommunities_.size() > 1)
    for (const auto& c : joinedCommunities_)
      if (c && c->subDomainName == domain) {
        chosen = c;
        break;
      }
  currentCommunity_ = chosen ? chosen : joinedCommunities_.front();
}

void QZCommunityManager::updateWithCompaniesCurrentDomain(const Companies& companies,
                                                          const std::optional<std::string>& eid) {
  if (companies.empty()) return;
  setJoinedCommpanies(companies);
  updateCurrentCompanyWithDomain(eid);
}

// Chooses and announces the current company but does not open its database; `connectToCompany`
// does that. The notification goes out even when the same company is chosen again.
void QZCommunityManager::updateCurrentCompanyWithDomain(const std::optional<std::string>& eid) {
  {
    // The block ends the lock before the calls below: the first locks again through
    // `currentCompany`, and an observer of the notification may call back into this manager.
    std::lock_guard lock(mutex_);
    if (joinedCommpanies_.empty()) return;
    std::shared_ptr<CompanyDataModel> chosen;
    if (eid)
      for (const auto& c : joinedCommpanies_)
        if (c && c->eid() == eid) {
          chosen = c;
          break;
        }
    currentCompany_ = chosen ? chosen : joinedCommpanies_.front();
  }
  updateCommunityDomainForServicesContext();
  postCommunityDidChanged();
}

// A given company is swapped for the joined object with the same `eid`, so unread counts set on
// the list entries also show on the current company. One that is not in the list becomes current
// as it is. For null the current company is taken, or else the first joined one.
void QZCommunityManager::connectToCompany(const std::shared_ptr<CompanyDataModel>& company) {
  std::shared_ptr<CompanyDataModel> chosen;
  {
    std::lock_guard lock(mutex_);
    if (company) {
      chosen = company;
      for (const auto& c : joinedCommpanies_)
        if (c && c->eid() == company->eid()) {
          chosen = c;
          break;
        }
    } else if (currentCompany_) {
      chosen = currentCompany_;
    } else if (!joinedCommpanies_.empty()) {
      chosen = joinedCommpanies_.front();
    }
    // With nothing to connect to, no state changes and no notification is posted.
    if (!chosen) return;
    currentCompany_ = chosen;
  }
  // The request domain and the database are dealt with before the notification, so an observer
  // does not run ahead of the switch.
  updateCommunityDomainForServicesContext();
  (void)QZDBManager::sharedDBManager().tryConnectToCommunity(chosen->eid());
  postCommunityDidChanged();
}

// Chooses like `connectToCompany`, but matches by `communityId` and posts no notification. Without
// a current company the community is still set, but no database is opened.
void QZCommunityManager::connectToCommunity(const std::shared_ptr<QZCommunity>& community) {
  std::shared_ptr<CompanyDataModel> company;
  {
    std::lock_guard lock(mutex_);
    std::shared_ptr<QZCommunity> chosen;
    if (community) {
      chosen = community;
      for (const auto& c : joinedCommunities_)
        if (c && c->communityId == community->communityId) {
          chosen = c;
          break;
        }
    } else if (currentCommunity_) {
      chosen = currentCommunity_;
    } else if (!joinedCommunities_.empty()) {
      chosen = joinedCommunities_.front();
    }
    if (!chosen) return;
    currentCommunity_ = chosen;
    // Read under the same lock as the change above, then used after the lock is released.
    company = currentCompany_;
  }
  updateCommunityDomainForServicesContext();
  // The file is the current company's, named by its company number as
  // everywhere else; the community's own id would open a second file.
  if (company) (void)QZDBManager::sharedDBManager().tryConnectToCommunity(company->eid());
}

// Takes the current company's network id, not the current community's domain; without a company
// the domain is set to nullopt. `setCurrentCompany` does not come here, so after calling it alone
// requests keep the former domain.
void QZCommunityManager::updateCommunityDomainForServicesContext() {
  auto company = currentCompany();
  QZDudizServicesContext::defaultContext()->getQZDudizServices()->setCurrentCommunityDomain(
      company ? company->wbNetworkId() : std::nullopt);
}

std::shared_ptr<QZCommunity> QZCommunityManager::communityByDomainName(const std::optional<std::string>& name) const {
  if (!name || name->empty()) return nullptr;
  std::lock_guard lock(mutex_);
  for (const auto& c : joinedCommunities_)
    if (c && c->subDomainName == name) return c;
  return nullptr;
}

std::shared_ptr<CompanyDataModel> QZCommunityManager::companyByDomainName(const std::optional<std::string>& eid) const {
  if (!eid || eid->empty()) return nullptr;
  std::lock_guard lock(mutex_);
  for (const auto& c : joinedCommpanies_)
    if (c && c->eid() == eid) return c;
  return nullptr;
}

// An empty `eid` is compared like any other here, while `companyByDomainName` refuses it at once.
bool QZCommunityManager::isJoinedCompany(const std::optional<std::string>& eid) const {
  if (!eid) return false;
  std::lock_guard lock(mutex_);
  for (const auto& c : joinedCommpanies_)
    if (c && c->eid() == eid) return true;
  return false;
}

// One id for each joined company that has a user with an id. The same id under two companies
// appears twice.
std::vector<std::string> QZCommunityManager::joinedUserIds() const {
  std::vector<std::string> ids;
  std::lock_guard lock(mutex_);
  for (const auto& c : joinedCommpanies_)
    if (c && c->user() && c->user()->userId()) ids.push_back(*c->user()->userId());
  return ids;
}

// The current community must carry the user's company domain and the signed user must not be
// public. A user whose record is not found does not count as public, so the domain alone then
// decides.
bool QZCommunityManager::isCompanyDomain() const {
  auto domain = QZManagerContext::globalManagerContext().userManager().currentUserCompanyDomain();
  auto community = currentCommunity();
  if (!domain || !community || community->subDomainName != domain) return false;
  auto user = signedUser();
  return !(user && user->isPublicUser);
}

bool QZCommunityManager::isTeamDomain() const {
  auto community = currentCommunity();
  return community && community->communityType == QZCommunity::kTypeTeam;
}

bool QZCommunityManager::isDefaultCommunity() const {
  auto community = currentCommunity();
  auto user = signedUser();
  // The extra check on `subDomainName` matters because two missing values compare equal: a
  // community without a domain would otherwise match a user without one.
  return community && user && community->subDomainName && community->subDomainName == user->domain;
}

std::optional<std::string> QZCommunityManager::defaultCommunityName() const {
  auto user = signedUser();
  // Without a signed user the lookup gets nullopt and finds nothing, so no name is returned.
  auto community = communityByDomainName(user ? user->domain : std::nullopt);
  return community ? community->name : std::nullopt;
}

void QZCommunityManager::updateCurrentCommunitiesWBUnreadWithUnread(const std::shared_ptr<QZUnread>& unread) {
  if (!unread || !unread->communityNotices) return;
  std::lock_guard lock(mutex_);
  const auto current = currentCompany_ ? currentCompany_->wbNetworkId() : std::nullopt;
  // For the current company the inbox total must be set after the notice count, as it replaces it.
  // With current network "7", notices "7": 3 and "9": 2 and an inbox total of 5, "7" ends at 5 and
  // "9" at 2. Without notices the loop does not run and no count changes, the current company's
  // included.
  for (const auto& [networkId, count] : *unread->communityNotices)
    for (const auto& c : joinedCommpanies_) {
      if (!c) continue;
      if (c->wbNetworkId() == networkId) c->setWbUnreadCount(intOf(count));
      if (current && c->wbNetworkId() == current) c->setWbUnreadCount(unread->inboxTotal);
    }
}

void QZCommunityManager::updateCurrentCommunitiesUnreadWithUnread(const std::shared_ptr<QZJXUnread>& unread) {
  if (!unread || !unread->unreadDictionary().is_object()) return;
  std::lock_guard lock(mutex_);
  // The dictionary only tells which users to update; the count itself comes from
  // `unreadCountForUserId`. A company whose user is not in it keeps its old count.
  for (const auto& [userId, entry] : unread->unreadDictionary().items())
    for (const auto& c : joinedCommpanies_)
      if (c && c->user() && c->user()->userId() == userId) c->setUnreadCount(static_cast<int>(unread->unreadCountForUserId(userId)));
}

void QZCommunityManager::reset() {
  // The clean methods touch only the defaults and need no lock. The request domain and the open
  // database are not changed by a reset, and no notification is posted.
  cleanCommunities();
  cleanCompanies();
  std::lock_guard lock(mutex_);
  currentCommunity_.reset();
  joinedCommunities_.clear();
  joinedCommpanies_.clear();
  currentCompany_.reset();
}

// `shared_from_this` throws when no shared_ptr owns the manager, so it has to be made through
// `init` or make_shared.
void QZCommunityManager::postCommunityDidChanged() {
  platform::NotificationCenter::defaultCenter().postNotification(kCommunityDidChangedNotification,
                                                                 platform::ObjectRef(shared_from_this()));
}

std::shared_ptr<QZCommunity> QZCommunityManager::currentCommunity() const {
  std::lock_guard lock(mutex_);
  return currentCommunity_;
}
void QZCommunityManager::setCurrentCommunity(const std::shared_ptr<QZCommunity>& community) {
  std::lock_guard lock(mutex_);
  currentCommunity_ = community;
}
// The vector is copied, so a caller can walk it without the lock; the communities in it are still
// shared with the manager.
QZCommunityManager::Communities QZCommunityManager::joinedCommunities() const {
  std::lock_guard lock(mutex_);
  return joinedCommunities_;
}
void QZCommunityManager::setJoinedCommunities(const Communities& communities) {
  std::lock_guard lock(mutex_);
  joinedCommunities_ = communities;
}
std::shared_ptr<CompanyDataModel> QZCommunityManager::currentCompany() const {
  std::lock_guard lock(mutex_);
  return currentCompany_;
}
// Only swaps the member. `connectToCompany` also moves the request domain and the database and
// announces the change.
void QZCommunityManager::setCurrentCompany(const std::shared_ptr<CompanyDataModel>& company) {
  std::lock_guard lock(mutex_);
  currentCompany_ = company;
}
QZCommunityManager::Companies QZCommunityManager::joinedCommpanies() const {
  std::lock_guard lock(mutex_);
  return joinedCommpanies_;
}
// The current company is not chosen again, so it may be one outside the new list until
// `updateCurrentCompanyWithDomain` runs.
void QZCommunityManager::setJoinedCommpanies(const Companies& companies) {
  std::lock_guard lock(mutex_);
  joinedCommpanies_ = companies;
}

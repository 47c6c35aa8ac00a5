#pragma once
// The networks the user has joined, twice over: the microblog communities
// with the current community, and the companies of the messaging side with
// the current company. The current company decides where community
// requests go and which microblog database is open. The lists are kept as
// keyed archives under "qz.cm.joinedCommunities" and "qz.cm.joinedCompanies";
// the current members are chosen again after every start.
//
// The microblog database of a company is always named by its company
// number (`eid`), whichever list the connection comes from, so one
// company's data never ends up in two files.
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class CompanyDataModel;
class QZCommunity;
class QZJXUnread;
class QZUnread;

class QZCommunityManager : public std::enable_shared_from_this<QZCommunityManager> {
 public:
  using Communities = std::vector<std::shared_ptr<QZCommunity>>;
  using Companies = std::vector<std::shared_ptr<CompanyDataModel>>;
  static constexpr const char* kJoinedCommunitiesKey = "qz.cm.joinedCommunities";
  static constexpr const char* kJoinedCompaniesKey = "qz.cm.joinedCompanies";
  static constexpr const char* kCommunityDidChangedNotification = "kQZCommunityDidChanged";

  // Loads the stored lists.
  static std::shared_ptr<QZCommunityManager> init();

  void retrieveCommunities();
  void storeCommunities();
  void storeCompanies();
  void cleanCommunities();
  void cleanCompanies();

  void updateWithCommunitiesCurrentDomain(const Communities& communities, const std::optional<std::string>& domain);
  void updateCurrentCommunityWithDomain(const std::optional<std::string>& domain);
  void updateWithCompaniesCurrentDomain(const Companies& companies, const std::optional<std::string>& eid);
  void updateCurrentCompanyWithDomain(const std::optional<std::string>& eid);
  void connectToCommunity(const std::shared_ptr<QZCommunity>& community);
  void connectToCompany(const std::shared_ptr<CompanyDataModel>& company);
  void updateCommunityDomainForServicesContext();

  std::shared_ptr<QZCommunity> communityByDomainName(const std::optional<std::string>& name) const;
  std::shared_ptr<CompanyDataModel> companyByDomainName(const std::optional<std::string>& eid) const;
  bool isJoinedCompany(const std::optional<std::string>& eid) const;
  std::vector<std::string> joinedUserIds() const;
  bool isCompanyDomain() const;
  bool isTeamDomain() const;
  bool isDefaultCommunity() const;
  std::optional<std::string> defaultCommunityName() const;

  void updateCurrentCommunitiesWBUnreadWithUnread(const std::shared_ptr<QZUnread>& unread);
  void updateCurrentCommunitiesUnreadWithUnread(const std::shared_ptr<QZJXUnread>& unread);

  // Forgets both lists (stored ones too) and both current members.
  void reset();

  std::shared_ptr<QZCommunity> currentCommunity() const;
  void setCurrentCommunity(const std::shared_ptr<QZCommunity>& community);
  Communities joinedCommunities() const;
  void setJoinedCommunities(const Communities& communities);
  std::shared_ptr<CompanyDataModel> currentCompany() const;
  void setCurrentCompany(const std::shared_ptr<CompanyDataModel>& company);
  Companies joinedCommpanies() const;
  void setJoinedCommpanies(const Companies& companies);

 private:
  void postCommunityDidChanged();

  mutable std::mutex mutex_;
  std::shared_ptr<QZCommunity> currentCommunity_;
  Communities joinedCommunities_;
  std::shared_ptr<CompanyDataModel> currentCompany_;
  Companies joinedCommpanies_;
};

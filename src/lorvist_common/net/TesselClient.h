#pragma once
// The client of the cloud authentication server: company authentication,
// parameters, instructions, version checks, logos and the application
// catalogue. Every request goes to one cloud base, chosen once per process:
// a host the user set under "jx_preference_ip", else the host the
// application carries. The base of the first answer received while the
// network is up is kept for the whole process.
//
// A host may carry its scheme ("https://cloud.example.com"); a bare host
// gets "http://".
#include "lorvist_common/net/PUXConnect.h"

#include <optional>
#include <string>

class TesselClient : public PUXConnect {
 public:
  using Text = std::optional<std::string>;

  static constexpr const char* kPreferenceIPKey = "jx_preference_ip";
  // Info.plist key of the cloud server's host (the setting cloudAuthDefaultHost).
  static constexpr const char* kCloudAuthDefaultHostInfoKey = "PUXCloudAuthDefaultHost";
  static constexpr const char* kBasePath = "/3vav";
  static constexpr const char* kAppClientId = "10200";
  static constexpr double kSurveyTimeout = 5;

  static std::shared_ptr<TesselClient> initWithTargetAction(std::shared_ptr<void> target, PUXAction action);

  // YES when the kept base is the built-in one; NO while nothing is kept.
  static bool connectedByDomain();
  bool connectedByIP() const { return !connectedByDomain(); }
  // A connection failure or time-out while the network is up.
  bool connectedHostError() const;
  // The kept base, else the built-in one (nothing is kept by asking).
  static std::string tesseloBaseUrl();
  // "<scheme>://<cloudAuthDefaultHost>/3vav".
  static std::string builtInBaseUrl();
  static std::string cloudAuthDefaultHost();
  // A host as a cloud base: a given "http://" or "https://" stays, a bare
  // host gets "http://"; a trailing "/" is dropped before "/3vav".
  static std::string baseForHost(const std::string& host);

  void authWithCust3gNoUserName(const Text& cust3gNo, const Text& userName);
  void getAppParamsWithCust3gNo(const Text& cust3gNo);
  void instructionsWithCust3gNoUserName(const Text& cust3gNo, const Text& userName);
  void checkVersion();
  void customerSearchWithWord(const Text& word);
  void signtosWithCust3gNoUserName(const Text& cust3gNo, const Text& userName);
  void customerLogoDownloadWithCust3gNoLastUpdateTime(const Text& cust3gNo, const Text& lastUpdateTime);
  void customerPublicKeyWithCust3gNo(const Text& cust3gNo);
  void demoAccount();
  void appInfo();
  void appRecommendationsWithTypeBeginCount(int type, int begin, int count);
  void appRecommendWithTypeCust3gUserNameSearchKey(int type, const Text& cust3g, const Text& userName,
                                                   const Text& searchKey);
  void appDefaultCust3gUserName(const Text& cust3g, const Text& userName);
  void evaluationswithCust3gNoUserName(const Text& cust3gNo, const Text& userName);
  void registerWithCustNamePhoneName(const Text& custName, const Text& phone, const Text& name);
  void getLightAppURLWithMidAppidOpenTokenUrlParam(const Text& mid, const Text& appid, const Text& openToken,
                                                   const Text& urlParam);
  void appopenToken(const Text& token);
  // The join answer of a group invitation ("Y" accepts, "N" refuses, "S"
  // joins oneself).
  void AddGroupWithGroupIdEidCreatidGroupnameUpdatFlagAddid(const Text& groupId, const Text& eid, const Text& creatorId,
                                                            const Text& groupName, const Text& updateFlag,
                                                            const Text& addId);

 protected:
  TesselClient() = default;
  // Base construction with the flags of every cloud client, then the base
  // URL choice.
  void setUpTesselWithTargetAction(std::shared_ptr<void> target, PUXAction action);
  void performWithErrorCodeObjcet(int code, const PUXConnectResult& result) override;
  void send(const std::string& path, const platform::Value& body, double timeout = kDefaultTimeout);
};

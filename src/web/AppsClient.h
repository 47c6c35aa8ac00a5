#pragma once
// The public-account and application-centre client. The public-account
// actions go to the company IM server (the object keeps that base for every
// later call); the application-centre actions keep the cloud base. Every
// action is one JSON POST with "ua" added by the base; a missing value is
// sent as the empty text unless a key is said to be left out.
#include "lorvist_common/net/TesselClient.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class QZAppDataModel;

class AppsClient : public TesselClient {
 public:
  static constexpr const char* kPublicListPath = "/rxLite/convers/pubacct/publicAccountList.action";
  static constexpr const char* kPublicListWithIdsPath = "/rxLite/convers/pubacct/publicAccountsInfo.action";
  static constexpr const char* kAttentionPath = "/rxLite/convers/pubacct/subscribePublicAccount.action";
  static constexpr const char* kPublicAccountPath = "/rxLite/convers/pubacct/publicAccountInfo.action";
  static constexpr const char* kAppsPath = "/portal/appsJX.action";
  static constexpr const char* kHotAppsPath = "/portal/hotApps.action";
  static constexpr const char* kRecommendAppsPath = "/appRecommendJX2.action";
  static constexpr const char* kClassAppsPath = "/appsJX2.action";
  static constexpr const char* kClassPath = "/appsClassify.action";
  static constexpr const char* kAddAppPath = "/addAppToUser.action";
  static constexpr const char* kDeleteAppPath = "/delAppFromUser.action";
  static constexpr const char* kUserAppListPath = "/queryUserAppList.action";
  static constexpr const char* kCountQueryPath = "/portal/countQuery.action";
  static constexpr const char* kAppId = "102";

  static std::shared_ptr<AppsClient> initWithTargetAction(std::shared_ptr<void> target, PUXAction action);

  // {"openToken": the signed-in user's token, or ""}.
  static platform::Value wfHeader();

  // Public accounts.
  void getPublicList();
  void getPublicListWithPublicIds(const std::optional<platform::Value>& ids);
  // `flag`: an integer value (1 subscribe, 0 unsubscribe); none sends "0".
  void attentionWithdata(const Text& publicId, const std::optional<platform::Value>& flag);
  void getPublicAccount(const Text& publicId);

  // Application centre.
  void getApps();
  void getHotApps(const Text& type);
  void getRecommendApps();
  void getAllApps();
  void getclassApps(const Text& classId);
  void getclass();
  // Nothing is sent, and nobody called, for an absent or empty key.
  void searchAppsWithKey(const Text& key);
  void postOneApp(const std::shared_ptr<QZAppDataModel>& app);
  void postAllLocalApps(const std::optional<platform::Value>& appIds);
  void deleteOneApp(const std::shared_ptr<QZAppDataModel>& app);
  void deleteFromNSUserDefaultWithApps(const std::optional<platform::Value>& appIds);
  void queryAppList();
  void countQueryWithappflag(const Text& appId, const Text& appFlag);

  // The "appIds" of an application record, or none when the key is left out.
  static std::optional<std::string> postAppIdsOfApp(const QZAppDataModel& app);
  static std::optional<std::string> deleteAppIdsOfApp(const QZAppDataModel& app);

 private:
  AppsClient() = default;
  // The IM server as the base, kept for later calls on this object.
  void useImServer();
  void postPublic(const char* path, const std::optional<platform::Value>& body);
  // The seven keys of the application list.
  static platform::Value appsBody();
};

#pragma once
// What the benches over the module's screens share: the platform started
// in an app home of their own, the fake IM server with a data set, p01
// signed in to it with the IM store open, and send times one minute apart.
#include "lorvist/Utils/JXDataBaseDao.h"
#include "lorvist/Utils/JXSetting.h"
#include "lorvist_common/net/UserDataModel.h"
#include "lorvist_common/tool/PUXConfig.h"
#include "lorvist_common/tool/PUXSetting.h"
#include "platform/core/Platform.h"
#include "platform/core/UserDefaults.h"
#include "support/FakeImServer.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

// "2026-MM-DD hh:mm:00" of the `minute`-th minute.
inline std::string fakeImBenchTimeOf(int minute) {
  char time[32];
  std::snprintf(time, sizeof time, "2026-%02d-%02d %02d:%02d:00", 1 + minute / 1440 / 28 % 12, 1 + minute / 1440 % 28,
                minute / 60 % 24, minute % 60);
  return time;
}

// Starts the platform in a new folder (its path into `home`) and the fake
// IM server of `data` (into `im`), and signs p01 in; false when a step failed.
inline bool fakeImBenchSignIn(const std::string& name, const platform::Value& data, std::string& home,
                              std::unique_ptr<platform::testing::FakeImServer>& im) {
  home = (std::filesystem::temp_directory_path() / (name + "-XXXXXX")).string();
  if (!mkdtemp(home.data())) return false;
  platform::InitOptions options;
  options.appHome = home;
  platform::init(options);
  im = std::make_unique<platform::testing::FakeImServer>(data);
  if (!im->start()) return false;
  PUXSetting::sharedSetting()->setUrl(im->baseURL() + "/");
  auto user = UserDataModel::init();
  user->setUserId("p01");
  user->setToken(im->tokenOf("p01"));
  PUXConfig::sharedConfig()->setUser(user);
  JXDataBaseDao::sharedDatabaseDaoInstance()->setOpenIdEId("bench", "e1");
  JXSetting::sharedSetting()->setOpenIdEId("bench", "e1");
  platform::UserDefaults::standardUserDefaults()->setObjectForKey(platform::Value("FRISTINTOIBRENX"), "FRISTINTOIBRENX");
  return true;
}

#pragma once
// What the benches over the module's screens share: the platform started
// in an app home of their own, the fake IM server with a data set, p01
// signed in to it with the IM store open, and send times one minute apart.
#include "BenchFolder.h"
#include "lorvist/Utils/JXDataBaseDao.h"
#include "lorvist/Utils/JXSetting.h"
#include "lorvist_common/net/GroupDataModel.h"
#include "lorvist_common/net/GroupListDataModel.h"
#include "lorvist_common/net/PersonSimpleDataModel.h"
#include "lorvist_common/net/RecordDataModel.h"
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
  home = benchTemporaryFolder(name);
  if (home.empty()) return false;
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

// Signs p01 in (as above) to a server that knows the group `groupId`
// (项目组: p01, p02, p03) without new messages, and stores the group with
// `count` texts "第<i>条<text>" one every seven minutes (ids "bench-m<i>",
// clear of the ids the server gives), a third of them
// p01's own. Nothing when a step failed.
inline std::shared_ptr<GroupDataModel> fakeImBenchGroupChat(const std::string& name, const std::string& groupId,
                                                            int count, const std::string& text, std::string& home,
                                                            std::unique_ptr<platform::testing::FakeImServer>& im) {
  platform::Value data = platform::testing::FakeImServer::defaultDataSet();
  data["groups"] = platform::Value::array({{{"groupId", groupId}, {"groupName", "项目组"}, {"groupType", 2},
                                            {"status", 3}, {"participantIds", platform::Value::array({"p01", "p02", "p03"})},
                                            {"messages", platform::Value::array()}}});
  if (!fakeImBenchSignIn(name, data, home, im)) return nullptr;
  auto group = GroupDataModel::init();
  group->setGroupId(groupId);
  group->setGroupType(GroupDataModel::kMultiPerson);
  group->setGroupName("项目组");
  std::vector<std::shared_ptr<PersonSimpleDataModel>> people;
  for (const char* id : {"p02", "p03"}) {
    auto p = PersonSimpleDataModel::init();
    p->setPersonId(id);
    p->setPersonName(std::string("同事") + id);
    p->setStatus(3);
    people.push_back(p);
  }
  group->setParticipant(people);
  auto groups = GroupListDataModel::init();
  groups->list().push_back(group);
  JXDataBaseDao::Records messages;
  for (int i = 0; i < count; ++i) {
    auto r = RecordDataModel::init();
    r->setMsgId("bench-m" + std::to_string(i));
    r->setSendTime(fakeImBenchTimeOf(i * 7));
    r->setGroupId(groupId);
    r->setMsgType(2);
    r->setContent("第" + std::to_string(i) + "条" + text);
    r->setMsgLen(30);
    r->setFromUserId(i % 3 ? "p02" : "p01");
    r->setMsgDirection(i % 3 ? 0 : 1);
    messages.push_back(r);
  }
  auto dao = JXDataBaseDao::sharedDatabaseDaoInstance();
  if (!dao->insertUpdatePrivateGroupList(groups) || !dao->insertRecordsPublicId(messages, std::nullopt)) return nullptr;
  return group;
}

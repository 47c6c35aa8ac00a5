#pragma once
// A bench's module home against a started fake microblog server: under
// `folder`, the configuration file pointing at the server with the bench's
// consumer key and secret (and any `extraPlist` entries), the action paths,
// the platform started there, and person p01 of company 10109 signed in.
// Answers p01's token and secret.
#include "dazarur_common/Classes/Internal/Http/QZXAuthAuthorization.h"
#include "dazarur_common/Classes/Services/Model/QZDudizServicesContext.h"
#include "dazarur_common/Classes/Services/Model/QZDudizServicesImpl.h"
#include "dazarur_common/Classes/Services/Model/QZManagerContext.h"
#include "dazarur_common/Classes/Services/Model/QZUserManager.h"
#include "platform/core/Platform.h"
#include "support/FakeMicroblogServer.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

inline std::pair<std::string, std::string> signInToFakeMicroblog(platform::testing::FakeMicroblogServer& fake,
                                                                 const std::string& folder, const char* key,
                                                                 const char* secret,
                                                                 const std::string& extraPlist = "") {
  namespace fs = std::filesystem;
  const std::string resources = folder + "/resources";
  fs::create_directories(resources + "/Common.bundle/Conf");
  std::ofstream(resources + "/dazarur_conf.plist")
      << "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>dazarur.pref.serverBaseURL</key><string>"
      << fake.baseURL() << "</string><key>dazarur.deploy.oAuthConsumerKey</key><string>" << key
      << "</string><key>dazarur.deploy.oAuthConsumerSecret</key><string>" << secret << "</string>" << extraPlist
      << "</dict></plist>";
  fs::copy_file(std::string(BENCH_SOURCE_DIR) + "/app/resources/Common.bundle/Conf/action_paths.plist",
                resources + "/Common.bundle/Conf/action_paths.plist");
  platform::InitOptions options;
  options.appHome = folder + "/home";
  options.resourcesPath = resources;
  platform::init(options);
  auto token = fake.issueTokenFor("p01");
  auto context = QZDudizServicesContext::defaultContext();
  context->updateAuthorization(QZXAuthAuthorization::initWithAccessTokenSecret(token.first, token.second));
  context->getQZDudizServices()->setCurrentCommunityDomain(std::string("10109"));
  QZManagerContext::globalManagerContext().userManager().setCurrentUserId(std::string("p01"));
  return token;
}

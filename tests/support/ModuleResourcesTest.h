#pragma once
// The resources every suite of the signed-in module writes before it starts:
// the microblog client's configuration naming a fake and its keys, and files
// of the application's own resources copied into the test's.
#include "support/PlatformTest.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace platform::testing {

class ModuleResourcesTest : public PlatformTest {
 protected:
  // "dazarur_conf.plist" pointing the microblog client at `baseURL` with
  // these consumer keys, its stores at database version 3.
  void writeMicroblogConf(const std::string& baseURL, const std::string& consumerKey,
                          const std::string& consumerSecret) {
    writeResource("dazarur_conf.plist",
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
                  "<key>dazarur.pref.serverBaseURL</key><string>" + baseURL + "</string>"
                  "<key>dazarur.deploy.oAuthConsumerKey</key><string>" + consumerKey + "</string>"
                  "<key>dazarur.deploy.oAuthConsumerSecret</key><string>" + consumerSecret + "</string>"
                  "<key>dazarur.pref.baseDatabaseUserVersion</key><integer>3</integer>"
                  "</dict></plist>");
  }
  // The file at `relativePath` of app/resources, at the same place in the
  // test's resources.
  void copyAppResource(const std::string& relativePath) {
    writeResource(relativePath, projectFile("app/resources/" + relativePath));
  }
  // The contents of a file of the source tree.
  static std::string projectFile(const std::string& relativePath) {
    std::ifstream in(std::string(std::getenv("PROJECT_SOURCE_DIR")) + "/" + relativePath);
    std::stringstream contents;
    contents << in.rdbuf();
    return contents.str();
  }
};

}  // namespace platform::testing

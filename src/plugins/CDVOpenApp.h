#pragma once
// Opens another application by its URL scheme, handing it the user's
// credentials, or a URL in the system. No action answers the page; the
// sibling URL is never logged (it holds the password).
#include "platform/web/Plugin.h"

#include <string>

class CDVOpenApp : public platform::web::Plugin {
 public:
  using Command = std::shared_ptr<platform::web::InvokedCommand>;

  // The preference of the runtime's configuration naming the sibling
  // application's scheme, which also gets "&flag=quillo&model=<model>".
  static constexpr const char* kSiblingSchemeKey = "siblingApplicationScheme";

  CDVOpenApp();

  void openByName(const Command& command);
  void openBroswer(const Command& command);

  // "<scheme>://username=<user>&password=<password>" with each value
  // percent-encoded, and the two extras for the sibling scheme.
  static std::string siblingURL(const std::string& scheme, const std::string& user, const std::string& password,
                                const std::string& model, const std::string& siblingScheme);
  static std::string siblingScheme();
};

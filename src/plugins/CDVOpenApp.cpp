/*
 * Opens another application through a URL that carries a user name and password, and turns to a
 * second URL from the page when the first does not parse or cannot be opened. The page's arguments
 * are read by position. The scheme that earns the extra parameters is read from the runtime's
 * configuration on each call.
 */
#include "plugins/CDVOpenApp.h"

#include "platform/core/Text.h"
#include "platform/core/Url.h"
#include "platform/ui/Application.h"
#include "platform/web/HybridRuntime.h"
#include "plugins/PluginConventions.h"

using plugin_conventions::textArgument;

namespace {

// Everything but the unreserved characters is escaped, so a value cannot
// add parameters of its own.
std::string encoded(const std::string& value) {
  return platform::text::percentEncode(value, platform::text::kQueryValueAllowed);
}

bool parses(const std::string& text) { return platform::URL::URLWithString(text).has_value(); }

}  // namespace

CDVOpenApp::CDVOpenApp() {
  registerAction("openByName", &CDVOpenApp::openByName);
  registerAction("openBroswer", &CDVOpenApp::openBroswer);
}

// A missing or non-string preference gives an empty string, which siblingURL takes as "no
// sibling".
std::string CDVOpenApp::siblingScheme() {
  const platform::Value& prefs = platform::web::HybridRuntime::sharedInstance().configuration().preferences;
  const platform::Value* v = platform::find(prefs, kSiblingSchemeKey);
  return v && v->is_string() ? v->get<std::string>() : std::string();
}

std::string CDVOpenApp::siblingURL(const std::string& scheme, const std::string& user, const std::string& password,
                                   const std::string& model, const std::string& sibling) {
  // User "a&b" with password "x=1" gives "username=a%26b&password=x%3D1"; the scheme itself goes
  // in unescaped.
  std::string url = scheme + "://username=" + encoded(user) + "&password=" + encoded(password);
  // Without the empty test, an empty scheme would match an unset preference and get the extras.
  if (!sibling.empty() && scheme == sibling) url += "&flag=quillo&model=" + encoded(model);
  return url;
}

void CDVOpenApp::openByName(const Command& command) {
  std::string url = siblingURL(textArgument(*command, 1), textArgument(*command, 4), textArgument(*command, 5),
                               textArgument(*command, 6), siblingScheme());
  auto& app = platform::ui::Application::sharedApplication();
  if (parses(url) && app.canOpenURL(url)) {
    app.openURL(url);
    return;
  }
  std::string fallback = textArgument(*command, 3);
  if (parses(fallback)) app.openURL(fallback);
}

void CDVOpenApp::openBroswer(const Command& command) {
  std::string url = textArgument(*command, 0);
  if (parses(url)) platform::ui::Application::sharedApplication().openURL(url);
}

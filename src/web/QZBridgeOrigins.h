#pragma once
// Which pages may reach the module's own functions from the in-app web view
// (and where a share callback may be posted): an origin is the scheme, the
// host and the port of an address ("http://apps.example.cn:8080"), and a
// page's origin is allowed when it is one of
//  - the company's servers (the IM server and the cloud host),
//  - the configured list: the Info.plist text "QZWebBridgeAllowedOrigins",
//    addresses or origins separated by blanks or commas,
//  - the extra origins the caller passes (the page a public-account or a
//    light-application screen opened).
// Only http and https pages have an origin; anything else is never allowed.
#include <optional>
#include <string>
#include <vector>

class QZBridgeOrigins {
 public:
  static constexpr const char* kAllowedOriginsInfoKey = "QZWebBridgeAllowedOrigins";

  // "scheme://host:port", scheme and host in lower case, the port always
  // written (80 and 443 by default); nothing for anything but an http or
  // https address with a host.
  static std::optional<std::string> originOf(const std::string& address);
  // The configured list and the company's servers, as origins.
  static std::vector<std::string> configuredOrigins();
  static std::vector<std::string> companyOrigins();
  // The address's origin is in `origins` (each given as an address or an origin).
  static bool isOriginIn(const std::string& address, const std::vector<std::string>& origins);
  // The address's origin is a company server's, a configured one or one of `extra`.
  static bool isAllowed(const std::string& address, const std::vector<std::string>& extra = {});
};

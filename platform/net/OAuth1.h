#pragma once
// OAuth 1.0 request signing (HMAC-SHA1), by RFC 5849.
#include <string>
#include <utility>
#include <vector>

namespace platform::net {

class HttpRequest;

struct OAuth1 {
  using Params = std::vector<std::pair<std::string, std::string>>;

  // method & normalised URL (query dropped, scheme and host lower-case,
  // default port dropped) & the sorted, encoded parameters of the query,
  // the URL-encoded form body (decoded pairs) and the oauth_* values.
  static std::string signatureBaseString(const std::string& method, const std::string& url, const Params& formParams,
                                         const Params& oauthParams);
  // Base64 HMAC-SHA1 with "consumerSecret&tokenSecret".
  static std::string signature(const std::string& baseString, const std::string& consumerSecret,
                               const std::string& tokenSecret);
  // `OAuth k="v", …` with the signature; the token is left out when empty.
  static std::string authorizationHeader(const std::string& method, const std::string& url, const Params& formParams,
                                         const std::string& consumerKey, const std::string& consumerSecret,
                                         const std::string& token, const std::string& tokenSecret,
                                         const std::string& nonce, const std::string& timestamp);
  // Signs `request` with a fresh nonce and the current time. Form values count
  // unless the body is multipart.
  static void signRequest(HttpRequest& request, const std::string& consumerKey, const std::string& consumerSecret,
                          const std::string& token, const std::string& tokenSecret);
  // RFC 3986 percent-encoding (unreserved characters kept).
  static std::string encode(const std::string& s);
};

}  // namespace platform::net

/*
 * Builds the OAuth 1.0 Authorization header for an HttpRequest. signRequest takes the form values,
 * method and URL from the request and hands them to authorizationHeader, which gets the text to
 * sign from signatureBaseString and its HMAC from signature, then writes the oauth values and the
 * result into one header. Nothing is kept between calls. The URL, method and form values must be
 * final before signing, since a later change no longer matches the signature.
 */
#include "platform/net/OAuth1.h"

#include "platform/core/Crypto.h"
#include "platform/core/Date.h"
#include "platform/core/Text.h"
#include "platform/core/Url.h"
#include "platform/core/Uuid.h"
#include "platform/net/HttpRequest.h"

#include <algorithm>
#include <cctype>

namespace platform::net {
namespace {

std::string oAuth1Lower(std::string s) {
  // std::tolower is undefined for most negative values, so each byte goes through unsigned char
  // first.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Pairs of a query or form text, decoded ("+" is a blank).
OAuth1::Params decodePairs(std::string_view text) {
  OAuth1::Params out;
  size_t start = 0;
  // An empty text or one ending in "&" gives an empty last piece, which is skipped; "a=1&&b"
  // yields (a, 1) and (b, empty). The loop ends because start moves past text.size() once no "&"
  // is left.
  while (start <= text.size()) {
    size_t end = text.find('&', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view piece = text.substr(start, end - start);
    if (!piece.empty()) {
      size_t eq = piece.find('=');
      std::string_view k = piece.substr(0, eq);
      std::string_view v = eq == std::string_view::npos ? std::string_view() : piece.substr(eq + 1);
      // Where decoding fails, the raw text is used, so the pair still counts in the signature.
      out.emplace_back(text::percentDecode(k, true).value_or(std::string(k)),
                       text::percentDecode(v, true).value_or(std::string(v)));
    }
    start = end + 1;
  }
  return out;
}

}  // namespace

std::string OAuth1::encode(const std::string& s) { return text::percentEncode(s, text::kQueryValueAllowed); }

std::string OAuth1::signatureBaseString(const std::string& method, const std::string& url, const Params& formParams,
                                        const Params& oauthParams) {
  // A URL that does not parse is signed as given, and its query adds no parameters.
  std::string normalized = url;
  Params params;
  if (auto parsed = URL::URLWithString(url)) {
    std::string scheme = oAuth1Lower(parsed->scheme().value_or("http"));
    std::string host = oAuth1Lower(parsed->host().value_or(""));
    normalized = scheme + "://" + host;
    // https with 443 loses its port, while http with 443 keeps ":443".
    if (auto port = parsed->port(); port && !((scheme == "http" && *port == 80) || (scheme == "https" && *port == 443)))
      normalized += ":" + std::to_string(*port);
    normalized += parsed->percentEncodedPath().empty() ? "/" : parsed->percentEncodedPath();
    if (parsed->query()) params = decodePairs(*parsed->query());
  }
  params.insert(params.end(), formParams.begin(), formParams.end());
  params.insert(params.end(), oauthParams.begin(), oauthParams.end());
  std::vector<std::pair<std::string, std::string>> encoded;
  // Encoding comes before sorting because the order is defined on the encoded text; pairs with
  // equal names then sort by value, and duplicates stay.
  for (const auto& [k, v] : params) encoded.emplace_back(encode(k), encode(v));
  std::sort(encoded.begin(), encoded.end());
  std::string joined;
  for (const auto& [k, v] : encoded) {
    if (!joined.empty()) joined += '&';
    joined += k + "=" + v;
  }
  std::string upperMethod = method;
  for (char& c : upperMethod) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // The joined parameters are encoded a second time here, so a blank in a value is %20 after the
  // first pass and %2520 in the result.
  return upperMethod + "&" + encode(normalized) + "&" + encode(joined);
}

std::string OAuth1::signature(const std::string& baseString, const std::string& consumerSecret,
                              const std::string& tokenSecret) {
  // The "&" stays when the token secret is empty, so a consumer secret "abc" alone gives the key
  // "abc&".
  Data key = Data::fromString(encode(consumerSecret) + "&" + encode(tokenSecret));
  return crypto::hmacSha1(key, Data::fromString(baseString)).base64();
}

std::string OAuth1::authorizationHeader(const std::string& method, const std::string& url, const Params& formParams,
                                        const std::string& consumerKey, const std::string& consumerSecret,
                                        const std::string& token, const std::string& tokenSecret,
                                        const std::string& nonce, const std::string& timestamp) {
  Params oauth = {{"oauth_consumer_key", consumerKey},
                  {"oauth_nonce", nonce},
                  {"oauth_signature_method", "HMAC-SHA1"},
                  {"oauth_timestamp", timestamp}};
  if (!token.empty()) oauth.emplace_back("oauth_token", token);
  // The signature is computed before oauth_signature joins the list, as it cannot cover itself.
  std::string sig = signature(signatureBaseString(method, url, formParams, oauth), consumerSecret, tokenSecret);
  oauth.emplace_back("oauth_signature", sig);
  std::sort(oauth.begin(), oauth.end());
  std::string header = "OAuth ";
  for (size_t i = 0; i < oauth.size(); ++i) {
    if (i) header += ", ";
    header += oauth[i].first + "=\"" + encode(oauth[i].second) + "\"";
  }
  return header;
}

void OAuth1::signRequest(HttpRequest& request, const std::string& consumerKey, const std::string& consumerSecret,
                         const std::string& token, const std::string& tokenSecret) {
  Params form;
  if (request.postFormat() == PostFormat::URLEncoded && !request.hasFileFields()) form = request.postValues();
  std::string method = request.requestMethod();
  // A request still marked GET that carries post values or a body is signed as POST, because the
  // method is the first part of the signed text.
  if (method == "GET" && (!request.postValues().empty() || request.postBody())) method = "POST";
  auto timestamp = std::to_string(static_cast<long long>(Date::now().timeIntervalSince1970()));
  request.addRequestHeader("Authorization", authorizationHeader(method, request.url(), form, consumerKey, consumerSecret,
                                                                token, tokenSecret, random::alphanumeric(16), timestamp));
}

}  // namespace platform::net

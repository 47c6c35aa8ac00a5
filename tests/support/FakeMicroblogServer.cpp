/*
 * Answers signed microblog requests from one in-memory data set, so a client can sign in and read
 * timelines without a real service. A request enters through handle, which checks its OAuth
 * signature against the token table, strips the company's domain from the path, then asks the
 * added handlers, the built-in timelines and finally the answer filters. Signing in fills that
 * token table, so a token pair has to be issued, or seeded by the constructor, before a request
 * signed with it is accepted. One non-recursive mutex guards the data, tokens, handlers and
 * counters. handle holds it for the whole request, so the code it calls must not call a public
 * method that takes the lock.
 */
#include "support/FakeMicroblogServer.h"

#include "platform/core/Data.h"
#include "platform/core/Format.h"
#include "platform/net/OAuth1.h"
#include "support/FakeImServer.h"
#include "support/FakeOpenSystemServer.h"
#include "support/FakeMicroblogStatusRoutes.h"

#include <algorithm>
#include <cctype>

namespace platform::testing {
namespace {

// A value of another type reads as "", the same as a missing key, so a numeric id in the data set
// matches no person.
std::string fakeMicroblogServerText(const Value& obj, const char* key) {
  const Value* v = find(obj, key);
  return v && v->is_string() ? v->get<std::string>() : "";
}

// A '%' without two hex digits after it is kept as it stands, so "50%" and "%zz" pass through
// unchanged, while "a%2Fb" becomes "a/b". A '+' is not turned into a space.
std::string percentDecode(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '%' && i + 2 < s.size() && std::isxdigit(static_cast<unsigned char>(s[i + 1])) &&
        std::isxdigit(static_cast<unsigned char>(s[i + 2]))) {
      out += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

// `OAuth k="v", …` into its decoded pairs; nothing for another scheme.
std::optional<platform::net::OAuth1::Params> parseAuthorization(const std::string& header) {
  // Text after the last pair that holds no '=' is ignored, but a value without its opening or
  // closing quote rejects the whole header. Names are taken as written; only values are decoded.
  // For example, `OAuth oauth_token="a%2Fb", x="1"` gives ("oauth_token", "a/b") and ("x", "1").
  if (header.rfind("OAuth ", 0) != 0) return std::nullopt;
  platform::net::OAuth1::Params params;
  // 6 is the length of "OAuth " with its space.
  size_t i = 6;
  while (i < header.size()) {
    while (i < header.size() && (header[i] == ' ' || header[i] == ',')) ++i;
    size_t eq = header.find('=', i);
    if (eq == std::string::npos) break;
    std::string name = header.substr(i, eq - i);
    if (eq + 1 >= header.size() || header[eq + 1] != '"') return std::nullopt;
    size_t close = header.find('"', eq + 2);
    if (close == std::string::npos) return std::nullopt;
    params.emplace_back(name, percentDecode(header.substr(eq + 2, close - eq - 2)));
    i = close + 1;
  }
  return params;
}

// The first pair of that name wins, and a missing name gives the same "" as an empty value.
// verifySignature relies on this to treat a missing oauth_token as a consumer-only signature.
std::string valueOf(const platform::net::OAuth1::Params& params, const std::string& name) {
  for (const auto& [k, v] : params)
    if (k == name) return v;
  return "";
}

// The status goes out twice, as the HTTP status and as "code" in the body. Counting a refusal is
// left to the caller, which raises refused_ for 401 only.
FakeServer::Response fakeMicroblogServerRefusal(int status, const std::string& message) {
  return FakeServer::json({{"code", status}, {"message", message}}, status);
}

}  // namespace

FakeMicroblogServer::FakeMicroblogServer(std::string consumerKey, std::string consumerSecret)
    : FakeMicroblogServer(std::move(consumerKey), std::move(consumerSecret), FakeImServer::defaultDataSet()) {}

FakeMicroblogServer::FakeMicroblogServer(std::string consumerKey, std::string consumerSecret, const Value& dataSet)
    : consumerKey_(std::move(consumerKey)), consumerSecret_(std::move(consumerSecret)) {
  // This assignment replaces the whole of data_, so it has to come before the sections copied in
  // below, which would otherwise be lost. Each of those is taken from the caller's data set only
  // when it has the expected type.
  data_ = FakeImServer(dataSet).dataSet();  // the IM fake's normalised form
  // The data set's own statuses and comments, for the routes that read them.
  if (const Value* microblog = find(dataSet, "microblog"); microblog && microblog->is_object())
    data_["microblog"] = *microblog;
  // The switches a run's data set may set (every new direct message refused…).
  if (const Value* switches = find(dataSet, "testSwitches"); switches && switches->is_object())
    data_["testSwitches"] = *switches;
  // The picker's frequent contacts, when the data set names them.
  if (const Value* frequent = find(dataSet, "frequentContacts"); frequent && frequent->is_array())
    data_["frequentContacts"] = *frequent;
  // The files behind the statuses' attachments.
  if (const Value* files = find(dataSet, "attachmentFiles"); files && files->is_object())
    data_["attachmentFiles"] = *files;
  // The colleague address book's landlines, second mobiles, favourites and frequent colleagues.
  if (const Value* book = find(dataSet, "colleagueAddressBook"); book && book->is_object())
    data_["colleagueAddressBook"] = *book;
  // The direct-message threads of the data set, and where its new messages' ids start.
  if (const Value* threads = find(dataSet, "dmThreads"); threads && threads->is_array()) data_["dmThreads"] = *threads;
  if (const Value* next = find(dataSet, "dmNextMessage"); next && next->is_number_integer())
    data_["dmNextMessage"] = *next;
  // The network id the cloud sign-in hands out names the company too.
  if (const Value* cloud = find(dataSet, "cloud"); cloud && cloud->is_object() && find(*cloud, "wbNetworkId"))
    networkId_ = fakeMicroblogServerText(*cloud, "wbNetworkId");
  // The token pairs the open-system sign-in hands out sign requests too.
  const Value cloud = FakeOpenSystemServer::cloudDataOf(dataSet);
  // Seeding the table here lets verifySignature find these pairs in the same lookup as the ones
  // issued later.
  for (const Value& p : cloud["persons"])
    tokens_[p["oauthToken"].get<std::string>()] = {p["oauthTokenSecret"].get<std::string>(), fakeMicroblogServerText(p, "id")};
  // Taken after the seeding and before anything is issued, so issuedTokenCount starts at 0.
  standingTokens_ = tokens_.size();
  install();
}

// Only later password sign-ins are affected; tokens already issued stay valid.
void FakeMicroblogServer::setDefaultPassword(const std::string& password) {
  std::lock_guard lock(mutex_);
  defaultPassword_ = password;
}

void FakeMicroblogServer::setDefaultPageSize(int count) {
  std::lock_guard lock(mutex_);
  defaultPageSize_ = count;
}

size_t FakeMicroblogServer::issuedTokenCount() const {
  std::lock_guard lock(mutex_);
  // Entries are not removed from tokens_, so the difference cannot fall below zero. With 3 seeded
  // pairs and 2 issued ones it is 5 - 3 = 2.
  return tokens_.size() - standingTokens_;
}

size_t FakeMicroblogServer::refusedCount() const {
  std::lock_guard lock(mutex_);
  return refused_;
}

// Takes no lock, because its callers already hold mutex_ and locking again would deadlock. The
// pointer leads into data_, so it is good only while the lock is held and the persons are left
// unchanged.
const Value* FakeMicroblogServer::personById(const std::string& id) const {
  for (const Value& p : data_["persons"])
    if (fakeMicroblogServerText(p, "id") == id) return &p;
  return nullptr;
}

std::string FakeMicroblogServer::userNameOf(const std::string& personId) const {
  std::lock_guard lock(mutex_);
  const Value* p = personById(personId);
  return p ? fakeMicroblogServerText(*p, "userName") : "";
}

// The person is not looked up, so a pair can be issued for an id the data set does not hold; its
// requests then pass the signature check and may get 404 for the person. With person "42" and
// nextToken_ at 3 the pair is "mb-token-42-3" and "mb-secret-23757" (3 * 7919).
std::pair<std::string, std::string> FakeMicroblogServer::issueTokenFor(const std::string& personId) {
  std::lock_guard lock(mutex_);
  std::string key = platform::format("mb-token-%@-%lld", {personId, nextToken_});
  std::string secret = platform::format("mb-secret-%lld", {nextToken_ * 7919});
  ++nextToken_;
  tokens_[key] = {secret, personId};
  return {key, secret};
}

void FakeMicroblogServer::install() {
  // The handler keeps a plain pointer to this object, which therefore has to outlive the requests
  // being answered.
  server_.setFallback([this](const Request& r) { return handle(r); });
}

// Recomputes the signature from the request and compares it with the one sent. It reads tokens_
// without locking, so the caller must hold mutex_.
std::optional<std::string> FakeMicroblogServer::verifySignature(const Request& r) const {
  auto params = parseAuthorization(r.header("Authorization"));
  if (!params) return std::nullopt;
  if (valueOf(*params, "oauth_consumer_key") != consumerKey_) return std::nullopt;
  if (valueOf(*params, "oauth_signature_method") != "HMAC-SHA1") return std::nullopt;
  const std::string token = valueOf(*params, "oauth_token");
  std::string tokenSecret, personId;
  // With no token named, the secret and the person both stay empty, which is how a client signs
  // its sign-in request before it has a token. A token that is named but unknown fails at once.
  if (!token.empty()) {
    auto it = tokens_.find(token);
    if (it == tokens_.end()) return std::nullopt;
    tokenSecret = it->second.secret;
    personId = it->second.personId;
  }
  const std::string signature = valueOf(*params, "oauth_signature");
  platform::net::OAuth1::Params oauth;
  // The signature cannot be part of the text it signs, so it is left out of the base string.
  for (const auto& p : *params)
    if (p.first != "oauth_signature") oauth.push_back(p);
  platform::net::OAuth1::Params form;
  // OAuth 1.0 signs body fields only when the body is form-encoded. Adding the fields of a
  // multipart upload here would make a correctly signed upload fail.
  if (r.header("Content-Type").rfind("application/x-www-form-urlencoded", 0) == 0) form = r.form;
  // The address is rebuilt from the Host header, so the client must sign the same host and port
  // that it sends there.
  const std::string url = "http://" + r.header("Host") + r.target;
  const std::string base = platform::net::OAuth1::signatureBaseString(r.method, url, form, oauth);
  if (platform::net::OAuth1::signature(base, consumerSecret_, tokenSecret) != signature) return std::nullopt;
  return personId;
}

FakeServer::Response FakeMicroblogServer::handle(const Request& r) {
  std::lock_guard lock(mutex_);
  // Comes before the base path and signature checks, because uploaded files lie outside kBasePath
  // and are fetched unsigned.
  if (r.method == "GET" && r.path.rfind(kFileServerPath, 0) == 0) return uploadedFile(r);
  const std::string base = kBasePath;
  if (r.path.rfind(base + "/", 0) != 0) return fakeMicroblogServerRefusal(404, "no such action");
  std::string action = r.path.substr(base.size() + 1);
  // Checked before the action is looked at, so a badly signed request for an unknown action gets
  // 401, not 404.
  auto signedFor = verifySignature(r);
  if (!signedFor) {
    ++refused_;
    return fakeMicroblogServerRefusal(401, "Authentication credentials were missing or incorrect.");
  }
  // Has to come before the check for a signed person below, since a sign-in is signed with the
  // consumer pair alone. It also comes before the domain is stripped, so the sign-in path carries
  // no domain.
  if (action == "oauth/access_token" && r.method == "POST") return accessToken(r);
  // Community actions carry the company's domain first: its number, or the
  // network id the cloud sign-in hands out for it.
  for (const std::string& id : {fakeMicroblogServerText(data_["company"], "eid"), networkId_}) {
    // An empty id would give just "/", which the size test skips. With id "1001",
    // "1001/statuses/show/7.json" becomes "statuses/show/7.json". At most one domain is removed,
    // and a path without one goes on unchanged.
    const std::string domain = id + "/";
    if (domain.size() > 1 && action.rfind(domain, 0) == 0) {
      action = action.substr(domain.size());
      break;
    }
  }
  // An empty person means that only the consumer signed, which is enough for signing in but not
  // for the actions below.
  if (signedFor->empty()) {
    ++refused_;
    return fakeMicroblogServerRefusal(401, "Authentication credentials were missing or incorrect.");
  }
  // Returned directly, so neither the added handlers nor the answer filters see this action.
  if (r.method == "GET" && action == "account/verify_credentials.json") return verifyCredentials(*signedFor);
  // Holds references to this call's locals and to data_, so a handler or filter must not keep it
  // after returning.
  const Action a{r, action, *signedFor, data_};
  std::optional<Response> answer;
  // Added handlers first, so that a test may answer a timeline itself.
  for (const auto& h : actionHandlers_)
    if ((answer = h(a))) break;
  // Reached only when each added handler has returned nothing. Methods other than GET fall through
  // to the 404.
  if (!answer && r.method == "GET" && action == "statuses/user_timeline.json") answer = userTimeline(r, *signedFor, false);
  if (!answer && r.method == "GET" && action == "statuses/user_timeline/cursor.json") answer = userTimeline(r, *signedFor, true);
  if (!answer) return fakeMicroblogServerRefusal(404, "no such action");
  // Refusals that a handler returned as its answer pass through the filters too; the "no such
  // action" 404 above does not.
  for (const auto& f : answerFilters_) f(a, *answer);
  return *answer;
}

void FakeMicroblogServer::addActionHandler(ActionHandler handler) {
  std::lock_guard lock(mutex_);
  actionHandlers_.push_back(std::move(handler));
}

void FakeMicroblogServer::prependActionHandler(ActionHandler handler) {
  std::lock_guard lock(mutex_);
  // Each prepended handler goes before the earlier prepended ones: adding A and B, then prepending
  // C and D, gives the order D, C, A, B.
  actionHandlers_.insert(actionHandlers_.begin(), std::move(handler));
}

void FakeMicroblogServer::addAnswerFilter(AnswerFilter filter) {
  std::lock_guard lock(mutex_);
  answerFilters_.push_back(std::move(filter));
}

Value FakeMicroblogServer::dataSet() const {
  std::lock_guard lock(mutex_);
  return data_;
}

void FakeMicroblogServer::changeDataSet(const std::function<void(Value&)>& change) {
  std::lock_guard lock(mutex_);
  // An empty function is ignored. The change runs with mutex_ held, so it must work on the value
  // it is given and not call dataSet or another locking method.
  if (change) change(data_);
}

// A second file under the same id replaces the first. The content is kept as base64 because a JSON
// string cannot hold arbitrary bytes, while "size" counts the raw ones: "abc" is stored with size
// 3 and content "YWJj".
void FakeMicroblogServer::keepUploadedFile(Value& data, const std::string& id, const FakeServer::FilePart& file,
                                           const std::string& personId) {
  // Indexing a missing key creates a null, which is not an object, so this covers both a first
  // upload and a value of the wrong type.
  if (!data["uploads"].is_object()) data["uploads"] = Value::object();
  data["uploads"][id] = {{"fileName", file.fileName},
                         {"contentType", file.contentType},
                         {"size", file.content.size()},
                         {"personId", personId},
                         {"content", platform::Data::fromString(file.content).base64()}};
}

std::string FakeMicroblogServer::fileServerBaseOf(const Request& r) {
  // Using the request's own Host gives a link under the address by which this client reached the
  // server. It ends in a slash, ready for the file's id.
  return "http://" + r.header("Host") + kFileServerPath;
}

// The query is not read, so "?thumbnail" and "?big" get the same bytes as the plain address. An
// unknown id and content that does not decode both give 404, and a missing or empty content type
// falls back to "application/octet-stream".
FakeServer::Response FakeMicroblogServer::uploadedFile(const Request& r) {
  const std::string id = r.path.substr(std::string(kFileServerPath).size());
  const Value* uploads = find(data_, "uploads");
  const Value* file = uploads ? find(*uploads, id) : nullptr;
  const Value* content = file ? find(*file, "content") : nullptr;
  if (!content || !content->is_string()) return FakeServer::statusOnly(404);
  auto bytes = platform::Data::fromBase64(content->get<std::string>());
  if (!bytes) return FakeServer::statusOnly(404);
  const Value* type = find(*file, "contentType");
  return FakeServer::text(std::string(bytes->view()), 200,
                          type && type->is_string() && !type->get<std::string>().empty() ? type->get<std::string>()
                                                                                          : "application/octet-stream");
}

// Two ways to sign in: exchanging a login token, tested first so that it needs no x_auth_mode, or
// a user name and password. A field missing from the form reads as "".
FakeServer::Response FakeMicroblogServer::accessToken(const Request& r) {
  auto form = [&](const char* name) { return r.formValue(name).value_or(""); };
  if (form("ex_auth_mode") == "exchange_auth") return exchangeLoginToken(form("ex_auth_logintoken"));
  if (form("x_auth_mode") != "client_auth") return fakeMicroblogServerRefusal(400, "unsupported x_auth_mode");
  std::string name = form("x_auth_username");
  // User names match whatever their case, so "USER1" finds "user1". The unsigned char parameter
  // matters because tolower is undefined for negative values, which the bytes of non-ASCII names
  // can be.
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
  for (const Value& p : data_["persons"]) {
    std::string userName = fakeMicroblogServerText(p, "userName");
    std::transform(userName.begin(), userName.end(), userName.begin(), [](unsigned char c) { return std::tolower(c); });
    // Persons without a user name are passed over, so an empty name in the form signs nobody in.
    if (userName.empty() || userName != name) continue;
    // A wrong password ends the search and leads to the same 401 as an unknown name.
    if (form("x_auth_password") != defaultPassword_) break;
    // Built here instead of through issueTokenFor, which would lock mutex_ again while handle
    // holds it.
    std::string key = platform::format("mb-token-%@-%lld", {fakeMicroblogServerText(p, "id"), nextToken_});
    std::string secret = platform::format("mb-secret-%lld", {nextToken_ * 7919});
    ++nextToken_;
    tokens_[key] = {secret, fakeMicroblogServerText(p, "id")};
    return FakeServer::text("oauth_token=" + key + "&oauth_token_secret=" + secret, 200,
                            "application/x-www-form-urlencoded");
  }
  ++refused_;
  return fakeMicroblogServerRefusal(401, "用户名或密码错误");
}

std::string FakeMicroblogServer::issueLoginTokenFor(const std::string& personId) {
  std::lock_guard lock(mutex_);
  // Shares its counter with the token pairs. If this gives "sso-42-1", exchanging it next gives
  // "mb-token-42-2" with "mb-secret-15838" (2 * 7919).
  std::string token = platform::format("sso-%@-%lld", {personId, nextToken_++});
  loginTokens_[token] = personId;
  return token;
}

FakeServer::Response FakeMicroblogServer::exchangeLoginToken(const std::string& loginToken) {
  auto it = loginTokens_.find(loginToken);
  if (loginToken.empty() || it == loginTokens_.end()) {
    ++refused_;
    return fakeMicroblogServerRefusal(401, "invalid login token");
  }
  // A login token is good for one exchange.
  const std::string personId = it->second;
  // The person was copied out first because erasing invalidates the iterator. A second exchange of
  // the same token ends in the 401 above.
  loginTokens_.erase(it);
  std::string key = platform::format("mb-token-%@-%lld", {personId, nextToken_});
  std::string secret = platform::format("mb-secret-%lld", {nextToken_ * 7919});
  ++nextToken_;
  tokens_[key] = {secret, personId};
  return FakeServer::text("oauth_token=" + key + "&oauth_token_secret=" + secret, 200,
                          "application/x-www-form-urlencoded");
}

// The result depends only on the arguments, so asking for a page again gives the same statuses.
// The index counts from 0 in the id but from 1 in the text: index 0 of person "42" is "42-s0",
// numbered 1 in its text.
Value FakeMicroblogServer::statusOf(const Value& person, int index, const std::string& companyName) {
  static const char* const kDays[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
  const std::string id = fakeMicroblogServerText(person, "id");
  // Higher indexes are older: index 0 is at 10:59 and index 1 at 10:58. The minutes repeat after
  // 60, so index 60 is at 10:59 again.
  const int minute = 59 - index % 60;
  Value user = {{"id", id},
                {"name", fakeMicroblogServerText(person, "name")},
                {"screen_name", fakeMicroblogServerText(person, "name")},
                {"department", fakeMicroblogServerText(person, "department")},
                {"job_title", fakeMicroblogServerText(person, "jobTitle")},
                {"companyName", companyName},
                {"profile_image_url", ""}};
  return {{"id", platform::format("%@-s%d", {id, index})},
          {"text", platform::format("%@的第%d条动态", {fakeMicroblogServerText(person, "name"), index + 1})},
          {"source", "dazarur"},
          {"created_at", platform::format("%@ Dec 16 10:%02d:00 +0800 2026", {std::string(kDays[2]), minute})},
          {"favorited", false},
          {"truncated", false},
          {"reply_count", index % 3},
          {"like_count", index % 5},
          {"user", user}};
}

// Pages through one joined list, the posted statuses followed by the data set's or the made-up
// ones, with the cursor as an offset into it. The cursor is honoured in both forms; byCursor only
// decides whether the answer is a bare array or an object with "next_cursor".
FakeServer::Response FakeMicroblogServer::userTimeline(const Request& r, const std::string& signedFor, bool byCursor) {
  std::string personId = signedFor;
  if (auto it = r.query.find("user_id"); it != r.query.end() && !it->second.empty()) personId = it->second;
  const Value* person = personById(personId);
  if (!person) return fakeMicroblogServerRefusal(404, "The user does not exist.");
  int count = defaultPageSize_;
  // Text that is not a number reads as 0 and becomes 1, and 500 becomes 200. The default page size
  // is used as it was set, without these bounds.
  if (auto it = r.query.find("count"); it != r.query.end()) count = std::clamp(std::atoi(it->second.c_str()), 1, 200);
  int start = 0;
  if (auto it = r.query.find("cursor"); it != r.query.end()) start = std::max(0, std::atoi(it->second.c_str()));
  const std::string companyName = fakeMicroblogServerText(data_["company"], "name");
  Value statuses = Value::array();
  // What the person posted here comes first (newest first), then the data
  // set's statuses or the made-up ones.
  const Value posted = FakeMicroblogStatusRoutes::postedStatusesOf(data_, personId);
  const int first = static_cast<int>(posted.size());
  for (int i = start; i < start + count && i < first; ++i) statuses.push_back(posted[i]);
  // Turns the joined offset into one for the second list. With 3 posted, start 2 and count 5, one
  // posted status is taken, so from is 0 and wanted is 4.
  const int from = std::max(0, start - first), wanted = count - static_cast<int>(statuses.size());
  // The cursor of the next page; 0 once the last page has been given.
  int next = start + count;
  if (auto own = statusesOfDataSet(personId)) {
    for (int i = from; i < from + wanted && i < static_cast<int>(own->size()); ++i) statuses.push_back((*own)[i]);
    // Continuing that example, next is 7: with 4 statuses in the data set the list ends at 3 + 4 =
    // 7 and next becomes 0, while with 5 it stays 7 and the next page holds the last one.
    if (next >= first + static_cast<int>(own->size())) next = 0;
  } else {
    // Made-up statuses have no end, so the page is always filled and next stays non-zero.
    for (int i = from; i < from + wanted; ++i) statuses.push_back(statusOf(*person, i, companyName));
  }
  if (!byCursor) return FakeServer::json(statuses);
  return FakeServer::json({{"statuses", statuses}, {"next_cursor", next}});
}

// Nothing and an empty array mean different things to userTimeline. Without a "statuses" array it
// makes statuses up; with one that holds none by this person, no made-up ones are added.
std::optional<Value> FakeMicroblogServer::statusesOfDataSet(const std::string& personId) const {
  const Value* list = find(data_, "microblog");
  list = list ? find(*list, "statuses") : nullptr;
  if (!list || !list->is_array()) return std::nullopt;
  // In the data set's order, newest first; statuses posted meanwhile included.
  Value own = Value::array();
  const std::string companyName = fakeMicroblogServerText(data_["company"], "name");
  for (const Value& s : *list)
    if (s.is_object() && fakeMicroblogServerText(s, "userId") == personId) own.push_back(dataSetStatus(s, companyName));
  return own;
}

// Unlike the user that statusOf builds, this one carries the person's photo address and open id.
Value FakeMicroblogServer::userOf(const Value& person, const std::string& companyName) {
  return {{"id", fakeMicroblogServerText(person, "id")},
          {"name", fakeMicroblogServerText(person, "name")},
          {"screen_name", fakeMicroblogServerText(person, "name")},
          {"department", fakeMicroblogServerText(person, "department")},
          {"job_title", fakeMicroblogServerText(person, "jobTitle")},
          {"companyName", companyName},
          {"profile_image_url", fakeMicroblogServerText(person, "photoUrl")},
          {"jxId", openIdOf(person)}};
}

Value FakeMicroblogServer::postingPersons(const Value& data) {
  Value out = Value::array();
  if (const Value* persons = find(data, "persons"); persons && persons->is_array())
    for (const Value& p : *persons) {
      const Value* status = p.is_object() ? find(p, "status") : nullptr;
      // The mask is the value 2, so a status of 2 or 3 is kept and 0 or 1 is dropped. A missing or
      // non-integer status counts as using the service.
      if (!status || !status->is_number_integer() || (status->get<int>() & 2)) out.push_back(p);
    }
  return out;
}

std::string FakeMicroblogServer::openIdOf(const Value& person) {
  const std::string given = fakeMicroblogServerText(person, "openId");
  // A person "42" without an open id gets "open-42", the same on each call.
  return given.empty() ? "open-" + fakeMicroblogServerText(person, "id") : given;
}

Value FakeMicroblogServer::dataSetStatus(const Value& s, const std::string& companyName) const {
  // Works on a copy, so the data set keeps its "userId" and "comments" for later requests. The two
  // flags are filled in only when absent, so values given by the data set stand.
  Value status = s;
  status.erase("userId");
  status.erase("comments");
  if (!find(status, "favorited")) status["favorited"] = false;
  if (!find(status, "truncated")) status["truncated"] = false;
  if (auto quoted = status.find("retweeted_status"); quoted != status.end() && quoted->is_object() && !quoted->contains("favorited"))
    (*quoted)["favorited"] = false;
  const Value* person = personById(fakeMicroblogServerText(s, "userId"));
  // The id is read from s because it has already been erased from the copy. An unknown author
  // gives an empty object, so "user" is an object either way.
  status["user"] = person ? userOf(*person, companyName) : Value::object();
  return status;
}

// A valid signature does not prove that the person exists, since tokens are issued unchecked and
// the data set can change, hence the 404. The "domain" given here is the company number that
// handle accepts as the first part of an action's path.
FakeServer::Response FakeMicroblogServer::verifyCredentials(const std::string& personId) {
  const Value* person = personById(personId);
  if (!person) return fakeMicroblogServerRefusal(404, "The user does not exist.");
  return FakeServer::json({{"id", fakeMicroblogServerText(*person, "id")},
                           {"name", fakeMicroblogServerText(*person, "name")},
                           {"screen_name", fakeMicroblogServerText(*person, "name")},
                           {"department", fakeMicroblogServerText(*person, "department")},
                           {"job_title", fakeMicroblogServerText(*person, "jobTitle")},
                           {"companyName", fakeMicroblogServerText(data_["company"], "name")},
                           {"domain", fakeMicroblogServerText(data_["company"], "eid")}});
}

}  // namespace platform::testing

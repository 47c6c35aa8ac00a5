/*
 * Checks what a request wrapper really sends by reading back what a loopback server received:
 * target, verb, body, headers and signature. `run` puts a wrapper on a queue, type 1 for the POSTs
 * and type 2 for the rest, and returns once the completion has come, so the server's latest
 * request is the one just sent. Other tests stay off the network and cover fingerprints, temporary
 * paths, methods, parameters and path encoding.
 */
#include "MbNetFixture.h"

#include "dazarur_common/Classes/Internal/Http/QZAuthToken.h"
#include "dazarur_common/Classes/Internal/Http/QZBasicAuthorization.h"
#include "dazarur_common/Classes/Internal/Http/QZNullAuthorization.h"
#include "dazarur_common/Classes/Internal/Http/QZRequestDispatcher.h"
#include "dazarur_common/Classes/Internal/Http/QZRequestMethod.h"
#include "dazarur_common/Classes/Internal/Http/QZRequestReceiveQueue.h"
#include "dazarur_common/Classes/Internal/Http/QZXAuthAuthorization.h"
#include "dazarur_common/Classes/Services/Model/QZDudizServicesContext.h"
#include "dazarur_common/Classes/Services/Model/QZDudizServicesImpl.h"
#include "dazarur_common/Classes/Services/Model/QZServiceActionHander.h"
#include "platform/net/HttpRequest.h"

namespace mbnet {
namespace {

using Params = QZRequestParameterList;

// Sets neither extra headers nor a delegate, so tests that need caller headers call the longer
// constructor themselves.
std::shared_ptr<QZRequestWrapper> requestWrapperTestWrapper(const std::string& url, const std::shared_ptr<QZRequestMethod>& method,
                                          const Params& params = {}) {
  return QZRequestWrapper::initWithURLMethodParametersRequestHeaders(url, method, params, {});
}

class RequestWrapperTest : public MbNetTest {
 protected:
  // Runs a wrapper on its queue and waits for its completion.
  std::shared_ptr<QZResponseWrapper> run(const std::shared_ptr<QZRequestWrapper>& w, unsigned type) {
    // Stays null until the completion block stores the response, which is what the wait below
    // looks for.
    std::shared_ptr<QZResponseWrapper> out;
    w->setDidCompleteBlock([&out](const auto&, const std::shared_ptr<QZResponseWrapper>& r, bool) { out = r; });
    QZRequestDispatcher::globalRequestDispatcher()->dispatchType(w, type);
    EXPECT_TRUE(runUntil([&] { return out != nullptr; }));
    // By the time a completion has been heard, the receive queue must have taken the request off
    // its running list.
    EXPECT_TRUE(QZRequestDispatcher::globalRequestDispatcher()->receiveQueue()->runningRequests().empty());
    return out;
  }
};

TEST_F(RequestWrapperTest, QueryStringsAreEncodedAndVerbsKept) {
  // One path answers four verbs, so the recorded method shows whether the wrapper kept its verb.
  for (const char* verb : {"GET", "DELETE", "PUT", "HEAD"})
    plain_.on(verb, "/q", [](const FakeServer::Request&) { return FakeServer::text("ok"); });
  struct Case {
    std::shared_ptr<QZRequestMethod> method;
    std::string url;
    std::string target;
  };
  // The second value holds a space, a slash and an ampersand, which become %20, %2F and %26. A
  // bare ampersand would start a new parameter.
  const Params ab = {QZRequestParameter::initWithNameValue("a", "1"), QZRequestParameter::initWithNameValue("b", "x y/&")};
  // Parameters go into the URL for each of these verbs, PUT included. If the URL already has a
  // query, as in "/q?z=0", they follow after "&".
  const Case cases[] = {
      {QZRequestMethod::GET(), "/q", "/q?a=1&b=x%20y%2F%26"},
      {QZRequestMethod::GET(), "/q?z=0", "/q?z=0&a=1&b=x%20y%2F%26"},
      {QZRequestMethod::DELETE(), "/q", "/q?a=1&b=x%20y%2F%26"},
      {QZRequestMethod::PUT(), "/q", "/q?a=1&b=x%20y%2F%26"},
      {QZRequestMethod::HEAD(), "/q", "/q?a=1&b=x%20y%2F%26"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method->name() + " " + c.url);
    auto w = requestWrapperTestWrapper(plain_.baseURL() + c.url, c.method, ab);
    // These verbs time out after 20 seconds, while a POST gets 30.
    EXPECT_EQ(w->getHttpRequest()->timeOutSeconds(), 20.0);
    run(w, 2);
    auto sent = plain_.requests().back();
    EXPECT_EQ(sent.method, c.method->name());
    EXPECT_EQ(sent.target, c.target);
  }
  // Without parameters the URL stays as given, with no trailing question mark.
  auto bare = requestWrapperTestWrapper(plain_.baseURL() + "/q", QZRequestMethod::GET());
  EXPECT_EQ(bare->getHttpRequest()->url(), plain_.baseURL() + "/q");
  EXPECT_EQ(bare->postDataContentLength(), 0);
}

TEST_F(RequestWrapperTest, ParameterNamesAreEncodedAsValuesAre) {
  plain_.on("GET", "/q", [](const FakeServer::Request&) { return FakeServer::text("ok"); });
  struct Case {
    std::string name;
    std::string target;
  };
  // Unencoded, "k=y&z" would be read as two parameters. The last name is one character of three
  // UTF-8 bytes, E5 90 8D, and each byte is escaped.
  const Case cases[] = {
      {"k=y&z", "/q?k%3Dy%26z=v"},
      {"a b", "/q?a%20b=v"},
      {"名", "/q?%E5%90%8D=v"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    run(requestWrapperTestWrapper(plain_.baseURL() + "/q", QZRequestMethod::GET(), {QZRequestParameter::initWithNameValue(c.name, "v")}), 2);
    auto sent = plain_.requests().back();
    EXPECT_EQ(sent.target, c.target);
    // The server has to decode exactly one parameter and get the original name back.
    ASSERT_EQ(sent.query.size(), 1u);
    EXPECT_EQ(sent.query.begin()->first, c.name);
  }
}

TEST_F(RequestWrapperTest, PostsAreFormsOrMultipart) {
  plain_.on("POST", "/p", [](const FakeServer::Request&) { return FakeServer::text("ok"); });
  const std::string file = appHome() + "/photo.jpg";
  ASSERT_TRUE(platform::Data::fromString("jpegbytes").writeToFileAtomically(file));

  // A POST with no parameters still counts as a form and sends an empty body.
  auto empty = requestWrapperTestWrapper(plain_.baseURL() + "/p", QZRequestMethod::POST());
  EXPECT_TRUE(empty->postRequestFormDataFormat());
  EXPECT_EQ(empty->getHttpRequest()->timeOutSeconds(), 30.0);
  run(empty, 1);
  EXPECT_EQ(plain_.lastRequest("/p")->body, "");

  // The value mixes non-ASCII text with a space, an ampersand and an equals sign. It comes back
  // whole only if it was encoded before the form was joined.
  auto form = requestWrapperTestWrapper(plain_.baseURL() + "/p", QZRequestMethod::POST(),
                      {QZRequestParameter::initWithNameValue("text", "你好 & =")});
  run(form, 1);
  EXPECT_EQ(plain_.lastRequest("/p")->formValue("text"), "你好 & =");
  // Only the start of the header is compared, so a charset may follow.
  EXPECT_EQ(plain_.lastRequest("/p")->header("Content-Type").rfind("application/x-www-form-urlencoded", 0), 0u);

  Params five;
  for (int i = 0; i < 4; ++i) five.push_back(QZRequestParameter::initWithNameValue("v" + std::to_string(i), "x"));
  // A single file is enough to turn the whole request into multipart, with the text values as
  // parts next to it.
  five.push_back(QZRequestParameter::initWithNameFilePath("pic", file));
  auto multipart = requestWrapperTestWrapper(plain_.baseURL() + "/p", QZRequestMethod::POST(), five);
  EXPECT_FALSE(multipart->postRequestFormDataFormat());
  // Only values count: four texts of one byte and the nine bytes of "jpegbytes" make 13. Names and
  // multipart framing are left out.
  EXPECT_EQ(multipart->postDataContentLength(), 4 + 9);
  run(multipart, 1);
  auto sent = plain_.lastRequest("/p");
  EXPECT_EQ(sent->header("Content-Type").rfind("multipart/form-data", 0), 0u);
  EXPECT_EQ(sent->formValue("v3"), "x");
  // Name and type come from the path. The content is no real JPEG, so the type cannot have been
  // found by looking at the bytes.
  EXPECT_EQ(sent->files["pic"].fileName, "photo.jpg");
  EXPECT_EQ(sent->files["pic"].contentType, "image/jpeg");

  // Data given from memory has no path to take a name or type from, so both fall back to general
  // ones.
  auto data = requestWrapperTestWrapper(plain_.baseURL() + "/p", QZRequestMethod::POST(),
                      {QZRequestParameter::initWithNameFileData("blob", platform::Data::fromString("raw"))});
  run(data, 1);
  EXPECT_EQ(plain_.lastRequest("/p")->files["blob"].fileName, "file");
  EXPECT_EQ(plain_.lastRequest("/p")->files["blob"].contentType, "application/octet-stream");
}

TEST_F(RequestWrapperTest, AParameterWithoutANameIsLeftOut) {
  plain_.on("GET", "/n", [](const FakeServer::Request&) { return FakeServer::text("ok"); });
  plain_.on("POST", "/n", [](const FakeServer::Request&) { return FakeServer::text("ok"); });
  // Only the nameless parameter is left out; the request still goes out with "k". GET and POST
  // each log a message of their own.
  const Params params = {QZRequestParameter::initWithNameValue("", "lost"), QZRequestParameter::initWithNameValue("k", "v")};
  run(requestWrapperTestWrapper(plain_.baseURL() + "/n", QZRequestMethod::GET(), params), 2);
  EXPECT_EQ(plain_.lastRequest("/n")->target, "/n?k=v");
  EXPECT_TRUE(logs().contains("The parameter name for GET request can not be nil."));
  run(requestWrapperTestWrapper(plain_.baseURL() + "/n", QZRequestMethod::POST(), params), 1);
  EXPECT_EQ(plain_.lastRequest("/n")->form.size(), 1u);
  EXPECT_TRUE(logs().contains("The parameter name for POST request can not be nil."));
}

TEST_F(RequestWrapperTest, TheFixedUserAgentReplacesACallersOne) {
  plain_.on("GET", "/ua", [](const FakeServer::Request&) { return FakeServer::text("ok"); });
  // The caller's "X-Extra" gets through, but its "User-Agent" gives way to the wrapper's own.
  auto w = QZRequestWrapper::initWithURLMethodParametersRequestHeaders(plain_.baseURL() + "/ua", QZRequestMethod::GET(),
                                                                      {}, {{"User-Agent", "mine"}, {"X-Extra", "1"}});
  run(w, 2);
  auto sent = plain_.lastRequest("/ua");
  EXPECT_EQ(sent->header("X-Extra"), "1");
  const std::string ua = sent->header("User-Agent");
  EXPECT_EQ(ua.rfind("deviceid:", 0), 0u);
  // Fields without a value keep their label and separator, so the order of the fields stays fixed.
  EXPECT_NE(ua.find(";os:iOS;osversion:;manufacturer:Apple;model:;network:;spn:;appversion:"), std::string::npos);
  // The ending ";screen:;" is nine characters long.
  EXPECT_EQ(ua.substr(ua.size() - 9), ";screen:;");
  struct Case {
    std::optional<std::string> shortVersion, build;
    std::string expected;
  };
  // Equal version and build are written once, different ones are joined as "3.1 rv:120", and if
  // one is missing the other stands alone.
  const Case versions[] = {{"3.1", "3.1", "3.1"}, {"3.1", "120", "3.1 rv:120"}, {std::nullopt, "120", "120"},
                           {"3.1", std::nullopt, "3.1"}};
  for (const Case& c : versions) EXPECT_EQ(QZRequestWrapper::applicationVersion(c.shortVersion, c.build), c.expected);
}

TEST_F(RequestWrapperTest, AuthorizationHeaders) {
  plain_.on("GET", "/a", [](const FakeServer::Request&) { return FakeServer::text("ok"); });
  struct Case {
    std::shared_ptr<QZAuthorization> authorization;
    std::string header;
  };
  // The Basic value is the Base64 form of "zhangsan:pw". No authorization, the null object and a
  // missing password all send no header.
  const Case cases[] = {
      {nullptr, ""},
      {QZNullAuthorization::getInstance(), ""},
      {QZBasicAuthorization::initWithIdentifierPassword(std::string("zhangsan"), std::string("pw")),
       "Basic emhhbmdzYW46cHc="},
      {QZBasicAuthorization::initWithIdentifierPassword(std::string("zhangsan"), std::nullopt), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.header);
    auto w = requestWrapperTestWrapper(plain_.baseURL() + "/a", QZRequestMethod::GET());
    w->setAuthorization(c.authorization);
    run(w, 2);
    EXPECT_EQ(plain_.lastRequest("/a")->header("Authorization"), c.header);
  }
  auto x = requestWrapperTestWrapper(plain_.baseURL() + "/a", QZRequestMethod::GET());
  // No access token exists before signing in, so `oauth_token` must be left out. The consumer key
  // comes from the configuration, as the test sets none.
  x->setAuthorization(QZXAuthAuthorization::init());
  run(x, 2);
  const std::string oauth = plain_.lastRequest("/a")->header("Authorization");
  EXPECT_EQ(oauth.rfind("OAuth ", 0), 0u);
  EXPECT_EQ(oauth.find("oauth_token="), std::string::npos);
  EXPECT_NE(oauth.find("oauth_consumer_key=\"test-consumer-key\""), std::string::npos);
  EXPECT_NE(oauth.find("oauth_signature_method=\"HMAC-SHA1\""), std::string::npos);
}

TEST_F(RequestWrapperTest, XAuthSignInIsAcceptedByTheFakesSignatureCheck) {
  // This request has a parameter in the URL and others in the form. OAuth 1.0 signs both kinds, so
  // the signature has to cover them together.
  auto w = requestWrapperTestWrapper(microblog_->restBaseURL() + "/oauth/access_token?source=test-consumer-key", QZRequestMethod::POST(),
                   {QZRequestParameter::initWithNameValue("x_auth_username", "lisi"),
                    QZRequestParameter::initWithNameValue("x_auth_password", "123456"),
                    QZRequestParameter::initWithNameValue("x_auth_mode", "client_auth")});
  w->setAuthorization(QZXAuthAuthorization::init());
  auto r = run(w, 1);
  ASSERT_EQ(r->statusCode(), 200);
  // The token is parsed from the plain response text, and `isValid` is asked only if parsing gave
  // one.
  auto token = QZAuthToken::authTokenWithString(r->responseAsString());
  ASSERT_TRUE(token && token->isValid());

  // Signed with the wrong consumer secret: refused.
  auto forged = QZXAuthAuthorization::init();
  // Replaces the consumer token from the configuration. The key stays the same but the secret
  // differs, which gives another HMAC-SHA1 signature.
  forged->setConsumerToken(QZAuthToken::initWithKeySecret(std::string(kConsumerKey), std::string("guess")));
  auto bad = requestWrapperTestWrapper(microblog_->restBaseURL() + "/oauth/access_token", QZRequestMethod::POST(),
                     {QZRequestParameter::initWithNameValue("x_auth_mode", "client_auth")});
  bad->setAuthorization(forged);
  EXPECT_EQ(run(bad, 1)->statusCode(), 401);
}

TEST_F(RequestWrapperTest, Fingerprints) {
  auto a = requestWrapperTestWrapper("http://h/one", QZRequestMethod::GET());
  auto b = requestWrapperTestWrapper("http://h/two", QZRequestMethod::GET());
  // With an API identifier the fingerprint is that number as text, whatever the URL. Two calls to
  // the same API therefore count as duplicates in the queues even when their URLs differ.
  a->setAPIIdentifier(77);
  b->setAPIIdentifier(77);
  EXPECT_EQ(a->fingerprint(), "77");
  EXPECT_EQ(a->fingerprint(), b->fingerprint());
  // Without an identifier, separate wrappers for the same request agree and another URL gives
  // another fingerprint.
  auto c = requestWrapperTestWrapper("http://h/one", QZRequestMethod::GET());
  auto d = requestWrapperTestWrapper("http://h/one", QZRequestMethod::GET());
  auto e = requestWrapperTestWrapper("http://h/other", QZRequestMethod::GET());
  EXPECT_EQ(c->fingerprint(), d->fingerprint());
  EXPECT_NE(c->fingerprint(), e->fingerprint());
  // Even a wrapper without a URL has a fingerprint that is not empty.
  auto f = QZRequestWrapper::initWithURLMethodParametersRequestHeaders(std::nullopt, QZRequestMethod::GET(), {}, {});
  EXPECT_FALSE(f->fingerprint().empty());
  auto g = requestWrapperTestWrapper("http://h/one", QZRequestMethod::GET());
  // A fingerprint set by the caller takes the place of the computed one.
  g->setFingerprint("mine");
  EXPECT_EQ(g->fingerprint(), "mine");
}

TEST_F(RequestWrapperTest, TemporaryDownloadPathsAreFreshNamesInTheModulesTempFolder) {
  auto a = requestWrapperTestWrapper("http://h/x", QZRequestMethod::GET());
  auto b = requestWrapperTestWrapper("http://h/x", QZRequestMethod::GET());
  // Both wrappers have the same URL, so the name cannot come from the URL alone. Once made it is
  // remembered, and asking `a` again gives the same path.
  const std::string pa = a->downloadTemporaryPath(), pb = b->downloadTemporaryPath();
  EXPECT_NE(pa, pb);
  EXPECT_EQ(pa, a->downloadTemporaryPath());
  EXPECT_NE(pa.find("/dazarur/Temp/"), std::string::npos) << pa;
  // `b` has already made up a path by now, and the given one still replaces it.
  b->setDownloadTemporaryPath(std::string("/tmp/given"));
  EXPECT_EQ(b->downloadTemporaryPath(), "/tmp/given");
}

TEST(RequestMethodTest, RegistryAndEquality) {
  auto get = QZRequestMethod::GET();
  // The registry hands out one shared object per verb and looks names up with their case, so "get"
  // finds nothing.
  EXPECT_EQ(QZRequestMethod::getInstance("GET"), get);
  EXPECT_EQ(QZRequestMethod::getInstance("get"), nullptr);
  // Comparing methods ignores case, unlike the lookup: a separate object named "get" is a GET
  // method and equals the shared one.
  auto lower = std::make_shared<QZRequestMethod>("get");
  EXPECT_TRUE(lower->isGetMethod());
  EXPECT_TRUE(lower->isEqual(*get));
  EXPECT_FALSE(QZRequestMethod::POST()->isEqual(*get));
  EXPECT_EQ(get->description(), "QZRequestMethod{name='GET'}");
}

TEST(RequestParameterTest, EqualityAndOrder) {
  auto a = QZRequestParameter::initWithNameValue("n", "v");
  auto b = QZRequestParameter::initWithNameValue("n", "v");
  auto withPath = QZRequestParameter::initWithNameValue("n", "v");
  EXPECT_TRUE(a->isEqual(*b));
  EXPECT_EQ(a->hash(), b->hash());
  // The name is the same, but a file path in place of a value makes the parameters unequal.
  EXPECT_FALSE(a->isEqual(*QZRequestParameter::initWithNameFilePath("n", std::string("/p"))));
  // Names are compared first: "n" sorts before "o" although the value "v" is greater than "a". The
  // value decides only between equal names, as in the next check.
  EXPECT_LT(a->compareTo(*QZRequestParameter::initWithNameValue("o", "a")), 0);
  EXPECT_GT(a->compareTo(*QZRequestParameter::initWithNameValue("n", "a")), 0);
  EXPECT_EQ(QZRequestParameter::toParameterArrayIntegerValueName2IntegerValue2("a", 1, "b", -2)[1]->value(), "-2");
  EXPECT_FALSE(QZRequestParameter::containsFile({}));
  // A file that does not exist adds 0 to the length and raises no error.
  EXPECT_EQ(QZRequestParameter::initWithNameFilePath("f", std::string("/no/such/file"))->postContentLength(), 0);
  // Unset fields are printed as empty, and file data shows only its size.
  EXPECT_EQ(a->description(), "QZRequestParameter{name='n', value='v', filePath='', fileData=[0 bytes]}");
  (void)withPath;
}

TEST(ServiceActionHanderTest, IdsInURLPathsAreEncoded) {
  EXPECT_EQ(QZServiceActionHander::encodedPathComponent(std::string("123")), "123");
  // Slash, question mark and hash are escaped, so the id stays a single path segment and cannot
  // start a query or fragment. Dots are kept as they are.
  EXPECT_EQ(QZServiceActionHander::encodedPathComponent(std::string("../a?b#c")), "..%2Fa%3Fb%23c");
  // A null id gives an empty segment.
  EXPECT_EQ(QZServiceActionHander::encodedPathComponent(std::nullopt), "");
}

}  // namespace
}  // namespace mbnet

/*
 * Checks how request parameters are gathered as text and files, and how service URLs are built.
 * The query tests use no fixture, because a query is a plain value holder. The URL tests need it:
 * their expected strings start with the fake server's address and end in the consumer key that the
 * fixture writes into the configuration.
 */
#include "MbNetFixture.h"

#include "dazarur_common/Classes/Services/Model/QZDudizServicesContext.h"
#include "dazarur_common/Classes/Services/Model/QZDudizServicesImpl.h"
#include "dazarur_common/Classes/Services/Model/QZQuery.h"
#include "dazarur_common/Classes/Services/Model/QZServiceActionInvoker.h"

#include <regex>

namespace mbnet {
namespace {

TEST(QueryTest, TypedSettersFormatTheirValues) {
  auto q = QZQuery::query();
  // Each setter returns the query, so the calls chain. The "ull" value is the largest 64-bit
  // number; a detour through a signed type would turn it into -1.
  q->setParameterBooleanValue("b", true)
      ->setParameterBooleanValue("f", false)
      ->setParameterCharValue("c", 'x')
      ->setParameterIntValue("i", -7)
      ->setParameterIntegerValue("n", 12)
      ->setParameterLongLongValue("ll", 3000000000LL)
      ->setParameterUnsignedLongLongValue("ull", 18446744073709551615ULL)
      ->setParameterFloatValue("fl", 1.5f)
      ->setParameterDoubleValue("d", 0.25);
  // Floating point values get six decimals. 1.5 and 0.25 are exact in binary, so no rounding can
  // blur the comparison.
  const std::map<std::string, std::string> expected = {{"b", "true"},  {"f", "false"}, {"c", "x"},
                                                       {"i", "-7"},    {"n", "12"},    {"ll", "3000000000"},
                                                       {"ull", "18446744073709551615"}, {"fl", "1.500000"},
                                                       {"d", "0.250000"}};
  EXPECT_EQ(q->genericParameters(), expected);
  // A null value leaves the stored entry alone, so "b" is still "true" afterwards.
  q->setParameterStringValue("b", std::nullopt);
  q->setParameterStringValue(std::nullopt, std::string("v"));
  EXPECT_EQ(q->genericParameterForName(std::string("b")), "true");
  EXPECT_FALSE(q->genericParameterForName(std::nullopt));
}

TEST(QueryTest, ParametersListTextsFirstThenFiles) {
  // A query without parameters gives null, not an empty list.
  EXPECT_FALSE(QZQuery::query()->toRequestParameters());
  auto q = QZQuery::queryWithNameValue("a", "1");
  q->setParameterFilePath("pic", std::string("/tmp/p.jpg"))->setParameterFileData("raw", platform::Data::fromString("x"));
  auto list = q->toRequestParameters();
  ASSERT_TRUE(list);
  ASSERT_EQ(list->size(), 3u);
  EXPECT_EQ((*list)[0]->value(), "1");
  EXPECT_TRUE((*list)[1]->containsFile());
  EXPECT_TRUE((*list)[2]->containsFile());
  // Removing one file keeps the others.
  q->setParameterFilePath("pic", std::nullopt);
  // A null path removes the file entry, whereas a null text value changes nothing.
  ASSERT_TRUE(q->fileDataParameters());
  EXPECT_EQ(q->fileDataParameters()->size(), 1u);
  EXPECT_EQ(q->fileDataParameters()->count("raw"), 1u);
  // On a name clash the added query wins, so "a" goes from "1" to "2". Files are not carried over,
  // although `q` still holds "raw".
  auto merged = q->queryByAddQuery(QZQuery::queryWithNameValue("a", "2")->setParameterStringValue("z", std::string("9")));
  EXPECT_EQ(merged->genericParameterForName(std::string("a")), "2");
  EXPECT_EQ(merged->genericParameterForName(std::string("z")), "9");
  EXPECT_FALSE(merged->fileDataParameters());
}

TEST(QueryTest, ParametersText) {
  struct Case {
    std::optional<std::string> text;
    std::map<std::string, std::string> parameters;
    bool query;
  };
  // A piece counts only with exactly one equals sign: "c" has none and "a=1=2" has two, so both
  // are left out. "%20" stays as written, since nothing is decoded here.
  const Case cases[] = {
      {std::nullopt, {}, false},
      {"", {}, false},
      {"a=1&b=2&c", {{"a", "1"}, {"b", "2"}}, true},
      {"a=1=2&b=%20", {{"b", "%20"}}, true},
  };
  for (const Case& c : cases) {
    auto q = QZQuery::queryWithParametersText(c.text);
    ASSERT_EQ(q != nullptr, c.query);
    if (q) {
      EXPECT_EQ(q->genericParameters(), c.parameters);
    }
  }
}

class URLTest : public MbNetTest {
 protected:
  std::shared_ptr<QZDudizServicesImpl> services() {
    return std::static_pointer_cast<QZDudizServicesImpl>(QZDudizServicesContext::defaultContext()->getQZDudizServices());
  }
};

TEST_F(URLTest, RestURLsCarryTheConsumerKey) {
  const std::string rest = microblog_->baseURL() + "/snsapi";
  EXPECT_EQ(services()->baseURLWithSuffix(std::string("statuses/a.json")),
            rest + "/statuses/a.json?source=test-consumer-key");
  // A suffix that already has a query gets the key after "&" instead of "?".
  EXPECT_EQ(services()->baseURLWithSuffix(std::string("statuses/a.json?x=1")),
            rest + "/statuses/a.json?x=1&source=test-consumer-key");
  EXPECT_EQ(services()->baseURLWithSuffix(std::nullopt), rest + "/?source=test-consumer-key");
  // The domain set here must still be there at the next `services()` call, which asks the context
  // again.
  services()->setCurrentCommunityDomain(std::string("10109"));
  EXPECT_EQ(services()->communityURLWithSuffix(std::string("t.json")), rest + "/10109/t.json?source=test-consumer-key");
}

TEST_F(URLTest, TheSignInActionGetsTheTime) {
  auto invoker = QZServiceActionInvoker::init();
  invoker->configWithMaskServiceURL(1, std::string("attendance/sign.json"));
  // The whole URL has to match, so the time comes last and has exactly 14 digits.
  EXPECT_TRUE(std::regex_match(*invoker->requestURL(),
                               std::regex(".*/attendance/sign\\.json\\?source=test-consumer-key&time=\\d{14}")))
      << *invoker->requestURL();
  invoker->resetRequestURL(std::string("kept"));
  // A null suffix changes the mask but keeps the URL. Mask 3 turns on both flags read below.
  invoker->configWithMaskServiceURL(3, std::nullopt);
  EXPECT_EQ(invoker->mask(), 3u);
  EXPECT_EQ(invoker->requestURL(), "kept");
  EXPECT_TRUE(invoker->isAuthNeed());
  EXPECT_TRUE(invoker->isCommunityRequest());
}

}  // namespace
}  // namespace mbnet

// The mail and text composers: what they record, how they end, and the
// addresses they give the desktop.
#include "platform/core/Intents.h"
#include "platform/core/Text.h"
#include "platform/device/ComposerHandOff.h"
#include "platform/device/MailComposeViewController.h"
#include "platform/device/MessageComposeViewController.h"
#include "support/PlatformTest.h"
#include "support/RunLoopDriving.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>

namespace {

using namespace platform::device;
using ComposerTest = platform::testing::PlatformTest;

// Keeps the results as plain numbers in order of arrival, so a test can compare the whole history
// and notice a second ending.
struct ComposerHeardMail : MailComposeViewControllerDelegate {
  std::vector<int> results;
  void mailComposeControllerDidFinishWithResultError(MailComposeViewController&, MailComposeResult r,
                                                     const std::optional<platform::Error>&) override {
    results.push_back(static_cast<int>(r));
  }
};
struct ComposerHeardText : MessageComposeViewControllerDelegate {
  std::vector<int> results;
  void messageComposeViewControllerDidFinishWithResult(MessageComposeViewController&, MessageComposeResult r) override {
    results.push_back(static_cast<int>(r));
  }
};

// Splits "scheme:a,b?k=v&k=v" back into decoded recipients and query values.
struct ComposerParsedURL {
  std::string scheme;
  std::vector<std::string> recipients;
  std::map<std::string, std::string> query;
};
// Splits at the separators first and decodes the pieces afterwards. A comma or ampersand that was
// percent-encoded thus stays part of its value, and one left unencoded breaks the comparison. Text
// that cannot be decoded becomes "<bad>", which matches no expected value.
ComposerParsedURL composerParse(const std::string& url) {
  ComposerParsedURL out;
  auto colon = url.find(':');
  out.scheme = url.substr(0, colon);
  std::string rest = url.substr(colon + 1);
  auto q = rest.find('?');
  // Without a question mark q is npos, and substr then takes the whole rest as recipients.
  std::string to = rest.substr(0, q);
  for (const auto& r : platform::text::split(to, ","))
    if (!r.empty()) out.recipients.push_back(platform::text::percentDecode(r).value_or("<bad>"));
  if (q != std::string::npos)
    for (const auto& pair : platform::text::split(rest.substr(q + 1), "&")) {
      auto eq = pair.find('=');
      out.query[pair.substr(0, eq)] = platform::text::percentDecode(pair.substr(eq + 1)).value_or("<bad>");
    }
  return out;
}

TEST_F(ComposerTest, AddressesParseBackToTheirParts) {
  struct Case {
    std::vector<std::string> to;
    std::string subject, body;
  } cases[] = {
      {{"zhangwei@example.com"}, "", ""},
      {{"odd?name&x=1@example.com", "b,c@example.com"}, "周报 & 计划", "第一行\n第二行 100%"},
      {{}, "", "只有正文 ?&="},
      {{"", "a@example.com"}, "", ""},
  };
  for (const auto& c : cases) {
    auto url = mailtoURL(c.to, c.subject, c.body);
    SCOPED_TRACE(url);
    auto parsed = composerParse(url);
    EXPECT_EQ(parsed.scheme, "mailto");
    std::vector<std::string> expected;
    for (const auto& r : c.to)
      if (!r.empty()) expected.push_back(r);
    EXPECT_EQ(parsed.recipients, expected);
    // A missing parameter counts as empty text, so the builder is free to leave it out.
    EXPECT_EQ(parsed.query.count("subject") ? parsed.query["subject"] : "", c.subject);
    EXPECT_EQ(parsed.query.count("body") ? parsed.query["body"] : "", c.body);

    auto sms = composerParse(smsURL(c.to, c.body));
    EXPECT_EQ(sms.scheme, "sms");
    EXPECT_EQ(sms.recipients, expected);
    EXPECT_EQ(sms.query.count("body") ? sms.query["body"] : "", c.body);
  }
  // Pins the exact text of the simplest addresses: no question mark when there is nothing to
  // follow it, and a plain @ in the recipient.
  EXPECT_EQ(mailtoURL({"li.na@example.com"}, "", ""), "mailto:li.na@example.com");
  EXPECT_EQ(smsURL({"13800138000"}, ""), "sms:13800138000");
}

TEST_F(ComposerTest, EachComposerEndsOnceAndOnlyASendIsRecorded) {
  auto heard = std::make_shared<ComposerHeardMail>();
  auto mail = MailComposeViewController::init();
  mail->setToRecipients({"a@example.com"});
  mail->setSubject("s");
  mail->setMessageBodyIsHTML("<b>x</b>", true);
  mail->setMailComposeDelegate(heard);
  mail->simulateCancel();
  // The composer has already ended with the cancel, so this send reaches neither the delegate nor
  // the record of intents.
  mail->simulateSend();
  EXPECT_EQ(heard->results, std::vector<int>{0});
  EXPECT_TRUE(platform::testing::intents().empty());

  auto sent = MailComposeViewController::init();
  sent->setToRecipients({"a@example.com"});
  sent->setMailComposeDelegate(heard);
  sent->simulateSend();
  auto intents = platform::testing::intents();
  ASSERT_EQ(intents.size(), 1u);
  EXPECT_EQ(intents[0].kind, "mail");
  EXPECT_EQ(intents[0].url, "mailto:a@example.com");
  // The same listener served both composers: 0 is the cancel from before and 2 is the send.
  EXPECT_EQ(heard->results, (std::vector<int>{0, 2}));

  auto text = std::make_shared<ComposerHeardText>();
  auto sms = MessageComposeViewController::init();
  sms->setRecipients({"13800138000"});
  sms->setBody("你好");
  sms->setMessageComposeDelegate(text);
  sms->simulateFailure();
  sms->simulateSend();
  // In the text composer's own enum 2 is the failure, not the send as in the mail one.
  EXPECT_EQ(text->results, std::vector<int>{2});
  // Still the one mail from above; the send after the failure left nothing.
  EXPECT_EQ(platform::testing::intents().size(), 1u);
}

TEST_F(ComposerTest, AnAddressNoProgramTakesReportsAFailureOnMain) {
  // A scheme no desktop has a handler for.
  std::optional<bool> handed;
  handOffToDesktop("x-lorvist-nobody:13800138000", [&](bool ok) { handed = ok; });
  // The answer may arrive later through the run loop, so the test keeps the loop going until the
  // callback has stored a value.
  ASSERT_TRUE(platform::testing::runUntil([&] { return handed.has_value(); }));
  EXPECT_FALSE(*handed);
  EXPECT_FALSE(desktopHandOff()) << "off unless the desktop application turns it on";
}

}  // namespace

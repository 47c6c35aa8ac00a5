#pragma once
// What the sign-in screen and the phone flows make of each server answer,
// told apart from the screens so every wrong shape can be tried on its own:
// a client failure, an answer that is no envelope, an envelope whose "data"
// is of the wrong kind. None of them trusts the server's JSON.
#include "lorvist_common/net/PUXConnect.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class AuthDataModel;
class InstructionsDataModel;
class JXOpenCompanyListDataModel;
class LoginDataModel;
class UserDataModel;

namespace qz_sign_in {

inline constexpr const char* kFormatError = "返回值格式错误";
inline constexpr int kChooseCompanyCode = 2024;
inline constexpr int kNoCompanyCode = 2025;
inline constexpr int kClientTooOldCode = 2;
inline constexpr int kInstructionsCode = 3;
inline constexpr int kTermsCode = 7;
inline constexpr int kPhoneHasAccountCode = 2050;
inline constexpr int kPhoneNotImportedCode = 2051;
inline constexpr int kPhoneWithoutAccountCode = 2052;

// Step 1, the open-system sign-in.
struct OpenLoginAnswer {
  enum Kind { kUser, kChooseCompany, kAlert } kind = kAlert;
  std::string alert;
  std::shared_ptr<UserDataModel> user;
  // kChooseCompany: the list; it holds at least one company that can be entered.
  std::shared_ptr<JXOpenCompanyListDataModel> companies;
  // A non-empty "openId" of the answer's data (for a pending invite).
  std::optional<std::string> openId;
};
OpenLoginAnswer readOpenLoginAnswer(bool clientError, const std::string& clientErrorText,
                                    const PUXConnectResult& result);

// Step 3, the cloud authentication (a host failure is decided before).
struct CloudAuthAnswer {
  enum Kind { kProceed, kAlert, kUpgrade, kInstructions } kind = kAlert;
  std::string alert;
  std::string iosURL;
  std::shared_ptr<AuthDataModel> auth;
  std::shared_ptr<InstructionsDataModel> instructions;
};
CloudAuthAnswer readCloudAuthAnswer(bool clientError, const std::string& clientErrorText,
                                    const PUXConnectResult& result);

// Step 4, the IM token login.
struct TokenAnswer {
  bool ok = false;
  std::string alert;
  // The delegate's loginFailed: gets the envelope rather than nothing.
  bool failedWithEnvelope = false;
  std::shared_ptr<LoginDataModel> login;
};
TokenAnswer readTokenAnswer(bool clientError, const std::string& clientErrorText, const PUXConnectResult& result);

// An answer whose only news is success (codes, passwords, bindings) and,
// for the phone check, its code: `ok`, or the text to show.
struct PlainAnswer {
  bool ok = false;
  bool transportFailure = false;
  int errorCode = 0;
  std::string alert;
};
PlainAnswer readPlainAnswer(bool clientError, const std::string& clientErrorText, const PUXConnectResult& result);

// The reverse SMS's data: the code to send and where to send it.
struct ReverseSmsAnswer {
  std::string alert;  // empty when the composer may open
  // The answer was successful: its data is what the flow state keeps.
  bool successful = false;
  std::string code, token;
  std::optional<std::string> cm, cu, ct;
  // The distinct access numbers present, in CM, CU, CT order.
  std::vector<std::string> recipients() const;
};
inline constexpr const char* kReverseSmsFailed = "短信验证失败，请重试";
inline constexpr const char* kNoGatewayNumber = "获取网关号失败";
ReverseSmsAnswer readReverseSmsAnswer(bool clientError, const PUXConnectResult& result);
// A poll: true only for a successful answer whose data holds a true "message".
bool readReverseSmsArrived(bool clientError, const PUXConnectResult& result);

}  // namespace qz_sign_in

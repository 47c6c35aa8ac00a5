// Feeds bytes, as an answer body, to the readers of the own sign-in's
// answers: the open-system sign-in (user or company choice), the cloud
// authentication, the IM token login, the phone flows' plain answers, the
// reverse SMS's numbers and its poll.
#include "FuzzSupport.h"
#include "auth/QZSignInAnswers.h"
#include "lorvist_common/net/JXOpenCompanyListDataModel.h"
#include "lorvist_common/net/PUXConnect.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::startPlatform();
  platform::Data body(data, size);
  int code = 0;
  PUXConnectResult result = PUXConnect::resultFromAnswer(200, std::string("application/json"), body, code);
  const bool failed = code != 0;

  auto login = qz_sign_in::readOpenLoginAnswer(failed, "failed", result);
  // A choice always offers a company; a user always comes with an alert-free answer.
  if (login.kind == qz_sign_in::OpenLoginAnswer::kChooseCompany &&
      (!login.companies || !login.companies->companys() || login.companies->companys()->empty()))
    __builtin_trap();
  if (login.kind == qz_sign_in::OpenLoginAnswer::kUser && !login.user) __builtin_trap();
  (void)qz_sign_in::readCloudAuthAnswer(failed, "failed", result);
  (void)qz_sign_in::readTokenAnswer(failed, "failed", result);
  auto plain = qz_sign_in::readPlainAnswer(failed, "failed", result);
  if (plain.ok && !plain.alert.empty()) __builtin_trap();
  auto sms = qz_sign_in::readReverseSmsAnswer(failed, result);
  // The composer opens only with a code and somewhere to send it.
  if (sms.alert.empty() && (sms.code.empty() || sms.recipients().empty())) __builtin_trap();
  (void)qz_sign_in::readReverseSmsArrived(failed, result);
  return 0;
}

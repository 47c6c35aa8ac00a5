// Feeds bytes, as an answer body, to the module sign-in's readers of its
// three server answers (open-system login, cloud authentication, IM token
// login) and to the reader of the person lookup by account names.
#include "lorvist_common/net/PUXConnect.h"
#include "lorvist_common/net/UserDataModel.h"
#include "module/iBrenx.h"
#include "module/iBrenxLogin.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  platform::Data body(data, size);
  int code = 0;
  PUXConnectResult result = PUXConnect::resultFromAnswer(200, std::string("application/json"), body, code);
  bool failed = code != 0;
  auto login = ibrenx_sign_in::readOpenLoginAnswer(failed, "failed", result);
  // A user is handed on only with both ids.
  if (login.user && (!login.user->openId() || login.user->openId()->empty() || !login.user->eid() ||
                     login.user->eid()->empty()))
    __builtin_trap();
  ibrenx_sign_in::readAuthAnswer(failed, "failed", result);
  ibrenx_sign_in::readTokenLoginAnswer(failed, "failed", result);
  if (result.envelope) iBrenx::readUserIdsAnswer(result.envelope->data());
  if (result.value) iBrenx::readUserIdsAnswer(*result.value);
  return 0;
}

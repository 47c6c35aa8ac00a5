/*
 * Turns the raw outcome of each sign-in request into a small answer struct that a screen can act
 * on without touching JSON. Each reader works in the same order: the client's own failure first,
 * then a missing envelope, then the server's success flag, and only then the shape of the data.
 * The functions share no state beyond a constant empty object. An answer starts out as a refusal
 * by its defaults, so a path that returns early leaves it refused.
 */
#include "auth/QZSignInAnswers.h"

#include "lorvist_common/net/AuthDataModel.h"
#include "lorvist_common/net/AuthVersionLowDataModel.h"
#include "lorvist_common/net/AuthTOSDataModel.h"
#include "lorvist_common/net/InstructionsDataModel.h"
#include "lorvist_common/net/JXOpenCompanyListDataModel.h"
#include "lorvist_common/net/LoginDataModel.h"
#include "lorvist_common/net/UserDataModel.h"

#include <algorithm>

using platform::Value;

namespace qz_sign_in {
namespace {

// Lets the models be built from data of any kind: a string, an array or null becomes an object
// without keys. The result refers either to the argument or to the static object, so it must not
// be used after the argument is gone.
const Value& signInObjectOrEmpty(const Value& v) {
  static const Value empty = Value::object();
  return v.is_object() ? v : empty;
}

// A missing key, a value of another type and an empty string all give nullopt, so callers have one
// case to test. The number 5 under "openId", for example, is dropped and not converted to "5". The
// type test has to come before get<std::string>().
std::optional<std::string> signInTextAt(const Value& obj, const char* key) {
  const Value* v = obj.is_object() ? platform::find(obj, key) : nullptr;
  if (!v || !v->is_string() || v->get<std::string>().empty()) return std::nullopt;
  return v->get<std::string>();
}

// The client's failure or an answer that is no envelope, before anything else.
std::optional<std::string> signInFailureBeforeEnvelope(bool clientError, const std::string& clientErrorText,
                                                       const PUXConnectResult& result) {
  // The client's error wins even when an envelope is present. The optional tells "no failure" from
  // a failure whose text is empty, which still stops the reader.
  if (clientError) return clientErrorText;
  if (!result.envelope) return std::string(kFormatError);
  return std::nullopt;
}

}  // namespace

OpenLoginAnswer readOpenLoginAnswer(bool clientError, const std::string& clientErrorText,
                                    const PUXConnectResult& result) {
  OpenLoginAnswer a;
  if (auto failure = signInFailureBeforeEnvelope(clientError, clientErrorText, result)) {
    a.alert = *failure;
    return a;
  }
  const auto& envelope = *result.envelope;
  const Value& data = envelope.data();
  // Read before the success test, so an alert or a company choice can carry the openId too.
  a.openId = signInTextAt(data, "openId");
  if (envelope.success()) {
    auto user = UserDataModel::initWithDictionary(signInObjectOrEmpty(data));
    // The IM stores open for the user's openId and eid, and the token is
    // what step 4 exchanges: an answer without them cannot go on.
    auto filled = [](const std::optional<std::string>& s) { return s && !s->empty(); };
    // The model was built from a substitute object when data had the wrong kind, so the original
    // data is tested here as well.
    if (!data.is_object() || !filled(user->openId()) || !filled(user->eid())) {
      a.alert = kFormatError;
      return a;
    }
    // The bound phone and mail replace whatever the model read as phone and email, before the user
    // is handed out.
    user->setPhone(user->bindedPhone());
    user->setEmail(user->bindedEmail());
    a.user = user;
    a.kind = OpenLoginAnswer::kUser;
    return a;
  }
  // Code 2024 alone is not enough: with a missing or empty list the answer falls through to the
  // alert and stays kAlert.
  if (envelope.errorCode() == kChooseCompanyCode) {
    auto list = JXOpenCompanyListDataModel::initWithDictionary(signInObjectOrEmpty(data));
    if (list->companys() && !list->companys()->empty()) {
      a.companies = list;
      a.kind = OpenLoginAnswer::kChooseCompany;
      return a;
    }
  }
  // No company to enter (2025, or a choice without any): nothing would
  // follow, so the user hears the server's reason.
  a.alert = envelope.error();
  return a;
}

CloudAuthAnswer readCloudAuthAnswer(bool clientError, const std::string& clientErrorText,
                                    const PUXConnectResult& result) {
  CloudAuthAnswer a;
  if (auto failure = signInFailureBeforeEnvelope(clientError, clientErrorText, result)) {
    a.alert = *failure;
    return a;
  }
  const auto& envelope = *result.envelope;
  const Value& data = signInObjectOrEmpty(envelope.data());
  if (envelope.success()) {
    // Has to ask the envelope again, since `data` is an object by now in every case. Without this
    // test a success holding, say, an array would proceed with an AuthDataModel made from nothing.
    if (!envelope.data().is_object()) {
      a.alert = kFormatError;
      return a;
    }
    a.auth = AuthDataModel::initWithDictionary(data);
    a.kind = CloudAuthAnswer::kProceed;
    return a;
  }
  // Set before the switch, so kUpgrade and kInstructions carry the server's text as well. A code 2
  // without a URL, or a code 3 without instructions, keeps the default kAlert and shows just this
  // text.
  a.alert = envelope.error();
  switch (envelope.errorCode()) {
    case kClientTooOldCode: {
      auto low = AuthVersionLowDataModel::initWithDictionary(data);
      if (!low->iosURL().empty()) {
        a.kind = CloudAuthAnswer::kUpgrade;
        a.iosURL = low->iosURL();
      }
      return a;
    }
    case kInstructionsCode: {
      auto instructions = InstructionsDataModel::initWithDictionary(data);
      if (!instructions->instructions().empty()) {
        a.kind = CloudAuthAnswer::kInstructions;
        a.instructions = instructions;
      }
      return a;
    }
    default:
      // Code 7 with a signed-terms tag would wait for a terms page this
      // system does not have: the user hears the server's text instead.
      return a;
  }
}

TokenAnswer readTokenAnswer(bool clientError, const std::string& clientErrorText, const PUXConnectResult& result) {
  TokenAnswer a;
  if (auto failure = signInFailureBeforeEnvelope(clientError, clientErrorText, result)) {
    a.alert = *failure;
    return a;
  }
  // Only a refusal by the server sets failedWithEnvelope. A client failure, a missing envelope or
  // a success with data of the wrong kind leaves it false and gives an alert alone. `login` is set
  // exactly when `ok` is.
  if (!result.envelope->success()) {
    a.failedWithEnvelope = true;
    a.alert = result.envelope->error();
    return a;
  }
  if (!result.envelope->data().is_object()) {
    a.alert = kFormatError;
    return a;
  }
  a.login = LoginDataModel::initWithDictionary(result.envelope->data());
  a.ok = true;
  return a;
}

PlainAnswer readPlainAnswer(bool clientError, const std::string& clientErrorText, const PUXConnectResult& result) {
  PlainAnswer a;
  // Spelled out here instead of using the shared helper, because the caller must be able to tell a
  // client failure from a missing envelope: only the first sets transportFailure.
  if (clientError) {
    a.transportFailure = true;
    a.alert = clientErrorText;
    return a;
  }
  if (!result.envelope) {
    a.alert = kFormatError;
    return a;
  }
  a.ok = result.envelope->success();
  // Copied for success and refusal alike; it stays 0 when no envelope came. The data is not looked
  // at, so its shape cannot turn a success into a failure.
  a.errorCode = result.envelope->errorCode();
  if (!a.ok) a.alert = result.envelope->error();
  return a;
}

std::vector<std::string> ReverseSmsAnswer::recipients() const {
  std::vector<std::string> out;
  // The linear search keeps the first of equal numbers and their order: cm "10", cu "20", ct "10"
  // gives {"10", "20"}. Absent numbers are skipped.
  for (const auto& n : {cm, cu, ct})
    if (n && std::find(out.begin(), out.end(), *n) == out.end()) out.push_back(*n);
  return out;
}

ReverseSmsAnswer readReverseSmsAnswer(bool clientError, const PUXConnectResult& result) {
  ReverseSmsAnswer a;
  if (clientError || !result.envelope) {
    a.alert = kReverseSmsFailed;
    return a;
  }
  if (!result.envelope->success()) {
    // The alert must not be empty here, since an empty one means that the composer may open; a
    // refusal without text therefore gets the fixed message.
    a.alert = result.envelope->error().empty() ? std::string(kReverseSmsFailed) : result.envelope->error();
    return a;
  }
  // Set before the data is checked, so `successful` can be true while `alert` is filled. Whoever
  // opens the composer has to go by the alert.
  a.successful = true;
  const Value& data = result.envelope->data();
  a.code = signInTextAt(data, "code").value_or("");
  a.token = signInTextAt(data, "token").value_or("");
  a.cm = signInTextAt(data, "cmAccessNumber");
  a.cu = signInTextAt(data, "cuAccessNumber");
  a.ct = signInTextAt(data, "ctAccessNumber");
  // The missing number is reported first: empty data gives kNoGatewayNumber, while one number
  // without a code gives kReverseSmsFailed.
  if (!a.cm && !a.cu && !a.ct) a.alert = kNoGatewayNumber;
  // Without a code there is nothing to send.
  else if (a.code.empty()) a.alert = kReverseSmsFailed;
  return a;
}

// A failed poll and a message that has not arrived look the same to the caller: false. Only a JSON
// boolean counts, so "true" as a string or the number 1 is false too.
bool readReverseSmsArrived(bool clientError, const PUXConnectResult& result) {
  if (clientError || !result.envelope || !result.envelope->success()) return false;
  const Value& data = result.envelope->data();
  const Value* message = data.is_object() ? platform::find(data, "message") : nullptr;
  return message && message->is_boolean() && message->get<bool>();
}

}  // namespace qz_sign_in

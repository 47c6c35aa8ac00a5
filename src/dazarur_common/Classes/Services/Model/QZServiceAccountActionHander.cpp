/*
 * Describes the actions on the signed user's account as table rows, with the small functions those
 * rows call. Before a request, a suffix function may pick the path from the query and a prepare
 * function copies properties into parameters, because properties alone are not sent. Afterwards
 * the profile and credential rows read a user, while the password and code rows use validJSON. The
 * avatar row stands apart: it takes a complete URL and configures a download to a file.
 */
#include "dazarur_common/Classes/Services/Model/QZServiceAccountActionHander.h"

#include "dazarur_common/Classes/Model/V2/QZImageSize.h"
#include "dazarur_common/Classes/Model/V2/QZUser.h"
#include "dazarur_common/Classes/Model/V2/QZUserParser.h"
#include "dazarur_common/Classes/Services/Model/QZDudizServicesImpl.h"
#include "dazarur_common/Classes/Services/Model/QZQuery.h"
#include "platform/net/HttpRequest.h"

namespace {

using ServiceAccountActionHanderH = QZServiceAccountActionHander;
using ServiceAccountActionHanderRow = QZServiceActionRow;
using ServiceAccountActionHanderQ = ServiceAccountActionHanderRow::Queue;

// Turns a null user into an empty std::any, so that a failed parse does not look like a result.
std::any serviceAccountActionHanderUser(const QZServiceAnswer& a) {
  if (auto u = ServiceAccountActionHanderH::_parseAsUser(a)) return u;
  return {};
}

// Only the number 0 picks the registration branch (a text "0" does not).
bool isRegistration(const QZQuery& q) {
  // Any type that is not a number, a missing one included, ends in the password recovery branch.
  const platform::Value type = q.propertyForKey("type");
  return type.is_number() && type == 0;
}

// The domain is read from the parameters and not taken out, so it stays among the query's texts as
// well as in the path. "abc.com" gives "abc.com/account/verify_credentials.json".
std::optional<std::string> domainSuffix(const QZQuery& q) {
  auto domain = q.genericParameterForName("domain_name");
  // Without a domain the check runs on the REST base, as the plain one does.
  if (!domain || domain->empty()) return std::string("account/verify_credentials.json");
  return ServiceAccountActionHanderH::fillSuffix("%@/account/verify_credentials.json", domain);
}

// Asking for a code and checking it are two separate actions that both branch on "type". Both
// queries need the same type, or a registration code would be checked on the recovery path.
std::optional<std::string> codeSuffix(const QZQuery& q) {
  return std::string(isRegistration(q) ? "public/apply-regist.json" : "public/mobile-find-passwd.json");
}

// The number is set as a property, which is never sent by itself; without this copy the request
// would go out without it.
void prepareCode(QZQuery& q) { ServiceAccountActionHanderH::copyPropertyToParameter(q, "mobile", "mobile"); }

std::optional<std::string> verifySuffix(const QZQuery& q) {
  return std::string(isRegistration(q) ? "public/regist.json" : "public/validate-code.json");
}

// Only registration passes "x" on; "vcode" and "serial" go with both branches.
void prepareVerify(QZQuery& q) {
  if (isRegistration(q)) ServiceAccountActionHanderH::copyPropertyToParameter(q, "x", "x");
  ServiceAccountActionHanderH::copyPropertyToParameter(q, "vcode", "vcode");
  ServiceAccountActionHanderH::copyPropertyToParameter(q, "serial", "serial");
}

void prepareResetEmail(QZQuery& q) { ServiceAccountActionHanderH::copyPropertyToParameter(q, "email", "email"); }

void prepareResetPassword(QZQuery& q) {
  ServiceAccountActionHanderH::copyPropertyToParameter(q, "password", "password");
  ServiceAccountActionHanderH::copyPropertyToParameter(q, "serial", "serial");
  ServiceAccountActionHanderH::copyPropertyToParameter(q, "token", "token");
}

// The same property "password" is sent as "passwd" here but as "password" by prepareResetPassword,
// so the two functions cannot be merged as they stand.
void prepareSetPassword(QZQuery& q) { ServiceAccountActionHanderH::copyPropertyToParameter(q, "password", "passwd"); }

// The avatar is fetched from the property "url" as it is.
std::optional<std::string> avatarURL(const QZQuery& q) { return ServiceAccountActionHanderH::textProperty(q, "url"); }

// The size of the avatar: a QZImageSize kept on the query, or a map with
// "width" and "height".
std::shared_ptr<QZImageSize> avatarSize(const QZQuery& q) {
  // A size object kept on the query wins over a "size" map; with neither of them the result is
  // null.
  if (auto size = q.objectForExtensionClass<QZImageSize>()) return size;
  const platform::Value v = q.propertyForKey("size");
  if (!v.is_object()) return nullptr;
  return QZImageSize::initWithWidthHeight(static_cast<float>(platform::doubleOf(v.value("width", platform::Value()))),
                                          static_cast<float>(platform::doubleOf(v.value("height", platform::Value()))));
}

// The size is worked out now and captured by value, so the returned block does not refer to the
// query and may run after it is gone.
QZRequestWrapper::ConfigBlock avatarConfig(const QZQuery& q) {
  auto size = avatarSize(q);
  return [size](const std::shared_ptr<QZRequestWrapper>& w, const std::shared_ptr<platform::net::HttpRequest>& request) {
    // The size may be null here, when the query names none.
    w->addUserInfoWithObjectForKey(size, QZDudizServicesImpl::kScaleSizeKey);
    w->addUserInfoWithObjectForKey(true, QZDudizServicesImpl::kIsRequestImageSourceKey);
    w->addUserInfoWithObjectForKey(QZDudizServicesImpl::kAvatarCropType, QZDudizServicesImpl::kImageCropTypeKey);
    w->setIsDownload(true);
    // The request writes to the path the wrapper itself reports, so both speak of the same file.
    request->setDownloadDestinationPath(w->downloadTemporaryPath());
  };
}

}  // namespace

// A null suffix means that the path depends on the query and comes from the row's suffix function,
// or for accountAvatar from its URL function. accountAvatar also has no reader, as its outcome is
// a file and not JSON.
const std::vector<QZServiceActionRow>& QZServiceAccountActionHander::actionTable() {
  static const std::vector<ServiceAccountActionHanderRow> rows = {
      {"updateProfile", ServiceAccountActionHanderQ::Send, 3, "account/update_profile.json", serviceAccountActionHanderUser},
      {"updateProfileImage", ServiceAccountActionHanderQ::Send, 3, "account/update_profile_image.json", serviceAccountActionHanderUser},
      {"verifyCredentials", ServiceAccountActionHanderQ::Receive, 1, "account/verify_credentials.json", serviceAccountActionHanderUser},
      {"verifyCredentialsWithDomain", ServiceAccountActionHanderQ::Receive, 1, nullptr, serviceAccountActionHanderUser, false, domainSuffix},
      {.serviceName = "accountAvatar", .queue = ServiceAccountActionHanderQ::Transfer, .mask = 1, .suffix = nullptr, .reader = nullptr,
       .configMaker = avatarConfig, .urlMaker = avatarURL},
      {"resetPassordWithEmail", ServiceAccountActionHanderQ::Send, 0, "public/email-find-passwd.json", validJSON, false, nullptr,
       prepareResetEmail},
      {"getCodeWithPhone", ServiceAccountActionHanderQ::Send, 0, nullptr, validJSON, false, codeSuffix, prepareCode},
      {"verifyCodeWithSerial", ServiceAccountActionHanderQ::Send, 0, nullptr, validJSON, false, verifySuffix, prepareVerify},
      {"resetAccountPassword", ServiceAccountActionHanderQ::Send, 1, "public/reset-passwd.json", validJSON, false, nullptr,
       prepareResetPassword},
      {"setPassword", ServiceAccountActionHanderQ::Send, 1, "users/set_passwd.json", validJSON, false, nullptr, prepareSetPassword},
      {"checkHasSetPassword", ServiceAccountActionHanderQ::Receive, 1, "users/check_has_set_password.json", validJSON},
  };
  return rows;
}

std::shared_ptr<QZServiceAccountActionHander> QZServiceAccountActionHander::init() {
  auto h = std::make_shared<QZServiceAccountActionHander>();
  h->registerActionTable(actionTable());
  return h;
}

// The result is null both when the answer holds no valid object and when the parser finds no user
// in it; callers cannot tell the two apart.
std::shared_ptr<QZUser> QZServiceAccountActionHander::_parseAsUser(const QZServiceAnswer& a) {
  const platform::Value* object = a.validObject();
  if (!object) return nullptr;
  return parserWithClass<QZUserParser>()->parseWithStatus(*object, false);
}

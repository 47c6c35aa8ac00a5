/*
 * Turns a server dictionary into a user record, and writes that record to a keyed archive and
 * reads it back. The two forms are separate: they differ in some key names and in the fields they
 * carry, so a dictionary cannot be read as an archive. A static initialiser registers the decoding
 * function under the archive class name, which lets an archiver rebuild a user from the name
 * alone. A new field has to be added to the dictionary reader, the encoder and the decoder to
 * survive all of these paths.
 */
#include "lorvist_common/net/UserDataModel.h"

using namespace PUXRecordReading;

namespace {
// Looked for anywhere in the URL, not just at its end, so "/photo?id=null&size=2" matches as well.
constexpr std::string_view kNoAvatarMark = "id=null";
}

std::shared_ptr<UserDataModel> UserDataModel::init() { return std::make_shared<UserDataModel>(); }

std::shared_ptr<UserDataModel> UserDataModel::initWithDictionary(const platform::Value& dict) {
  auto user = init();
  // Without a dictionary the caller still gets a user holding the start values, never a null
  // pointer.
  if (!dictionaryOf(dict)) return user;
  applyText(dict, "bizId", user->bizId());
  applyText(dict, "department", user->department());
  applyText(dict, "eid", user->eid());
  applyText(dict, "emails", user->emails());
  applyText(dict, "email", user->email());
  applyInt(dict, "gender", user->gender());
  // The dictionary calls this "id", while the archive keeps it as "userId".
  applyText(dict, "id", user->userId());
  applyText(dict, "jobTitle", user->jobTitle());
  applyText(dict, "lastUpdateTime", user->lastUpdateTime());
  applyText(dict, "name", user->name());
  applyText(dict, "openId", user->openId());
  applyText(dict, "oId", user->oId());
  applyText(dict, "orgId", user->orgId());
  applyText(dict, "petName", user->petName());
  applyText(dict, "phones", user->phones());
  applyText(dict, "phone", user->phone());
  applyText(dict, "companyName", user->companyName());
  applyText(dict, "photoUrl", user->photoUrl());
  applyText(dict, "bindedPhone", user->bindedPhone());
  applyText(dict, "bindedEmail", user->bindedEmail());
  applyText(dict, "token", user->token());
  applyInt(dict, "status", user->status());
  applyText(dict, "wbUserId", user->wbUserId());
  applyText(dict, "wbNetworkId", user->wbNetworkId());
  // Snake case belongs to the dictionary only; the archive uses "oauthToken" and
  // "oauthTokenSecret" for the same two fields.
  applyText(dict, "oauth_token", user->oauthToken());
  applyText(dict, "oauth_token_secret", user->oauthTokenSecret());
  applyInt(dict, "isAdmin", user->isAdmin());
  return user;
}

// The test for none comes first because the two tests after it dereference the text.
bool UserDataModel::isDefaultAvatar() const {
  return !photoUrl() || photoUrl()->empty() || photoUrl()->find(kNoAvatarMark) != std::string::npos;
}

namespace {

using platform::KeyedDecoder;
using platform::KeyedEncoder;

// An empty text is written as such, so none and "" remain two different states in the archive.
void userDataModelEncodeText(KeyedEncoder& coder, const std::optional<std::string>& text, const std::string& key) {
  // None writes nothing, so it comes back as none.
  if (text) coder.encodeValueForKey(platform::Value(*text), key);
}

// The constant exists for its initialiser, which runs the registration at static initialisation.
// The decoded user is cast to the Archivable base because the registry deals in that type.
const bool kRegistered = [] {
  platform::KeyedArchiver::registerClass(UserDataModel::kArchiveClassName, [](const KeyedDecoder& coder) {
    return std::static_pointer_cast<platform::Archivable>(UserDataModel::initWithCoder(coder));
  });
  return true;
}();

}  // namespace

std::string UserDataModel::archiveClassName() const { return kArchiveClassName; }

// Each key must be spelled as in initWithCoder. Renaming one on both sides still loses the field
// from archives already written under the old name.
void UserDataModel::encodeWithCoder(KeyedEncoder& coder) const {
  userDataModelEncodeText(coder, bizId(), "bizId");
  userDataModelEncodeText(coder, department(), "department");
  userDataModelEncodeText(coder, eid(), "eid");
  userDataModelEncodeText(coder, emails(), "emails");
  userDataModelEncodeText(coder, email(), "email");
  // Integers have no none state, so they are written even when 0.
  coder.encodeIntForKey(gender(), "gender");
  userDataModelEncodeText(coder, userId(), "userId");
  userDataModelEncodeText(coder, jobTitle(), "jobTitle");
  userDataModelEncodeText(coder, lastUpdateTime(), "lastUpdateTime");
  userDataModelEncodeText(coder, name(), "name");
  userDataModelEncodeText(coder, openId(), "openId");
  userDataModelEncodeText(coder, oId(), "oId");
  userDataModelEncodeText(coder, orgId(), "orgId");
  userDataModelEncodeText(coder, petName(), "petName");
  userDataModelEncodeText(coder, phones(), "phones");
  userDataModelEncodeText(coder, phone(), "phone");
  userDataModelEncodeText(coder, photoUrl(), "photoUrl");
  coder.encodeIntForKey(status(), "status");
  userDataModelEncodeText(coder, token(), "token");
  userDataModelEncodeText(coder, wbUserId(), "wbUserId");
  userDataModelEncodeText(coder, wbNetworkId(), "wbNetworkId");
  userDataModelEncodeText(coder, oauthToken(), "oauthToken");
  userDataModelEncodeText(coder, oauthTokenSecret(), "oauthTokenSecret");
  coder.encodeIntForKey(isAdmin(), "isAdmin");
}

// A fresh model holds "" in most texts, so each one is assigned even when its key is absent;
// skipping an absent key would turn none into "". The cast to void only marks the constant as used
// and registers nothing.
std::shared_ptr<UserDataModel> UserDataModel::initWithCoder(const KeyedDecoder& coder) {
  (void)kRegistered;
  auto user = std::make_shared<UserDataModel>();
  user->setBizId(coder.decodeStringForKey("bizId"));
  user->setDepartment(coder.decodeStringForKey("department"));
  user->setEid(coder.decodeStringForKey("eid"));
  user->setEmails(coder.decodeStringForKey("emails"));
  user->setEmail(coder.decodeStringForKey("email"));
  user->setGender(coder.decodeIntForKey("gender"));
  user->setCompanyName(std::nullopt);
  user->setUserId(coder.decodeStringForKey("userId"));
  user->setJobTitle(coder.decodeStringForKey("jobTitle"));
  user->setLastUpdateTime(coder.decodeStringForKey("lastUpdateTime"));
  user->setName(coder.decodeStringForKey("name"));
  user->setOpenId(coder.decodeStringForKey("openId"));
  user->setOId(coder.decodeStringForKey("oId"));
  user->setOrgId(coder.decodeStringForKey("orgId"));
  user->setPetName(coder.decodeStringForKey("petName"));
  user->setPhones(coder.decodeStringForKey("phones"));
  user->setPhone(coder.decodeStringForKey("phone"));
  user->setPhotoUrl(coder.decodeStringForKey("photoUrl"));
  // Unlike companyName, these two start as "", so this reset really changes them. Without it a
  // decoded user would show empty texts for fields that were never archived.
  user->setBindedEmail(std::nullopt);
  user->setBindedPhone(std::nullopt);
  user->setStatus(coder.decodeIntForKey("status"));
  user->setToken(coder.decodeStringForKey("token"));
  user->setWbUserId(coder.decodeStringForKey("wbUserId"));
  user->setWbNetworkId(coder.decodeStringForKey("wbNetworkId"));
  user->setOauthToken(coder.decodeStringForKey("oauthToken"));
  user->setOauthTokenSecret(coder.decodeStringForKey("oauthTokenSecret"));
  user->setIsAdmin(coder.decodeIntForKey("isAdmin"));
  return user;
}

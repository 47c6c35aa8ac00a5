/*
 * Uses one table of fields to parse a login from a URL, to archive and restore it, and to describe
 * it for logs. A field added to the table takes part in all of these, and a null archive key keeps
 * it out of the archive and the printed values. The auth flag is not in the table, so neither a
 * URL nor an archive sets it.
 */
#include "auth/QZSVNLoginItem.h"

#include "platform/core/Text.h"
#include "platform/core/Url.h"

namespace {

struct SvnField {
  const char* queryKey;
  const char* archiveKey;
  QZSVNLoginItem::Text QZSVNLoginItem::*member;
};

// The password is read from the query but never archived.
const SvnField kSvnFields[] = {
    {"source=", "source", &QZSVNLoginItem::source},
    {"user_name=", "userName", &QZSVNLoginItem::userName},
    {"password=", nullptr, &QZSVNLoginItem::password},
    {"SvnServer=", "svnServer", &QZSVNLoginItem::svnServer},
    {"SvnServerBackup=", "svnServerBackup", &QZSVNLoginItem::svnServerBackup},
    {"SvnParams=", "svnParams", &QZSVNLoginItem::svnParams},
    {"SrcAppScheme=", "srcAppScheme", &QZSVNLoginItem::srcAppScheme},
    {"ReturnCode=", "returnCode", &QZSVNLoginItem::returnCode},
    {"TerminalID=", "terminalID", &QZSVNLoginItem::terminalID},
};

// Runs during static initialisation, so that the archiver can turn the class name back into a
// record before anyone has created one.
[[maybe_unused]] const bool kSvnItemRegistered = [] {
  platform::KeyedArchiver::registerClass(QZSVNLoginItem::kArchiveClassName, [](const platform::KeyedDecoder& coder) {
    return std::static_pointer_cast<platform::Archivable>(QZSVNLoginItem::initWithCoder(coder));
  });
  return true;
}();

// The query of a URL text: after the first "?", up to a "#".
std::string svnQueryOf(const std::string& url) {
  // The parsed query is preferred; the manual split below handles texts that do not parse or show
  // no query. For example, "a?b=1#c" gives "b=1".
  if (auto parsed = platform::URL::URLWithString(url); parsed && parsed->query()) return *parsed->query();
  auto at = url.find('?');
  if (at == std::string::npos) return {};
  std::string q = url.substr(at + 1);
  if (auto hash = q.find('#'); hash != std::string::npos) q.resize(hash);
  return q;
}

}  // namespace

QZSVNLoginItem::Text QZSVNLoginItem::valueOfQueryKey(const std::string& query, const std::string& key) {
  // An empty key would match at position 0 and return the first piece of the query as its value.
  if (key.empty()) return std::nullopt;
  for (size_t at = query.find(key); at != std::string::npos; at = query.find(key, at + 1)) {
    // For "user_name=" in "x_user_name=a&user_name=b" the hit at 2 follows "_" and is skipped, and
    // the one at 14 follows "&" and gives "b". The first accepted hit wins, so later duplicates
    // are ignored.
    if (at != 0 && query[at - 1] != '&' && query[at - 1] != '?') continue;
    size_t start = at + key.size();
    size_t end = query.find('&', start);
    std::string raw = query.substr(start, end == std::string::npos ? std::string::npos : end - start);
    return platform::text::percentDecode(raw);
  }
  return std::nullopt;
}

std::shared_ptr<QZSVNLoginItem> QZSVNLoginItem::initWithUrlString(const std::string& url) {
  auto item = init();
  const std::string query = svnQueryOf(url);
  if (query.empty()) return item;
  for (const auto& field : kSvnFields) (*item).*(field.member) = valueOfQueryKey(query, field.queryKey);
  return item;
}

std::shared_ptr<QZSVNLoginItem> QZSVNLoginItem::initWithCoder(const platform::KeyedDecoder& coder) {
  (void)kSvnItemRegistered;
  auto item = init();
  for (const auto& field : kSvnFields)
    if (field.archiveKey) (*item).*(field.member) = coder.decodeStringForKey(field.archiveKey);
  return item;
}

void QZSVNLoginItem::encodeWithCoder(platform::KeyedEncoder& coder) const {
  (void)kSvnItemRegistered;
  // Unset fields are not written at all, which keeps them distinct from fields holding an empty
  // text.
  for (const auto& field : kSvnFields)
    if (field.archiveKey && (this->*(field.member))) coder.encodeValueForKey(*(this->*(field.member)), field.archiveKey);
}

std::string QZSVNLoginItem::description() const {
  std::string out = "<QZSVNLoginItem";
  for (const auto& field : kSvnFields) {
    if (!field.archiveKey) continue;
    out += std::string(" ") + field.archiveKey + "=" + (this->*(field.member)).value_or("(none)");
  }
  // Tells only whether a password is present.
  out += password ? " password=(hidden)>" : ">";
  return out;
}

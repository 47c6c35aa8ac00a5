// Feeds bytes, as the URL another application opened this one with, to the
// hand-over's reader (its fields, its archive) and to the invite link's
// readers (decoding, its keys, the invitation page's address).
#include "FuzzSupport.h"
#include "auth/QZLinkInviteConfig.h"
#include "auth/QZSVNLoginItem.h"
#include "platform/core/KeyedArchive.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

// A key's value may only come from a key's start: the text's start or after "?" or "&".
bool linksFuzzKeyAtBoundary(const std::string& text, const std::string& key) {
  for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + 1))
    if (at == 0 || text[at - 1] == '?' || text[at - 1] == '&') return true;
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::startPlatform();
  const std::string url(fuzzsupport::text(data, size));

  auto item = QZSVNLoginItem::initWithUrlString(url);
  // The archive never keeps the password.
  if (auto archived = platform::KeyedArchiver::archivedDataWithRootObject(*item)) {
    auto back = platform::KeyedArchiver::unarchiveObjectWithData(*archived).objectOfClass<QZSVNLoginItem>();
    if (back && back->password) __builtin_trap();
  }
  (void)item->description();

  const std::string decoded = QZLinkInviteConfig::decodedLink(url);
  for (const char* key : {QZLinkInviteConfig::kEidNeedle, QZLinkInviteConfig::kTokenNeedle}) {
    if (QZLinkInviteConfig::linkValue(decoded, key) && !linksFuzzKeyAtBoundary(decoded, key)) __builtin_trap();
  }
  (void)QZLinkInviteConfig::pageAddressOf(url);
  return 0;
}

/*
 * Orders threads by their last update and serves participant avatars by tile index; load URL and
 * cache key come from one lookup, so they agree on which slots exist.
 */
#include "dazarur_common/Classes/Model/V2/QZDMThread.h"

#include "dazarur_common/Classes/Model/V2/QZAvatarCacheKeys.h"
#include "dazarur_common/Classes/Model/V2/QZImageSize.h"

int QZDMThread::compare(const QZDMThread& other) const {
  if (updatedAt > other.updatedAt) return -1;
  if (updatedAt < other.updatedAt) return 1;
  return 0;
}

std::shared_ptr<QZImageSize> QZDMThread::avatarScaleToSize() const {
  return isPublic ? QZImageSize::defaultDMThreadAvatarSize() : QZImageSize::defaultUserAvatarSize();
}

// An index past the stored URLs gives nothing, so callers can ask for a slot without checking the
// count first.
std::optional<std::string> QZDMThread::avatarLoadURLAtIndex(unsigned index) const {
  if (!participantAvatarURLs || index >= participantAvatarURLs->size()) return std::nullopt;
  return (*participantAvatarURLs)[index];
}

std::optional<std::string> QZDMThread::avatarCacheKeyAtIndex(unsigned index) {
  auto url = avatarLoadURLAtIndex(index);
  if (!url) return std::nullopt;
  // Remembered under the URL itself, one key per participant.
  return QZAvatarCacheKeys::memoCacheKey(*this, *url, url);
}

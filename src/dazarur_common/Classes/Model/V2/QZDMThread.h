/*
 * Holds one conversation as plain fields with defaults, filled from outside after init(). Sorting
 * goes by the update time alone. The avatar getters without an index answer for the first
 * participant, so a single avatar and the first slot of a composite one share their URL and cache
 * key.
 */
#pragma once
// A direct-message thread between two or more microblog users, with its
// last message's summary and up to four participant avatars for the tile.
#include "dazarur_common/Classes/Model/V2/QZCompositeAvatarDataSource.h"
#include "dazarur_common/Classes/Model/V2/QZObject.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class QZUser;

class QZDMThread : public QZObject, public QZCompositeAvatarDataSource {
 public:
  using Text = std::optional<std::string>;
  static std::shared_ptr<QZDMThread> init() { return std::make_shared<QZDMThread>(); }

  Text threadId, subject, avatarURL;
  // Nothing when no photo list came; an empty list means one came without a usable URL. The
  // indexed lookups answer nothing in both cases.
  std::optional<std::vector<std::string>> participantAvatarURLs;
  double createdAt = 0, updatedAt = 0;
  Text latestDMId, latestDMText, latestDMSenderId, nextSinceDMId;
  bool isPublic = false;
  // Distinct, non-empty ids sorted as text and joined by commas, such as "12,7".
  Text participantIDs;
  unsigned participantsCount = 0;
  std::shared_ptr<QZUser> latestSender;
  bool isTop = false;

  unsigned unreadCount() const { return unreadCount_; }
  void setUnreadCount(unsigned n) { unreadCount_ = n; }

  const Text& id_() const { return threadId; }
  // Newest first: -1 when this thread was updated later.
  int compare(const QZDMThread& other) const;
  int logicCompare(const QZDMThread& other) const { return compare(other); }

  int getAvatarType() const override { return 4; }
  std::shared_ptr<QZImageSize> avatarScaleToSize() const override;
  std::optional<std::string> getAvatarLoadURL() const override { return avatarLoadURLAtIndex(0); }
  std::optional<std::string> getAvatarCacheKey() override { return avatarCacheKeyAtIndex(0); }
  void removeAvatarCacheKey() override {}
  std::optional<std::string> avatarLoadURLAtIndex(unsigned index) const override;
  std::optional<std::string> avatarCacheKeyAtIndex(unsigned index) override;

 private:
  unsigned unreadCount_ = 0;
};

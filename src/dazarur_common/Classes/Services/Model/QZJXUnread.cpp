/*
 * Reads one user's unread count out of the polled map and gives a whole number from 0 to the
 * largest int, whatever the entry holds.
 */
#include "dazarur_common/Classes/Services/Model/QZJXUnread.h"
#include "platform/core/Saturating.h"

#include <cmath>
#include <limits>

std::shared_ptr<QZJXUnread> QZJXUnread::initWithDictionary(const platform::Value& dict) {
  auto unread = std::make_shared<QZJXUnread>();
  unread->setUnreadDictionary(dict);
  return unread;
}

unsigned QZJXUnread::unreadCountForUserId(const std::optional<std::string>& userId) const {
  if (!userId) return 0;
  const platform::Value* entry = platform::find(unreadDictionary_, *userId);
  if (!entry || !entry->is_object()) return 0;
  const platform::Value* count = platform::find(*entry, kUnreadCountKey);
  if (!count || !count->is_number()) return 0;
  const double value = count->get<double>();
  // NaN has to be caught here: it passes both range comparisons and would reach the cast.
  if (!std::isfinite(value) || value <= 0) return 0;
  // The cap is the int maximum although the result is unsigned, so 3000000000 reads as 2147483647.
  if (value >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  return platform::saturatingCast<unsigned>(value);
}

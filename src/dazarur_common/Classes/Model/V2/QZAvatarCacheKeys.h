#pragma once
// Disk-cache keys of avatar URLs kept in a record's memo map: computed once
// under the memo key, then read back without looking at the URL again.
#include "dazarur_common/Classes/Model/V2/QZObject.h"

#include <optional>
#include <string>

namespace QZAvatarCacheKeys {

// The memo under `memoKey`, else the key of `url` stored there (when there is one).
std::optional<std::string> memoCacheKey(QZObject& record, const std::string& memoKey,
                                        const std::optional<std::string>& url);

}  // namespace QZAvatarCacheKeys

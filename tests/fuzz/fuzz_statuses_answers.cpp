// The answers of the statuses, vote, upload and friendships services, read
// as their handlers read them: timelines of every type, comment lists,
// cursor pages, counts, single statuses, flags, unread counters, vote
// results, the latest votes, file ids and follows.
#include "FuzzSupport.h"
#include "dazarur_common/Classes/Model/V2/QZUser.h"
#include "dazarur_common/Classes/Services/Model/QZServiceFriendshipsActionHander.h"
#include "dazarur_common/Classes/Services/Model/QZServiceStatusesActionHander.h"
#include "dazarur_common/Classes/Services/Model/QZServiceVoteActionHander.h"
#include "dazarur_common/Classes/Services/Model/QZUploadActionHander.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::startPlatform();
  std::optional<platform::Value> json = fuzzsupport::json(data, size);
  if (!json) return 0;
  using H = QZServiceStatusesActionHander;
  for (unsigned type : {0u, 1u, 2u, 3u, 4u, 10u, 11u, 30u, 1024u}) (void)H::statusesOfJSON(json, type);
  (void)H::commentStatusesOfJSON(json);
  (void)H::userTimelineOfJSON(json);
  (void)H::usersOfJSON(json);
  (void)H::statusCountsOfJSON(json);
  (void)H::singleStatusOfJSON(json);
  (void)H::commentDestroyedOfJSON(json);
  (void)H::shareSignInOfJSON(json);
  (void)H::unreadOfJSON(json);
  (void)QZServiceVoteActionHander::voteResultOfJSON(json);
  (void)QZServiceVoteActionHander::latestVotesOfJSON(json);
  (void)QZUploadActionHander::fileIdOfJSON(json);
  (void)QZServiceFriendshipsActionHander::_parseAsUser(json);
  (void)QZServiceFriendshipsActionHander::friendsOfJSON(json);
  return 0;
}

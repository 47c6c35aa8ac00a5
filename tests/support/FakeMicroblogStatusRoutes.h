#pragma once
// The statuses, vote, upload and friendships actions of the fake microblog
// server: timelines, single statuses, comments, counts, unread counters,
// posting, forwarding, commenting and deleting, the sign-in share, file
// uploads, votes and follows. Their data lives in the server's data set
// ("statuses" with pictures, "comments", "votes", "follows", "uploads"),
// seeded from its persons on the first action.
#include "platform/core/Value.h"

namespace platform::testing {

class FakeMicroblogServer;

namespace FakeMicroblogStatusRoutes {
// Adds the actions to the server (once per server).
void install(FakeMicroblogServer& server);
// Fills the statuses, comments, votes and follows of a data set that has
// none yet; pictures are addressed under `pictureBase`.
void seed(Value& data, const std::string& pictureBase);
}  // namespace FakeMicroblogStatusRoutes

}  // namespace platform::testing

#pragma once
// The favourites, likes, direct messages and groups of the fake microblog
// server: routes added through its action handlers, answering from its data
// set. What the company's persons favour, like, write to each other and
// post in groups is seeded into the data set on first use ("favorites",
// "likes", "dmThreads", "mbGroups"), so every answer stays consistent with
// the persons and the company the other routes serve.
#include "support/FakeMicroblogServer.h"

namespace platform::testing {

void addMicroblogSocialRoutes(FakeMicroblogServer& server);

// The seeded demo data these routes add to a data set lacking them.
void seedMicroblogSocialData(Value& data);

}  // namespace platform::testing

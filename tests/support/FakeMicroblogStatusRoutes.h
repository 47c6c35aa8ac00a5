#pragma once
// The statuses, vote, upload and friendships actions of the fake microblog
// server: timelines, single statuses, comments, counts, unread counters,
// posting, forwarding, commenting and deleting, the sign-in share, file
// uploads, votes and follows. Their data lives in the server's data set
// ("statuses" with pictures, "comments", "votes", "follows", "uploads"),
// seeded from its persons on the first action. Uploaded files are kept for
// the run and served by the file server ("/microblog/filesvr/<id>"); posts
// with "fileids" carry those addresses.
#include "platform/core/Value.h"

#include <optional>
#include <string>

namespace platform::testing {

class FakeMicroblogServer;

namespace FakeMicroblogStatusRoutes {
// Adds the actions to the server (once per server).
void install(FakeMicroblogServer& server);
// Fills the statuses, comments, votes and follows of a data set that has
// none yet; pictures are addressed under `pictureBase`.
void seed(Value& data, const std::string& pictureBase);

// Test switches, counted from when they are set: the n-th upload (from 1;
// 0 for none) fails with a 500, or stalls without an answer; neither keeps
// its file. A message refusal is the JSON every new direct message is then
// answered with (status 400).
struct UploadSwitches {
  int failUpload = 0;
  int stallUpload = 0;
  std::optional<Value> messageRefusal;
};
void setUploadSwitches(FakeMicroblogServer& server, const UploadSwitches& switches);
// How many statuses, comments and group statuses the server holds with
// exactly this text.
int statusCountWithText(FakeMicroblogServer& server, const std::string& statusText);
// A status any timeline may show (posted, seeded, the data set's own, a
// group's, one a forward quotes), as the routes answer it; nothing when
// no timeline could show it.
std::optional<Value> findStatus(const Value& data, const std::string& id);
// The statuses a person posted on this server (new ones, forwards, sign-in
// shares), newest first, as the timelines answer them.
Value postedStatusesOf(const Value& data, const std::string& personId);
// The next `count` "statuses/repost.json" are answered 500 and keep nothing.
void setRepostFailures(FakeMicroblogServer& server, int count);
// While set, every "statuses/update.json" is held without an answer (kept
// apart from the upload switches, which reset it); how many were held.
void setStatusUpdateStall(FakeMicroblogServer& server, bool stall);
long long statusUpdateStalls(FakeMicroblogServer& server);
}  // namespace FakeMicroblogStatusRoutes

}  // namespace platform::testing

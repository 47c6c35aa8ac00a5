#pragma once
// The fake microblog server's account, sign-up, client, network, topic,
// user, address-book, inbox, to-do, e-mail configuration and collection
// actions, answered from the server's data set (its company and persons)
// with the inbox items, to-dos, topics and teams of the demo company
// added here. The public sign-up and password-reset actions and the
// invitation lookup are served without a signature, as the real server
// does; everything else goes through the server's signature check.
namespace platform::testing {

class FakeMicroblogServer;

namespace FakeMicroblogDirectoryRoutes {
// The verification code every sign-up and reset accepts.
inline constexpr const char* kVerificationCode = "246810";
void install(FakeMicroblogServer& server);
}  // namespace FakeMicroblogDirectoryRoutes

}  // namespace platform::testing

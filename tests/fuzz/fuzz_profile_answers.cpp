// The answers the profile screens read: a page of followed users or
// followers as the list takes it, a user record of a follow, the friendship
// check, and the banner chosen for a record that did not come. The input is
// the answer's body.
#include "FuzzSupport.h"
#include "auth/NetworkUserController.h"
#include "auth/ProfileViewController.h"
#include "dazarur_common/Classes/Services/Model/QZServiceFriendshipsActionHander.h"
#include "dazarur_common/Classes/Services/Model/QZServiceStatusesActionHander.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::startPlatform();
  // As the response reads it: only an object or an array counts.
  auto parsed = fuzzsupport::json(data, size);
  if (parsed && !parsed->is_object() && !parsed->is_array()) parsed.reset();
  if (auto page = NetworkUserController::pageOfResults(QZServiceStatusesActionHander::usersOfJSON(parsed)))
    for (const auto& user : page->users) (void)user->userId->size();
  (void)QZServiceFriendshipsActionHander::_parseAsUser(parsed);
  (void)QZServiceFriendshipsActionHander::friendsOfJSON(parsed);
  (void)ProfileViewController::failureMessageForJSON(parsed);
  return 0;
}

#pragma once
// How the list of a user's companies answers an invite link's membership check.
#include <string>

class QZLinkInviteDataSource {
 public:
  virtual ~QZLinkInviteDataSource() = default;
  // YES when one of the companies the user belongs to has this id.
  virtual bool checkInvitedCompany(const std::string& companyId) const = 0;
  // The open id of the invited user.
  virtual std::string invitedPersonInfo() const = 0;
};

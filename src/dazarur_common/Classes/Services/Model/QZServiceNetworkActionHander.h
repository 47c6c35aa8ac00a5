#pragma once
// The company networks (teams) under "/network/": the joined networks flat
// and as a tree, team creation, search, applications, invitations,
// sign-out, the invitation link and the inviter of an invitation token.
//
// Results: the network lists a QZCompositeParser::List<QZCommunity> (nil
// for an invalid answer or one without "data" where the list is under it);
// "inviteToTeam" a QZCompositeParser::List<QZABRecord>; "getInvitationURL"
// the "data" object as a platform::Value; the others the JSON answer as it
// came (also beside a failed status). "selectByDomain" sends nothing.
#include "dazarur_common/Classes/Services/Model/QZServiceActionTable.h"

class QZServiceNetworkActionHander : public QZTableServiceActionHander {
 public:
  static const char* supportedServiceActionPath() { return "/network/"; }
  static std::shared_ptr<QZServiceNetworkActionHander> init();
  static const std::vector<QZServiceActionRow>& actionTable();

  static std::any _parseCommunities(const QZServiceAnswer& answer);
  static std::any _parseCommunitiesWithErrorCode(const QZServiceAnswer& answer);
};

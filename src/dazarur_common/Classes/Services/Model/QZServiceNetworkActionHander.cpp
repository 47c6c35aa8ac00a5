/*
 * Serves the network and team requests through one static table, whose rows pair a service name
 * with a queue, a mask, a path suffix and a reader. Two shapes of answer are told apart: list and
 * tree_list read the whole JSON as communities, while the team lists and the two invitation
 * readers look inside the "data" entry. The readers defined here return an empty std::any when
 * they find nothing to use.
 */
#include "dazarur_common/Classes/Services/Model/QZServiceNetworkActionHander.h"

#include "dazarur_common/Classes/Model/V2/QZABRecord.h"
#include "dazarur_common/Classes/Model/V2/QZCommunity.h"
#include "dazarur_common/Classes/Model/V2/QZCompositeParser.h"
#include "foundation/NSDictionary+QZ_Additions.h"

namespace {

using ServiceNetworkActionHanderH = QZServiceNetworkActionHander;
using ServiceNetworkActionHanderRow = QZServiceActionRow;
using ServiceNetworkActionHanderQ = ServiceNetworkActionHanderRow::Queue;

// The "data" entry of an object answer; nullptr when missing, null or the
// answer is no object.
const platform::Value* dataOf(const QZServiceAnswer& a) {
  if (!a.json || !a.json->is_object()) return nullptr;
  return NSDictionary_QZ_Additions::objectNotNSNullForKey(*a.json, "data");
}

std::any invitedRecords(const QZServiceAnswer& a) {
  const platform::Value* data = dataOf(a);
  // An empty array counts as no result, so the parser gets at least one element.
  if (!data || !data->is_array() || data->empty()) return {};
  if (auto records = ServiceNetworkActionHanderH::parserWithClass<QZCompositeParser>()->parseAsABRecord(*data)) return records;
  return {};
}

std::any invitationURL(const QZServiceAnswer& a) {
  const platform::Value* data = dataOf(a);
  if (!data || !data->is_object()) return {};
  // The map is copied into the result, because data only points into the answer's own JSON.
  return *data;
}

}  // namespace

std::any QZServiceNetworkActionHander::_parseCommunities(const QZServiceAnswer& a) {
  if (!a.valid || !a.json) return {};
  // The top-level value goes to the parser whatever its shape; a null list from it ends as an
  // empty result.
  if (auto list = parserWithClass<QZCompositeParser>()->parseAsCommunities(*a.json)) return list;
  return {};
}

// Gives the same kind of result as _parseCommunities, for answers that wrap the list in an object.
// {"data":[...]} hands the inner array to the parser, while a bare [...] has no "data" and gives
// nothing.
std::any QZServiceNetworkActionHander::_parseCommunitiesWithErrorCode(const QZServiceAnswer& a) {
  if (!a.valid) return {};
  const platform::Value* data = dataOf(a);
  if (!data) return {};
  if (auto list = parserWithClass<QZCompositeParser>()->parseAsCommunities(*data)) return list;
  return {};
}

const std::vector<QZServiceActionRow>& QZServiceNetworkActionHander::actionTable() {
  // selectByDomain goes on no queue, so it carries neither suffix nor reader. A new row whose list
  // sits under "data" needs _parseCommunitiesWithErrorCode; one whose answer is the list itself
  // needs _parseCommunities.
  static const std::vector<ServiceNetworkActionHanderRow> rows = {
      {"list", ServiceNetworkActionHanderQ::Receive, 1, "network/list.json", _parseCommunities},
      {"tree_list", ServiceNetworkActionHanderQ::Receive, 1, "network/tree_list.json", _parseCommunities},
      {"selectByDomain", ServiceNetworkActionHanderQ::None, 0, nullptr, nullptr},
      {"isNeedNextAdmin", ServiceNetworkActionHanderQ::Receive, 3, "team/isNeedNextAdmin.json", anyJSON},
      {"teamSignOut", ServiceNetworkActionHanderQ::Send, 3, "team/sign-out.json", anyJSON},
      {"teamInvitations", ServiceNetworkActionHanderQ::Receive, 1, "team/list/inviteed-teams.json", _parseCommunitiesWithErrorCode},
      {"applyJoinTeam", ServiceNetworkActionHanderQ::Send, 1, "team/apply-join-team.json", anyJSON},
      {"processTeamInvitation", ServiceNetworkActionHanderQ::Send, 1, "team/accept-inviteing.json", anyJSON},
      {"createTeam", ServiceNetworkActionHanderQ::Send, 1, "team/create.json", anyJSON},
      {"searchTeam", ServiceNetworkActionHanderQ::Send, 1, "team/search.json", _parseCommunitiesWithErrorCode},
      {"cancelApplying", ServiceNetworkActionHanderQ::Send, 1, "team/cancel-applying.json", anyJSON},
      {"applyingTeams", ServiceNetworkActionHanderQ::Receive, 1, "team/list/applying-join-teams.json", _parseCommunitiesWithErrorCode},
      {"inviteToTeam", ServiceNetworkActionHanderQ::Send, 3, "team/invite.json", invitedRecords},
      {"getInvitationURL", ServiceNetworkActionHanderQ::Receive, 1, "invite/getShortLink.json", invitationURL},
      // The caller's configuration block sets the whole URL; no authorisation.
      {"getInvitePersonInfo", ServiceNetworkActionHanderQ::Receive, 0, nullptr, anyJSON},
  };
  return rows;
}

std::shared_ptr<QZServiceNetworkActionHander> QZServiceNetworkActionHander::init() {
  auto h = std::make_shared<QZServiceNetworkActionHander>();
  h->registerActionTable(actionTable());
  return h;
}

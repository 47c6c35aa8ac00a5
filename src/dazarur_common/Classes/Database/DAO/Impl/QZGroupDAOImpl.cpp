/*
 * Keeps the latest list of groups in the groups table and reads groups back singly or in order.
 * Saving a list first empties the table, so a group missing from the new list disappears. The
 * sorting index is stored with each group and orders the limited query, and both queries build
 * their objects with one row converter.
 */
#include "dazarur_common/Classes/Database/DAO/Impl/QZGroupDAOImpl.h"

#include "dazarur_common/Classes/Database/QZDBLog.h"
#include "dazarur_common/Classes/Model/V2/QZGroup.h"

using namespace SQLiteStatement_Extensions;

namespace {
// The positions here are those groupFromRow reads. sorting_index is left out, so a loaded list
// shows the order by its sequence alone.
constexpr const char* kGroupDAOImplColumns =
    "SELECT id, name, profile_image_url, summary, bulletin, latestMsgContent, latestMsgDate, type FROM groups ";

std::shared_ptr<QZGroup> groupFromRow(const platform::db::ResultSet& rs) {
  auto g = QZGroup::init();
  auto text = [&](int i) -> std::optional<std::string> {
    if (rs.columnIndexIsNull(i)) return std::nullopt;
    return rs.stringForColumnIndex(i);
  };
  g->groupId = text(0);
  g->name = text(1);
  g->profileImageURL = text(2);
  g->summary = text(3);
  g->bulletin = text(4);
  g->latestMsgContent = text(5);
  g->latestMsgDate = rs.dateForColumnIndex(6);
  g->type = static_cast<unsigned>(rs.intForColumnIndex(7));
  return g;
}
}  // namespace

void QZGroupDAOImpl::saveGroupsDatabaseRollback(const Groups& groups, Database& db, bool* rollback) {
  // Returning before the delete keeps the stored groups when the list is empty; clearing them
  // takes removeAllGroupsInDatabase.
  if (groups.empty()) return;
  if (!removeAllGroupsInDatabase(db)) QZ_DB_LOG("Try to remove all groups before save latest groups did fail.");
  auto s = prepare(db,
                   "REPLACE INTO groups(id, name, profile_image_url, summary, bulletin, latestMsgContent, "
                   "latestMsgDate, type, sorting_index) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?);");
  for (const auto& g : groups) {
    if (!g) continue;
    bindStringAtIndex(s, g->groupId, 1);
    bindStringAtIndex(s, g->name, 2);
    bindStringAtIndex(s, g->profileImageURL, 3);
    bindStringAtIndex(s, g->summary, 4);
    bindStringAtIndex(s, g->bulletin, 5);
    bindStringAtIndex(s, g->latestMsgContent, 6);
    bindDateAtIndex(s, g->latestMsgDate, 7);
    bindIntAtIndex(s, static_cast<int32_t>(g->type), 8);
    bindIntAtIndex(s, static_cast<int32_t>(g->sortingIndex), 9);
    if (!step(s)) {
      // The old rows were deleted above, so stopping here leaves a partial list unless the caller
      // rolls back. The flag is raised but not lowered, so it must start as false.
      if (rollback) *rollback = true;
      QZ_DB_LOG("Can not save group with id=" + g->groupId.value_or("(null)"));
      break;
    }
    // A stepped statement must be reset before the next group is bound to it.
    resetStatement(s);
  }
  finalizeStatement(s);
}

std::shared_ptr<QZGroup> QZGroupDAOImpl::queryGroupWithIdDatabase(const Text& groupId, Database& db) {
  if (!groupId) return nullptr;
  auto rs = db.executeQuery(sqlJoin(kGroupDAOImplColumns, "WHERE id=?;"), {groupId});
  std::shared_ptr<QZGroup> g;
  if (rs && rs->next()) g = groupFromRow(*rs);
  if (rs) rs->close();
  return g;
}

QZGroupDAO::Groups QZGroupDAOImpl::queryGroupsWithLimitDatabase(unsigned limit, Database& db) {
  Groups out;
  auto rs = db.executeQuery(sqlJoin(kGroupDAOImplColumns, "ORDER BY sorting_index ASC LIMIT ?;"), {limit});
  while (rs && rs->next()) out.push_back(groupFromRow(*rs));
  return out;
}

bool QZGroupDAOImpl::removeAllGroupsInDatabase(Database& db) { return db.executeUpdate("DELETE FROM groups;"); }

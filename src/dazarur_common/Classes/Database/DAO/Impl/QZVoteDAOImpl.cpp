/*
 * Stores votes across three tables: the vote itself in votes, its choices in vote_options and its
 * author in the users table. Saving writes the vote row first and then the author and options;
 * loading reads the vote row, closes the result set, and then fetches the other two by id.
 * Removing a vote also removes its options but leaves the author.
 */
#include "dazarur_common/Classes/Database/DAO/Impl/QZVoteDAOImpl.h"

#include "dazarur_common/Classes/Database/QZDBLog.h"
#include "dazarur_common/Classes/Database/QZDudizDAOManager.h"
#include "dazarur_common/Classes/Database/DAO/QZUserDAO.h"
#include "dazarur_common/Classes/Model/V2/QZUser.h"
#include "platform/core/Saturating.h"

#include <cmath>

using namespace SQLiteStatement_Extensions;

// Sets the flag only on failure, so the caller must initialise it and decide about the rollback.
// Only a failed vote row raises it; failures to write authors or options are just logged.
void QZVoteDAOImpl::saveVotesDatabaseRollback(const Votes& votes, Database& db, bool* rollback) {
  if (votes.empty()) return;
  auto s = prepare(db,
                   "REPLACE INTO votes(vote_id, name, author_id, max_vote_item_count, participant_count, "
                   "created_time, closed_time, is_ended, selected_option_ids, state) VALUES(?, ?, ?, ?, ?, ?, ?, ?, "
                   "?, ?)");
  auto& users = *QZDudizDAOManager::globalDudizDAOManager().userDAO();
  for (const auto& v : votes) {
    if (!v) continue;
    int i = 1;
    bindStringAtIndex(s, v->voteId, i++);
    bindStringAtIndex(s, v->name, i++);
    // Only the author's id is kept in the vote row; a vote without an author gets no id here.
    bindStringAtIndex(s, v->author ? v->author->userId : std::nullopt, i++);
    bindIntAtIndex(s, v->maxVoteItemCount, i++);
    bindIntAtIndex(s, v->participantCount, i++);
    bindDoubleAtIndex(s, v->createdTime, i++);
    bindDoubleAtIndex(s, v->closedTime, i++);
    bindBoolAtIndex(s, v->isEnded, i++);
    // The chosen option ids are packed into one text column, which selectedOptionIDsStringAsArray
    // unpacks on reading.
    bindStringAtIndex(s, QZVote::selectedOptionIDsAsString(v->selectedOptionIDs), i++);
    bindIntAtIndex(s, static_cast<int32_t>(v->state), i++);
    if (!step(s)) {
      if (rollback) *rollback = true;
      QZ_DB_LOG("Can not save vote with id=" + v->voteId.value_or("(null)"));
      // Votes after the failed one are not tried, and this vote's author and options are not
      // written.
      break;
    }
    users.saveUserDatabase(v->author, db);
    saveVoteOptionsWithVoteIdDatabase(v->voteOptions, v->voteId, db);
    resetStatement(s);
  }
  finalizeStatement(s);
}

void QZVoteDAOImpl::saveVoteDatabase(const std::shared_ptr<QZVote>& vote, Database& db) {
  if (!vote) return;
  // The flag exists only to satisfy the call and is dropped, so a failed single save shows up only
  // in the log.
  bool ownFlag = false;
  saveVotesDatabaseRollback({vote}, db, &ownFlag);
}

void QZVoteDAOImpl::saveVoteOptionsWithVoteIdDatabase(const std::shared_ptr<QZVote::Options>& options,
                                                      const Text& voteId, Database& db) {
  if (!options || options->empty() || !voteId) return;
  auto s = prepare(db, "REPLACE INTO vote_options(option_id, vote_id, name, count) VALUES(?, ?, ?, ?)");
  for (const auto& o : *options) {
    if (!o) continue;
    bindStringAtIndex(s, o->optionId, 1);
    bindStringAtIndex(s, voteId, 2);
    bindStringAtIndex(s, o->name, 3);
    // The bound integer is signed 32-bit, so a count of 3000000000 is stored as -1294967296; the
    // cast to unsigned on reading turns it back into 3000000000.
    bindIntAtIndex(s, static_cast<int32_t>(o->count), 4);
    if (!step(s))
      QZ_DB_LOG("Can not save vote option with id=" + o->optionId.value_or("(null)") + " and vote id=" + *voteId);
    resetStatement(s);
  }
  finalizeStatement(s);
}

// A missing vote id gives null, while a vote with no stored options gives an empty list.
std::shared_ptr<QZVote::Options> QZVoteDAOImpl::queryVoteOptionsWithVoteIdDatabase(const Text& voteId, Database& db) {
  if (!voteId) return nullptr;
  auto out = std::make_shared<QZVote::Options>();
  auto rs = db.executeQuery("SELECT option_id, name, count FROM vote_options WHERE vote_id = ?;", {voteId});
  while (rs && rs->next()) {
    auto o = QZVoteOption::init();
    o->optionId = textAt(*rs, 0);
    o->name = textAt(*rs, 1);
    o->count = static_cast<unsigned>(rs->intForColumnIndex(2));
    out->push_back(o);
  }
  return out;
}

std::shared_ptr<QZVote> QZVoteDAOImpl::queryVoteWithIdDatabase(const Text& voteId, Database& db) {
  if (!voteId) return nullptr;
  auto rs = db.executeQuery(
      "SELECT vote_id, name, author_id, max_vote_item_count, participant_count, created_time, closed_time, is_ended, "
      "selected_option_ids, state FROM votes WHERE vote_id = ?;",
      {voteId});
  if (!rs || !rs->next()) return nullptr;
  auto v = QZVote::init();
  v->voteId = textAt(*rs, 0);
  v->name = textAt(*rs, 1);
  // Held aside because the user is looked up only after this result set is closed.
  Text authorId = textAt(*rs, 2);
  v->maxVoteItemCount = rs->intForColumnIndex(3);
  v->participantCount = rs->intForColumnIndex(4);
  v->createdTime = rs->doubleForColumnIndex(5);
  v->closedTime = rs->doubleForColumnIndex(6);
  // The fraction is cut off before the test, so 0.5 counts as not ended while 1 or 2.9 counts as
  // ended. The saturating cast keeps values too large for long long within its range.
  v->isEnded = platform::saturatingCast<long long>(std::trunc(rs->doubleForColumnIndex(7))) != 0;
  v->selectedOptionIDs = QZVote::selectedOptionIDsStringAsArray(textAt(*rs, 8));
  v->state = static_cast<unsigned>(rs->intForColumnIndex(9));
  rs->close();
  v->author = QZUser::userWithIdDatabase(authorId, db);
  v->voteOptions = queryVoteOptionsWithVoteIdDatabase(voteId, db);
  return v;
}

bool QZVoteDAOImpl::removeVoteOptionsWithIdDatabase(const Text& voteId, Database& db) {
  if (!voteId) return false;
  return db.executeUpdate("DELETE FROM vote_options WHERE vote_id=?;", {voteId});
}

bool QZVoteDAOImpl::removeVoteWithIdDatabase(const Text& voteId, Database& db) {
  if (!voteId) return false;
  bool ok = db.executeUpdate("DELETE FROM votes WHERE vote_id=?;", {voteId});
  // Options go only after the vote's delete reports success, and the result returned is that of
  // the vote alone.
  if (ok) (void)removeVoteOptionsWithIdDatabase(voteId, db);
  return ok;
}

bool QZVoteDAOImpl::removeAllVotesInDatabase(Database& db) {
  (void)db.executeUpdate("DELETE FROM vote_options;");
  // The result covers this delete only; the one for the options is ignored.
  return db.executeUpdate("DELETE FROM votes;");
}

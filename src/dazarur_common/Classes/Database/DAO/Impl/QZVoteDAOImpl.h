/*
 * Declares the vote store, which adds public methods for vote options to those of the abstract DAO
 * interface. Saving, loading and removing a vote call them internally, and they can also be used
 * alone with a vote id.
 */
#pragma once
#include "dazarur_common/Classes/Database/DAO/Impl/QZBaseDAOImpl.h"
#include "dazarur_common/Classes/Database/DAO/QZVoteDAO.h"
#include "dazarur_common/Classes/Model/V2/QZVote.h"

class QZVoteDAOImpl : public QZBaseDAOImpl, public QZVoteDAO {
 public:
  using Database = platform::db::Database;
  using Text = QZBaseDAOImpl::Text;
  void saveVotesDatabaseRollback(const Votes& votes, Database& db, bool* rollback) override;
  // Takes no rollback flag, so callers that need to know about a failure should use the list
  // version.
  void saveVoteDatabase(const std::shared_ptr<QZVote>& vote, Database& db) override;
  std::shared_ptr<QZVote> queryVoteWithIdDatabase(const Text& voteId, Database& db) override;
  bool removeVoteWithIdDatabase(const Text& voteId, Database& db) override;
  bool removeAllVotesInDatabase(Database& db) override;

  // Options missing from `options` but stored earlier stay.
  void saveVoteOptionsWithVoteIdDatabase(const std::shared_ptr<QZVote::Options>& options, const Text& voteId,
                                         Database& db);
  std::shared_ptr<QZVote::Options> queryVoteOptionsWithVoteIdDatabase(const Text& voteId, Database& db);
  bool removeVoteOptionsWithIdDatabase(const Text& voteId, Database& db);
};

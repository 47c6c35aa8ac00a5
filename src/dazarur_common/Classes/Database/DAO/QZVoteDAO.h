/*
 * No method here takes an option on its own, so options are reached through their vote. Votes are
 * saved singly or as a list, and found or removed by id.
 */
#pragma once
// Votes and their options.
#include "platform/db/Database.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class QZVote;

class QZVoteDAO {
 public:
  using Database = platform::db::Database;
  using Text = std::optional<std::string>;
  using Votes = std::vector<std::shared_ptr<QZVote>>;
  virtual ~QZVoteDAO() = default;

  // The list form is given a rollback pointer; the single save below has neither that nor a return
  // value.
  virtual void saveVotesDatabaseRollback(const Votes& votes, Database& db, bool* rollback) = 0;
  virtual void saveVoteDatabase(const std::shared_ptr<QZVote>& vote, Database& db) = 0;
  virtual std::shared_ptr<QZVote> queryVoteWithIdDatabase(const Text& voteId, Database& db) = 0;
  // The vote and, when that succeeded, its options.
  virtual bool removeVoteWithIdDatabase(const Text& voteId, Database& db) = 0;
  virtual bool removeAllVotesInDatabase(Database& db) = 0;
};

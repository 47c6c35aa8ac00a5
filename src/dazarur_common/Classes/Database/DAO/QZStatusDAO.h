/*
 * Five families of methods of much the same shape, one for each table: save one or many, query,
 * remove one, remove all. Forwarded statuses are passed as QZStatus like those of the timeline
 * cache, while mentions, comments and group statuses have types of their own. The batch saves get
 * a rollback pointer, except the one for forwarded statuses.
 */
#pragma once
// The five status tables: the timeline cache, forwarded statuses, mentions
// of the user, comments addressed to the user and group timelines. A saved
// status brings its author, forwarded status, extend status, extra message,
// pictures and attachments along; each timeline is trimmed after a save.
#include "platform/db/Database.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class QZStatus;
class QZMentionMeStatus;
class QZCommentMeStatus;
class QZGroupStatus;

class QZStatusDAO {
 public:
  using Database = platform::db::Database;
  using Text = std::optional<std::string>;
  using Statuses = std::vector<std::shared_ptr<QZStatus>>;
  using MentionMeStatuses = std::vector<std::shared_ptr<QZMentionMeStatus>>;
  using CommentMeStatuses = std::vector<std::shared_ptr<QZCommentMeStatus>>;
  using GroupStatuses = std::vector<std::shared_ptr<QZGroupStatus>>;
  virtual ~QZStatusDAO() = default;

  // The single save has neither a return value nor a rollback pointer, so its signature gives the
  // caller no word of a failure.
  virtual void saveStatusDatabase(const std::shared_ptr<QZStatus>& status, Database& db) = 0;
  virtual void saveStatusesDatabaseRollback(const Statuses& statuses, Database& db, bool* rollback) = 0;
  // An update and not a save: the related records and the trimming described above belong to
  // saves.
  virtual void updateStatusCountsDatabase(const Statuses& statuses, Database& db) = 0;
  // The wanted state is passed in rather than toggled, so repeating the call with the same
  // arguments asks for the same result.
  virtual void updateLikedStatusIdDatabase(bool liked, const Text& statusId, Database& db) = 0;
  virtual void updateFavoriteStatusIdDatabase(bool favorite, const Text& statusId, Database& db) = 0;
  // The limit is unsigned, so the -1 that means no limit in the direct-message thread query has no
  // counterpart here; with a 32-bit unsigned it would arrive as 4294967295.
  virtual Statuses queryStatusesWithTLTypeLimitDatabase(unsigned type, unsigned limit, Database& db) = 0;
  virtual bool removeStatusWithIdDatabase(const Text& statusId, Database& db) = 0;
  virtual bool removeAllStatusesInDatabase(Database& db) = 0;

  // Forwarded statuses share their type with the timeline but live in a table of their own, so the
  // type of an object does not tell which family of methods it belongs to.
  virtual void saveForwardedStatusDatabase(const std::shared_ptr<QZStatus>& status, Database& db) = 0;
  virtual void saveForwardedStatusesDatabase(const Statuses& statuses, Database& db) = 0;
  // Looked up one at a time by id; this is the one family without a list query.
  virtual std::shared_ptr<QZStatus> queryForwardedStatusWithIdDatabase(const Text& statusId, Database& db) = 0;
  virtual bool removeForwardedStatusWithIdDatabase(const Text& statusId, Database& db) = 0;
  virtual bool removeAllForwardedStatusesInDatabase(Database& db) = 0;

  virtual void saveMentionMeStatusDatabase(const std::shared_ptr<QZMentionMeStatus>& status, Database& db) = 0;
  virtual void saveMentionMeStatusesDatabaseRollback(const MentionMeStatuses& statuses, Database& db,
                                                     bool* rollback) = 0;
  virtual void updateMentionMeStatusCountsDatabase(const MentionMeStatuses& statuses, Database& db) = 0;
  virtual MentionMeStatuses queryMentionMeStatusesWithLimitDatabase(unsigned limit, Database& db) = 0;
  virtual bool removeMentionMeStatusWithIdDatabase(const Text& statusId, Database& db) = 0;
  virtual bool removeAllMentionMeStatusesInDatabase(Database& db) = 0;

  virtual void saveCommentMeStatusDatabase(const std::shared_ptr<QZCommentMeStatus>& status, Database& db) = 0;
  virtual void saveCommentMeStatusesDatabaseRollback(const CommentMeStatuses& statuses, Database& db,
                                                     bool* rollback) = 0;
  virtual void updateCommentMeStatusCountsDatabase(const CommentMeStatuses& statuses, Database& db) = 0;
  virtual CommentMeStatuses queryCommentMeStatusesWithLimitDatabase(unsigned limit, Database& db) = 0;
  virtual bool removeCommentMeStatusWithIdDatabase(const Text& statusId, Database& db) = 0;
  virtual bool removeAllCommentMeStatusesInDatabase(Database& db) = 0;

  virtual void saveGroupStatusDatabase(const std::shared_ptr<QZGroupStatus>& status, Database& db) = 0;
  virtual void saveGroupStatusesDatabaseRollback(const GroupStatuses& statuses, Database& db, bool* rollback) = 0;
  // Group statuses have a favourite update but, unlike mentions and comments, no update of their
  // counts.
  virtual void updateGroupStatusFavoriteGroupStatusIdDatabase(bool favorite, const Text& statusId, Database& db) = 0;
  // Nothing for no group id.
  virtual std::optional<GroupStatuses> queryGroupStatusesWithGroupIdLimitDatabase(const Text& groupId, unsigned limit,
                                                                                  Database& db) = 0;
  virtual bool removeGroupStatusWithIdDatabase(const Text& statusId, Database& db) = 0;
  virtual bool removeAllGroupStatusesInDatabase(Database& db) = 0;

  // Returns nothing, while the remove-all methods of the families answer with a bool, so a partial
  // failure cannot be read from this call.
  virtual void removeAllDataFromDatabase(Database& db) = 0;
};

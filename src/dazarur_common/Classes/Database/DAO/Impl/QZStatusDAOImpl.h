/*
 * Declares the database side of status storage for five kinds of record: timeline, forwarded,
 * mention-me, comment-me and group statuses. Each kind has its own save, query and remove calls,
 * while private helpers cover the properties, extra source and group rows of a status and trim old
 * rows. The connection is passed by reference into every call and no data member is declared here,
 * so calls share state through the database the caller supplies.
 */
#pragma once
#include "dazarur_common/Classes/Database/DAO/Impl/QZBaseDAOImpl.h"
#include "dazarur_common/Classes/Database/DAO/QZStatusDAO.h"

#include <map>

// Callers holding the QZStatusDAO interface reach the overrides below. The Text alias makes the
// unqualified name resolve to the QZBaseDAOImpl type inside this class.
class QZStatusDAOImpl : public QZBaseDAOImpl, public QZStatusDAO {
 public:
  using Database = platform::db::Database;
  using Text = QZBaseDAOImpl::Text;
  // Kept newest rows after each save.
  static constexpr unsigned kKeptStatusesPerType = 50, kKeptMentions = 20, kKeptComments = 20,
                            kKeptStatusesPerGroup = 50;

  void saveStatusDatabase(const std::shared_ptr<QZStatus>& status, Database& db) override;
  // The batch outcome goes back through the caller's rollback flag, because the return type is
  // void. Check the flag after the call rather than assuming the rows were kept.
  void saveStatusesDatabaseRollback(const Statuses& statuses, Database& db, bool* rollback) override;
  void updateStatusCountsDatabase(const Statuses& statuses, Database& db) override;
  void updateLikedStatusIdDatabase(bool liked, const Text& statusId, Database& db) override;
  void updateFavoriteStatusIdDatabase(bool favorite, const Text& statusId, Database& db) override;
  // The limit is applied within one type. With 50 rows kept per type, asking for 80 straight after
  // a save can give at most 50.
  Statuses queryStatusesWithTLTypeLimitDatabase(unsigned type, unsigned limit, Database& db) override;
  bool removeStatusWithIdDatabase(const Text& statusId, Database& db) override;
  bool removeAllStatusesInDatabase(Database& db) override;

  void saveForwardedStatusDatabase(const std::shared_ptr<QZStatus>& status, Database& db) override;
  // Unlike the other batch saves, this one takes no rollback flag, so its signature gives the
  // caller no failure result.
  void saveForwardedStatusesDatabase(const Statuses& statuses, Database& db) override;
  std::shared_ptr<QZStatus> queryForwardedStatusWithIdDatabase(const Text& statusId, Database& db) override;
  bool removeForwardedStatusWithIdDatabase(const Text& statusId, Database& db) override;
  bool removeAllForwardedStatusesInDatabase(Database& db) override;

  void saveMentionMeStatusDatabase(const std::shared_ptr<QZMentionMeStatus>& status, Database& db) override;
  void saveMentionMeStatusesDatabaseRollback(const MentionMeStatuses& statuses, Database& db, bool* rollback) override;
  void updateMentionMeStatusCountsDatabase(const MentionMeStatuses& statuses, Database& db) override;
  MentionMeStatuses queryMentionMeStatusesWithLimitDatabase(unsigned limit, Database& db) override;
  bool removeMentionMeStatusWithIdDatabase(const Text& statusId, Database& db) override;
  bool removeAllMentionMeStatusesInDatabase(Database& db) override;

  void saveCommentMeStatusDatabase(const std::shared_ptr<QZCommentMeStatus>& status, Database& db) override;
  void saveCommentMeStatusesDatabaseRollback(const CommentMeStatuses& statuses, Database& db, bool* rollback) override;
  void updateCommentMeStatusCountsDatabase(const CommentMeStatuses& statuses, Database& db) override;
  CommentMeStatuses queryCommentMeStatusesWithLimitDatabase(unsigned limit, Database& db) override;
  bool removeCommentMeStatusWithIdDatabase(const Text& statusId, Database& db) override;
  bool removeAllCommentMeStatusesInDatabase(Database& db) override;

  void saveGroupStatusDatabase(const std::shared_ptr<QZGroupStatus>& status, Database& db) override;
  void saveGroupStatusesDatabaseRollback(const GroupStatuses& statuses, Database& db, bool* rollback) override;
  void updateGroupStatusFavoriteGroupStatusIdDatabase(bool favorite, const Text& statusId, Database& db) override;
  // The optional separates "no result" from a result holding no rows, so test it before
  // dereferencing. The other list queries return their list directly.
  std::optional<GroupStatuses> queryGroupStatusesWithGroupIdLimitDatabase(const Text& groupId, unsigned limit,
                                                                          Database& db) override;
  bool removeGroupStatusWithIdDatabase(const Text& statusId, Database& db) override;
  bool removeAllGroupStatusesInDatabase(Database& db) override;

  // Returns nothing, whereas the removeAll calls for single kinds return bool; use those when the
  // outcome matters.
  void removeAllDataFromDatabase(Database& db) override;

  // Not marked override, unlike the calls above; this lookup and the next are declared on the
  // implementation class itself.
  std::shared_ptr<QZStatus> queryStatusWithIdDatabase(const Text& statusId, Database& db);
  // Despite the plural name, this yields a single record for one status id.
  std::shared_ptr<QZGroupStatus> queryGroupStatusesWithStatusIdDatabase(const Text& statusId, Database& db);

  using QueryInfo = std::map<std::string, std::string>;

 private:
  // Group rows of any status record (a commented status is a plain one).
  void saveGroupRowsDatabaseRollback(const Statuses& statuses, Database& db, bool* rollback);
  void _saveStatusPropertiesDatabase(const std::shared_ptr<QZStatus>& status, Database& db);
  // Returns void, so what it loads can only reach the caller through the object behind status,
  // which must exist beforehand.
  void _queryStatusPropertiesInfoDatabase(const std::shared_ptr<QZStatus>& status, const QueryInfo& info, Database& db);
  void _saveStatusExtraSourceDatabase(const std::shared_ptr<QZStatus>& status, Database& db);
  void _queryStatusExtraSourceDatabase(const std::shared_ptr<QZStatus>& status, Database& db);
  // Static, so the map depends on the four ids and not on any instance. Its type is the one the
  // properties query takes as info.
  static QueryInfo _statusQueryInfoWithAuthorIdForwardedStatusIdExtendStatusIdExtraMessageId(const Text& authorId,
                                                                                             const Text& forwardedId,
                                                                                             const Text& extendId,
                                                                                             const Text& extraId);
  // Trimming is scoped to one type: 50 rows each for two types means up to 100 rows together, and
  // a busy type does not push out another's.
  bool _cleanExpiredStatusesWithTLTypeLimitDatabase(unsigned type, unsigned limit, Database& db);
  // No type or group key here, so the limit covers mentions as a whole, as it does for comments
  // below.
  bool _cleanExpiredMentionMeStatusesWithLimitDatabase(unsigned limit, Database& db);
  bool _cleanExpiredCommentMeStatusesWithLimitDatabase(unsigned limit, Database& db);
  // The group id confines trimming to one group, so a batch spanning several groups needs a call
  // for each of them.
  bool _cleanExpiredGroupStatusesLimitDatabase(const Text& groupId, unsigned limit, Database& db);
};

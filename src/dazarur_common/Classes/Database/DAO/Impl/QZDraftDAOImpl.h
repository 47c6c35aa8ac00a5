/*
 * Declares database access for drafts on top of QZBaseDAOImpl. The class adds no data members, so
 * its methods work on the Database the caller passes. A draft has to be saved before the two
 * update methods can change it, since they touch existing rows alone.
 */
#pragma once
#include "dazarur_common/Classes/Database/DAO/Impl/QZBaseDAOImpl.h"
#include "dazarur_common/Classes/Database/DAO/QZDraftDAO.h"

class QZDraftDAOImpl : public QZBaseDAOImpl, public QZDraftDAO {
 public:
  using Database = platform::db::Database;
  using Text = QZBaseDAOImpl::Text;
  bool saveDraftDatabase(const std::shared_ptr<QZDraft>& draft, Database& db) override;
  bool updateDraftDatabase(const std::shared_ptr<QZDraft>& draft, Database& db) override;
  bool updateDraftWithIdSendingTypeDatabase(int draftId, unsigned sending, Database& db) override;
  unsigned queryAllDraftsCountInDatabase(Database& db) override;
  unsigned queryAllDraftsCountWithTypeDatabase(int kind, Database& db) override;
  std::vector<int> queryAllDraftIdsWithTypeDatabase(int kind, Database& db) override;
  std::optional<Drafts> queryAllDraftsWithAuthorIdDatabase(const Text& authorId, Database& db) override;
  /* Nullopt means a missing author id and an empty list an author without matching drafts. */
  std::optional<Drafts> queryAllDraftsWithAuthorIdTypeDatabase(const Text& authorId, int kind, Database& db) override;
  Drafts queryAllDraftsWithDraftIdDatabase(int draftId, Database& db) override;
  /* Asset data does not come with the drafts and has to be asked for by id. */
  std::optional<platform::Data> queryDraftImageDataWithIdDatabase(int draftId, Database& db) override;
  bool removeDraftWithIdDatabase(int draftId, Database& db) override;
  bool removeAllDraftsInDatabase(Database& db) override;
};

#pragma once
// The user's unsent posts, comments and forwards. Nothing on the server can
// restore them.
#include "platform/core/Data.h"
#include "platform/db/Database.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class QZDraft;

class QZDraftDAO {
 public:
  using Database = platform::db::Database;
  using Text = std::optional<std::string>;
  using Drafts = std::vector<std::shared_ptr<QZDraft>>;
  // Kinds of the draft queries: 0 being sent, 1 not being sent, 2 all.
  static constexpr int kKindSending = 0, kKindNotSending = 1, kKindAll = 2;
  virtual ~QZDraftDAO() = default;

  // false when the draft was not stored.
  [[nodiscard]] virtual bool saveDraftDatabase(const std::shared_ptr<QZDraft>& draft, Database& db) = 0;
  virtual bool updateDraftDatabase(const std::shared_ptr<QZDraft>& draft, Database& db) = 0;
  virtual bool updateDraftWithIdSendingTypeDatabase(int draftId, unsigned sending, Database& db) = 0;
  virtual unsigned queryAllDraftsCountInDatabase(Database& db) = 0;
  virtual unsigned queryAllDraftsCountWithTypeDatabase(int kind, Database& db) = 0;
  // The ids of that kind of drafts, whoever wrote them.
  virtual std::vector<int> queryAllDraftIdsWithTypeDatabase(int kind, Database& db) = 0;
  virtual std::optional<Drafts> queryAllDraftsWithAuthorIdDatabase(const Text& authorId, Database& db) = 0;
  virtual std::optional<Drafts> queryAllDraftsWithAuthorIdTypeDatabase(const Text& authorId, int kind, Database& db) = 0;
  virtual Drafts queryAllDraftsWithDraftIdDatabase(int draftId, Database& db) = 0;
  virtual std::optional<platform::Data> queryDraftImageDataWithIdDatabase(int draftId, Database& db) = 0;
  virtual bool removeDraftWithIdDatabase(int draftId, Database& db) = 0;
  virtual bool removeAllDraftsInDatabase(Database& db) = 0;
};

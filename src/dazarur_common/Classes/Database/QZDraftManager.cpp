#include "dazarur_common/Classes/Database/QZDraftManager.h"

#include "dazarur_common/Classes/Database/DAO/QZDraftDAO.h"
#include "dazarur_common/Classes/Database/DAO/QZStatusDAO.h"
#include "dazarur_common/Classes/Database/QZDBLog.h"
#include "dazarur_common/Classes/Database/QZDudizDAOManager.h"
#include "dazarur_common/Classes/Model/V2/QZDraft.h"
#include "dazarur_common/Classes/Services/Model/QZManagerContext.h"
#include "dazarur_common/Classes/Services/Model/QZUserManager.h"
#include "media/QZUploadTaskHelper.h"

#include <set>
#include <string>

QZDraftManager& QZDraftManager::shareDraftManager() {
  static QZDraftManager* manager = new QZDraftManager;
  return *manager;
}

void QZDraftManager::deleteDraftsCompletionBlock(const std::vector<std::shared_ptr<QZDraft>>& drafts,
                                                 const QZDatabaseHelper::CompletionBlock& completion) {
  if (drafts.empty()) return;
  QZDatabaseHelper::inTransactionCompletionBlock(
      [&drafts](platform::db::Database& db, bool* rollback) -> std::any {
        auto& daos = QZDudizDAOManager::globalDudizDAOManager();
        bool success = true;
        for (const auto& draft : drafts) {
          if (!draft) continue;
          const int id = draft->draftId();
          success = daos.draftDAO()->removeDraftWithIdDatabase(id, db);
          if (!success) {
            QZ_DB_LOG("remove Darft failed");
            break;
          }
          // Forwards, comments, replies and sign-in shares have no local status.
          if (draft->type == QZDraft::kForward || draft->type == QZDraft::kComment || draft->type == QZDraft::kReply ||
              draft->type == QZDraft::kNewStatusElsewhere)
            continue;
          const std::string statusId = std::to_string(id);
          if (draft->groupId) (void)daos.statusDAO()->removeGroupStatusWithIdDatabase(statusId, db);
          else (void)daos.statusDAO()->removeStatusWithIdDatabase(statusId, db);
        }
        *rollback = !success;
        return success;
      },
      completion);
}

void QZDraftManager::resetSendingDraftsWithoutTask() {
  auto userId = QZManagerContext::globalManagerContext().userManager().currentUserId();
  if (!userId) return;
  // The pool is read here, on the main thread, and not made when there is none.
  std::set<std::string> running;
  if (auto pool = QZUploadTaskHelper::sharedIfMade())
    for (const auto& [id, task] : pool->taskPool())
      if (pool->isTaskOnRunning(id)) running.insert(id);
  QZDatabaseHelper::inDatabaseCompletionBlock(
      [userId, running](platform::db::Database& db) -> std::any {
        auto dao = QZDudizDAOManager::globalDudizDAOManager().draftDAO();
        auto sending = dao->queryAllDraftsWithAuthorIdTypeDatabase(userId, QZDraftDAO::kKindSending, db);
        if (!sending) return true;
        for (const auto& d : *sending) {
          if (!d || running.count(std::to_string(d->draftId()))) continue;
          (void)dao->updateDraftWithIdSendingTypeDatabase(d->draftId(), 0, db);
        }
        return true;
      },
      nullptr);
}

bool QZDraftManager::storeDraft(const std::shared_ptr<QZDraft>& draft) {
  if (!draft) return false;
  bool stored = false;
  QZDatabaseHelper::inDatabaseCompletionBlock(
      [draft](platform::db::Database& db) -> std::any {
        auto dao = QZDudizDAOManager::globalDudizDAOManager().draftDAO();
        if (draft->saved) {
          draft->realMask();
          return dao->updateDraftDatabase(draft, db);
        }
        bool inserted = dao->saveDraftDatabase(draft, db);
        if (inserted) draft->saved = true;
        return inserted;
      },
      [&stored](const std::any& result) {
        const bool* ok = std::any_cast<bool>(&result);
        stored = ok && *ok;
      });
  if (!stored) platform::log::warning("QZDB", "the draft " + std::to_string(draft->draftId()) + " was not stored");
  return stored;
}

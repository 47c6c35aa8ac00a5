/*
 * Six public entry points lead into two paths, one that stays on the calling thread and one that
 * goes through a worker. Both end in `runOnQueue`, which looks up the current queue and picks the
 * kind of transaction. The block's result travels back as a std::any and is passed on untouched.
 */
#include "dazarur_common/Classes/Database/QZDatabaseHelper.h"

#include "dazarur_common/Classes/Database/QZDBLog.h"
#include "dazarur_common/Classes/Database/QZDBManager.h"
#include "platform/core/Dispatch.h"

namespace {

enum class Kind { Plain, Exclusive, Deferred };

// Only the block that fits the kind is looked at; the callers pass null for the other.
std::any runOnQueue(Kind kind, const QZDatabaseHelper::DatabaseBlock& plain,
                    const QZDatabaseHelper::TransactionBlock& transaction) {
  // Looked up when the work runs, not when it was requested, so an asynchronous block goes to
  // whichever database is open by then. The local pointer keeps the queue object alive until the
  // block is done.
  auto queue = QZDBManager::sharedDBManager().databaseQueue();
  std::any result;
  if (!queue) {
    // The caller's completion gets an empty result; the log says why.
    QZ_DB_LOG("No microblog database is open: the block did not run");
    return result;
  }
  if (kind == Kind::Plain) {
    (void)queue->inDatabase([&](platform::db::Database& db) {
      if (plain) result = plain(db);
    });
    return result;
  }
  auto wrapper = [&](platform::db::Database& db, bool& rollback) {
    // The block writes straight into the queue's own flag. Its return value is kept after a
    // rollback too, so a result alone does not prove that anything was committed.
    if (transaction) result = transaction(db, &rollback);
  };
  // The outcome of the commit is the queue's to log; the caller learns
  // what its block returned.
  if (kind == Kind::Exclusive) (void)queue->inTransaction(wrapper);
  else (void)queue->inDeferredTransaction(wrapper);
  return result;
}

void runHere(Kind kind, const QZDatabaseHelper::DatabaseBlock& plain, const QZDatabaseHelper::TransactionBlock& transaction,
             const QZDatabaseHelper::CompletionBlock& completion) {
  std::any result = runOnQueue(kind, plain, transaction);
  if (completion) completion(result);
}

void runAsync(Kind kind, QZDatabaseHelper::DatabaseBlock plain, QZDatabaseHelper::TransactionBlock transaction,
              QZDatabaseHelper::CompletionBlock completion) {
  // The closure owns both blocks, because the caller has usually returned before the worker
  // starts. Whatever a block itself captured by reference must live until then.
  platform::dispatch::globalQueue().async(
      [kind, plain = std::move(plain), transaction = std::move(transaction), completion = std::move(completion)] {
        std::any result = runOnQueue(kind, plain, transaction);
        // Without a completion the worker ends here and never waits for the main thread.
        if (!completion) return;
        // The worker has left the database queue, so a main thread waiting
        // for that queue meanwhile does not hold this up.
        platform::dispatch::mainQueue().sync([&] { completion(result); });
      });
}

}  // namespace

void QZDatabaseHelper::inDatabaseCompletionBlock(const DatabaseBlock& block, const CompletionBlock& completion) {
  runHere(Kind::Plain, block, nullptr, completion);
}

void QZDatabaseHelper::asyncInDatabaseCompletionBlock(DatabaseBlock block, CompletionBlock completion) {
  runAsync(Kind::Plain, std::move(block), nullptr, std::move(completion));
}

void QZDatabaseHelper::inTransactionCompletionBlock(const TransactionBlock& block, const CompletionBlock& completion) {
  runHere(Kind::Exclusive, nullptr, block, completion);
}

void QZDatabaseHelper::asyncInTransactionCompletionBlock(TransactionBlock block, CompletionBlock completion) {
  runAsync(Kind::Exclusive, nullptr, std::move(block), std::move(completion));
}

void QZDatabaseHelper::inDeferredTransactionCompletionBlock(const TransactionBlock& block,
                                                            const CompletionBlock& completion) {
  runHere(Kind::Deferred, nullptr, block, completion);
}

void QZDatabaseHelper::asyncInDeferredTransactionCompletionBlock(TransactionBlock block, CompletionBlock completion) {
  runAsync(Kind::Deferred, nullptr, std::move(block), std::move(completion));
}

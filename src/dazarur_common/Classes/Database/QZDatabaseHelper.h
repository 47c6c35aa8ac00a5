#pragma once
// Runs a block on the open microblog database's serial queue: on the
// calling thread (which waits for its turn), or from a global queue with the
// completion handed to the main thread. The block's result reaches the
// completion after the commit or rollback. With no database open the block
// does not run and the completion gets an empty result.
//
// A block never calls the helper or the queue again: the queue is serial,
// so that would wait for itself; it is caught and stops the process with
// the file named.
#include "platform/db/Database.h"

#include <any>
#include <functional>

class QZDatabaseHelper {
 public:
  using DatabaseBlock = std::function<std::any(platform::db::Database&)>;
  // Setting the flag to true rolls the transaction back.
  using TransactionBlock = std::function<std::any(platform::db::Database&, bool* rollback)>;
  using CompletionBlock = std::function<void(const std::any& result)>;

  static void inDatabaseCompletionBlock(const DatabaseBlock& block, const CompletionBlock& completion);
  static void asyncInDatabaseCompletionBlock(DatabaseBlock block, CompletionBlock completion);
  static void inTransactionCompletionBlock(const TransactionBlock& block, const CompletionBlock& completion);
  static void asyncInTransactionCompletionBlock(TransactionBlock block, CompletionBlock completion);
  static void inDeferredTransactionCompletionBlock(const TransactionBlock& block, const CompletionBlock& completion);
  static void asyncInDeferredTransactionCompletionBlock(TransactionBlock block, CompletionBlock completion);
};

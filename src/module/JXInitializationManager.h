#pragma once
// The start of the bulk contact download after a sign-in. The contacts come
// through the conversation and organisation actions instead, so starting
// does nothing and calls neither block.
#include <functional>
#include <memory>

class JXInitializationManager {
 public:
  static std::shared_ptr<JXInitializationManager> sharedInitializationManager();

  void startInitializeCompletionBlockFailedBlock(const std::function<void()>& completionBlock,
                                                 const std::function<void()>& failedBlock);
};

#pragma once
// The state of the local person search's data: whether a contact download
// time is stored (the search may be used) and the operation that clears it
// so that the search data is rebuilt. The bulk contact download itself is
// not started: the contacts come through the conversation and organisation
// actions, so starting does nothing and calls neither block.
#include <functional>
#include <memory>
#include <string>

class JXInitializationManager;
void setJXInitializationManagerFirstInitializing(bool running);

class JXInitializationManager {
 public:
  static constexpr const char* kDataFileName = "data.dat";

  static std::shared_ptr<JXInitializationManager> sharedInitializationManager();

  void startInitializeCompletionBlockFailedBlock(const std::function<void()>& completionBlock,
                                                 const std::function<void()>& failedBlock);
  bool isInitializing() const { return initializing_; }
  bool isFirstInitializing() const { return firstInitializing_; }
  bool canUseT9Search() const;
  // Empties the stored download time (and saves) when there is one.
  void clearInitializationFlag();

  const std::string& dataFilePath() const { return dataFilePath_; }

 private:
  friend void setJXInitializationManagerFirstInitializing(bool);
  bool initializing_ = false;
  bool firstInitializing_ = false;
  std::string dataFilePath_;
};

namespace JXInitializationManager_testing {
// Makes the shared manager report the first contact download as running or not.
void setFirstInitializing(bool running);
}  // namespace JXInitializationManager_testing

#pragma once
// Refreshes the stored public accounts the IM poll names as changed: one
// fetch of their details at a time, each account stored with its photo URL
// percent-escaped, and the poll told whether the fetch succeeded.
//
// States: idle --start--> fetching --answer--> idle. A start while fetching
// is answered NO at once and leaves the fetch in flight alone.
#include "lorvist_common/net/PUXConnect.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class AppsClient;
class PersonSimpleDataModel;

class QZPubAcctFetchManager : public std::enable_shared_from_this<QZPubAcctFetchManager> {
 public:
  using CompletionBlock = std::function<void(bool)>;

  static std::shared_ptr<QZPubAcctFetchManager> sharedPubAcctFetchManager();

  void startPubAcctFetchWithPubAcctIdsCompletionBlock(const std::vector<std::string>& pubAcctIds,
                                                      CompletionBlock completionBlock);
  void getPublicListDidReceivedResult(const std::shared_ptr<AppsClient>& client, const PUXConnectResult& result);

  // The accounts of an answer's data: the dictionaries under "list", each
  // with its photo URL escaped. Nothing for any other shape.
  static std::vector<std::shared_ptr<PersonSimpleDataModel>> personsFromData(const platform::Value& data);
  // A photo URL with blanks, non-ASCII and the other unsafe characters escaped (UTF-8).
  static std::string escapedPhotoUrl(const std::string& url);

  bool fetching() const { return fetching_; }
  // Made on first use with this manager as target.
  std::shared_ptr<AppsClient> client();

 private:
  bool fetching_ = false;
  CompletionBlock completionBlock_;
  std::shared_ptr<AppsClient> client_;
};

#pragma once
// The fake document service of the microblog server: the JSON actions under
// "/docrest/doc/user/" (stow, my documents, my boxes, download with
// Range resume) for the data set's persons, by their "openToken", and the
// older signed lists under "<base>/snsapi/<network>/document/". Documents
// come from the data set's optional "documents" section ({"boxes": [{"id",
// "name","parentId"}], "files": [{"fileId","fileName","ext","docBoxId",
// "content", optional "time" in ms, "ownerName", "ownerId"}]}), else a demo
// set; the top folder is "0" (a parent of "" is the top folder too).
// Folders are listed as {"id","boxName","fatherId","fileIds"}, documents as
// {"id","fileId","fileName","fileExt","length","time","ownerName",…}.
#include "platform/core/Value.h"
#include "support/FakeServer.h"

#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace platform::testing {

class FakeDocumentServer {
 public:
  FakeDocumentServer();
  explicit FakeDocumentServer(const Value& dataSet);
  // Routes onto `host` (the microblog server's, as the real service shares
  // its host), which must outlive this object; start and stop are the host's.
  FakeDocumentServer(FakeServer& host, const Value& dataSet);

  [[nodiscard]] bool start(int port = 0) { return server_.start(port); }
  void stop() { server_.stop(); }
  // The microblog server base, "http://127.0.0.1:<port>".
  std::string baseURL() const { return server_.baseURL(); }
  // The microblog REST base, "<base>/snsapi".
  std::string snsBaseURL() const { return server_.baseURL() + "/snsapi"; }
  std::string networkId() const;
  FakeServer& server() { return server_; }

  // The bytes of a document (nothing when unknown).
  std::optional<std::string> contentOf(const std::string& fileId) const;
  // Ids the user stowed.
  std::set<std::string> stowedBy(const std::string& personId) const;

 private:
  FakeServer::Response handle(const std::string& action, const FakeServer::Request& request);
  FakeServer::Response download(const std::string& fileId, const FakeServer::Request& request) const;

  FakeServer ownServer_;
  FakeServer& server_;
  mutable std::mutex mutex_;
  Value persons_ = Value::array();
  std::string networkId_;
  Value boxes_ = Value::array();
  Value files_ = Value::array();
  std::map<std::string, std::set<std::string>> stowed_;
  // What each person downloaded, last first.
  std::map<std::string, std::vector<std::string>> downloaded_;
};

}  // namespace platform::testing

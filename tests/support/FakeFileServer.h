#pragma once
// The fake of the maker's file server on the fake-server kit: "upload"
// (part "file") and "multiUpload" (parts "File1"…) with the fields "appName"
// and "expiredTime", "download" of a stored file with and without Range, and
// "querysize". Files are kept per application name, answers are JSON
// objects with "fileUUID" and "size" as the file server gives them. The same
// server is the demo back end.
#include "support/FakeServer.h"

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace platform::testing {

class FakeFileServer {
 public:
  struct StoredFile {
    std::string appName;
    std::string fileName;  // as the upload named it
    std::string expiredTime;
    std::string content;
  };

  // Routes under `prefix` ("/fileservice/" unless given).
  explicit FakeFileServer(std::string prefix = "/fileservice/");

  [[nodiscard]] bool start(int port = 0) { return server_.start(port); }
  void stop() { server_.stop(); }
  // The file service's base URL, ending with "/".
  std::string baseURL() const { return server_.baseURL() + prefix_; }
  FakeServer& server() { return server_; }
  // The path of an operation ("/fileservice/upload").
  std::string pathOf(const std::string& operation) const { return prefix_ + operation; }

  // A file stored beforehand; its id.
  std::string addFile(const std::string& appName, std::string content, const std::string& fileName = "seed.bin",
                      std::optional<std::string> fileUUID = std::nullopt);
  std::optional<StoredFile> fileOf(const std::string& fileUUID) const;
  std::vector<std::string> fileIds() const;
  // Forgets a stored file (a bench removes what it uploaded).
  void removeFile(const std::string& fileUUID);

 private:
  void install();
  FakeServer::Response upload(const FakeServer::Request& request, bool multi);
  FakeServer::Response download(const FakeServer::Request& request);
  FakeServer::Response querySize(const FakeServer::Request& request);
  // Kept as the server holds it: the content is shared with the answers
  // that send it.
  struct Kept {
    std::string appName, fileName, expiredTime;
    std::shared_ptr<const std::string> content;
  };
  std::shared_ptr<const std::string> lookUp(const FakeServer::Request& request, std::string* id) const;

  std::string prefix_;
  FakeServer server_;
  mutable std::mutex mutex_;
  std::map<std::string, Kept> files_;
};

}  // namespace platform::testing

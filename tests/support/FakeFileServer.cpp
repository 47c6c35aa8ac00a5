/*
 * Stores uploaded files in memory and gives back their bytes or size by id, to the application
 * that owns them. The constructor settles the address prefix and installs two upload and two read
 * routes; tests can also add, remove and inspect files directly. The map of files is shared by all
 * of these under one mutex. Content is held by shared pointer to a constant string, so a read
 * takes the pointer under the lock and answers after releasing it, even if the file is removed
 * meanwhile.
 */
#include "support/FakeFileServer.h"

#include "platform/core/Uuid.h"

#include <cctype>
#include <cstdlib>

namespace platform::testing {
namespace {

// The HTTP status carries the failure here, with the reason in the body.
FakeServer::Response fakeFileServerRefusal(int status, const std::string& message) {
  return FakeServer::json({{"success", false}, {"error", message}}, status);
}

bool isDate(const std::string& s) {
  // Length comes first, so the fixed positions read here and below exist: "2026-1-01" fails on it,
  // "2026-13-01" later on the month.
  if (s.size() != 10 || s[4] != '-' || s[7] != '-') return false;
  // The cast is needed because isdigit is undefined for negative char values, which bytes outside
  // ASCII can be.
  for (size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
    if (!std::isdigit(static_cast<unsigned char>(s[i]))) return false;
  int month = std::atoi(s.substr(5, 2).c_str()), day = std::atoi(s.substr(8, 2).c_str());
  return month >= 1 && month <= 12 && day >= 1 && day <= 31;
}

std::string fakeFileServerQuery(const FakeServer::Request& r, const std::string& key) {
  auto it = r.query.find(key);
  return it == r.query.end() ? std::string() : it->second;
}

}  // namespace

FakeFileServer::FakeFileServer(std::string prefix) : prefix_(std::move(prefix)) {
  // "files" becomes "/files/", and an empty prefix becomes "/" alone. The check for an empty
  // string must come before front(), and the insert leaves something for back() to read.
  if (prefix_.empty() || prefix_.front() != '/') prefix_.insert(prefix_.begin(), '/');
  if (prefix_.back() != '/') prefix_ += '/';
  install();
}

void FakeFileServer::install() {
  server_.on("POST", pathOf("upload"), [this](const FakeServer::Request& r) { return upload(r, false); });
  server_.on("POST", pathOf("multiUpload"), [this](const FakeServer::Request& r) { return upload(r, true); });
  server_.on("GET", pathOf("download"), [this](const FakeServer::Request& r) { return download(r); });
  server_.on("GET", pathOf("querysize"), [this](const FakeServer::Request& r) { return querySize(r); });
}

// Giving an id that is already stored replaces that file. No expiry is recorded, and none of the
// checks made on uploads apply.
std::string FakeFileServer::addFile(const std::string& appName, std::string content, const std::string& fileName,
                                    std::optional<std::string> fileUUID) {
  std::string id = fileUUID.value_or(UUID::make().UUIDString());
  std::lock_guard lock(mutex_);
  files_[id] = {appName, fileName, "", std::make_shared<const std::string>(std::move(content))};
  return id;
}

void FakeFileServer::removeFile(const std::string& fileUUID) {
  std::lock_guard lock(mutex_);
  files_.erase(fileUUID);
}

std::optional<FakeFileServer::StoredFile> FakeFileServer::fileOf(const std::string& fileUUID) const {
  std::lock_guard lock(mutex_);
  auto it = files_.find(fileUUID);
  if (it == files_.end()) return std::nullopt;
  const Kept& kept = it->second;
  // Copies the content out, so the result stays as it is when the file is later replaced or
  // removed.
  return StoredFile{kept.appName, kept.fileName, kept.expiredTime, *kept.content};
}

std::vector<std::string> FakeFileServer::fileIds() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> out;
  for (const auto& [id, file] : files_) out.push_back(id);
  return out;
}

// Everything is checked before the first file is stored, so a refused upload leaves the store
// unchanged.
FakeServer::Response FakeFileServer::upload(const FakeServer::Request& r, bool multi) {
  auto appName = r.formValue("appName");
  auto expiredTime = r.formValue("expiredTime");
  if (!appName || appName->empty()) return fakeFileServerRefusal(400, "appName is missing");
  if (!expiredTime || !isDate(*expiredTime)) return fakeFileServerRefusal(400, "expiredTime must be a yyyy-MM-dd date");
  std::vector<const FakeServer::FilePart*> parts;
  if (multi) {
    // Parts are numbered from 1 and the first gap ends the search: with File1, File2 and File4,
    // the first two are taken.
    for (int n = 1;; ++n) {
      auto it = r.files.find("File" + std::to_string(n));
      if (it == r.files.end()) break;
      parts.push_back(&it->second);
    }
  } else if (auto it = r.files.find("file"); it != r.files.end()) {
    parts.push_back(&it->second);
  }
  if (parts.empty()) return fakeFileServerRefusal(400, multi ? "no part File1" : "no part file");
  std::vector<std::string> ids;
  // Held over the whole loop, so other threads see all files of one upload or none of them.
  std::lock_guard lock(mutex_);
  for (const auto* part : parts) {
    std::string id = UUID::make().UUIDString();
    files_[id] = {*appName, part->fileName, *expiredTime, std::make_shared<const std::string>(part->content)};
    ids.push_back(id);
  }
  // One id for one file; a multi-upload names its files' ids joined by commas.
  std::string joined;
  for (const auto& id : ids) joined += (joined.empty() ? "" : ",") + id;
  return FakeServer::json({{"success", true}, {"fileUUID", joined}});
}

// Sets `id` even when nothing is found. An unknown id and another application's file both give
// null, so a caller cannot tell them apart.
std::shared_ptr<const std::string> FakeFileServer::lookUp(const FakeServer::Request& r, std::string* id) const {
  *id = fakeFileServerQuery(r, "fileUUID");
  std::lock_guard lock(mutex_);
  auto it = files_.find(*id);
  // Files are the application's own.
  if (it == files_.end() || it->second.appName != fakeFileServerQuery(r, "appName")) return nullptr;
  return it->second.content;
}

FakeServer::Response FakeFileServer::download(const FakeServer::Request& r) {
  std::string id;
  auto file = lookUp(r, &id);
  if (!file) return fakeFileServerRefusal(404, "no such file");
  // The response shares ownership of the content and is handed the Range header, so partial reads
  // are worked out there.
  return FakeServer::sharedFile(std::move(file), r.header("Range"));
}

FakeServer::Response FakeFileServer::querySize(const FakeServer::Request& r) {
  std::string id;
  auto file = lookUp(r, &id);
  if (!file) return fakeFileServerRefusal(404, "no such file");
  // The size is in bytes and comes from the stored content itself, so it agrees with what a full
  // download sends.
  return FakeServer::json({{"success", true}, {"fileUUID", id}, {"size", file->size()}});
}

}  // namespace platform::testing

/*
 * Serves folders and documents held in memory: listing, stowing and downloading, with resume. The
 * constructor copies the data set into boxes_ and files_ in one normal form and routes each
 * address to handle(); those lists stay unchanged afterwards. handle() answers the signed GET
 * lists first, then turns the "openToken" header into a person for the POST actions. What that
 * person stows or downloads is kept by person id under the mutex and shapes their later
 * "showmydoc" lists.
 */
#include "support/FakeDocumentServer.h"

#include "platform/core/Json.h"
#include "support/FakeImServer.h"
#include "support/FakeOpenSystemServer.h"

#include <algorithm>

namespace platform::testing {
namespace {

using FakeDocumentServerRequest = FakeServer::Request;
using FakeDocumentServerResponse = FakeServer::Response;

// Used when the data set has no "documents" object. The constructor dereferences the parse result
// unchecked, so this text must stay valid JSON. Its files name no time or owner, so they all get
// the default upload time and empty owner fields.
constexpr const char* kDemoDocuments = R"JSON({
  "boxes": [{"id": "b1", "name": "项目资料", "parentId": ""}, {"id": "b2", "name": "制度文件", "parentId": ""}],
  "files": [
    {"fileId": "f1", "fileName": "方案", "ext": "pdf", "docBoxId": "b1", "content": "%PDF-1.4 demo plan"},
    {"fileId": "f2", "fileName": "排期", "ext": "xlsx", "docBoxId": "b1", "content": "demo schedule"},
    {"fileId": "f3", "fileName": "考勤制度", "ext": "docx", "docBoxId": "b2", "content": "demo rules"}
  ]
})JSON";

// Missing and null both read as "", which lets the constructor drop an entry without an id by one
// emptiness test.
std::string fakeDocumentServerTextAt(const Value& obj, const char* key) {
  const Value* v = find(obj, key);
  if (!v || v->is_null()) return "";
  return v->is_string() ? v->get<std::string>() : textOf(*v);
}
// A number sent as text counts as absent: "pageIndex": "2" gives the fallback.
int intAt(const Value& obj, const char* key, int fallback) {
  const Value* v = find(obj, key);
  return v && v->is_number() ? intOf(*v, fallback) : fallback;
}

FakeDocumentServerResponse fakeDocumentServerEnvelope(const Value& data) {
  return FakeServer::json({{"success", true}, {"error", ""}, {"errorCode", 0}, {"data", data}});
}
FakeDocumentServerResponse fakeDocumentServerRefusal(const std::string& message, int code) {
  return FakeServer::json({{"success", false}, {"error", message}, {"errorCode", code}, {"data", nullptr}});
}

// A box's parent: the top folder is "0", which a data set may also write "".
std::string parentOf(const std::string& id) { return id.empty() ? "0" : id; }

// 1 December 2026, 09:00 in Beijing, in milliseconds: the upload time of a
// document the data set gives none.
constexpr long long kDefaultUploadTime = 1796086800000LL;

// A document as the service lists it.
Value fileRecord(const Value& f, const std::string& networkId) {
  // Expects an entry already normalised by the constructor, since the keys are read without a
  // check. "length" counts bytes of content: the demo's f1, "%PDF-1.4 demo plan", is listed as
  // "doc-f1" with length 18.
  return {{"id", "doc-" + f["fileId"].get<std::string>()},
          {"fileId", f["fileId"]},
          {"fileName", f["fileName"]},
          {"fileExt", f["ext"]},
          {"length", f["content"].get<std::string>().size()},
          {"time", f["time"]},
          {"ownerName", f["ownerName"]},
          {"ownerId", f["ownerId"]},
          {"networkId", networkId},
          {"contentType", "application/octet-stream"},
          {"type", f["ext"]},
          {"userId", f["ownerId"]},
          {"delete", false}};
}

// A folder as the service lists it, with the ids of its documents.
Value folderRecord(const Value& b, const Value& files) {
  // Takes in just the documents directly inside the folder, not those of its subfolders: the
  // demo's b1 gets ["f1", "f2"].
  Value ids = Value::array();
  for (const Value& f : files)
    if (f["docBoxId"] == b["id"]) ids.push_back(f["fileId"]);
  return {{"id", b["id"]}, {"boxName", b["name"]}, {"fatherId", b["parentId"]}, {"fileIds", ids}};
}

}  // namespace

FakeDocumentServer::FakeDocumentServer() : FakeDocumentServer(FakeImServer::defaultDataSet()) {}

// ownServer_ is not built yet at this point; only a reference to it is passed on. The constructor
// called here builds it before its body adds routes, because member initialisation comes first.
FakeDocumentServer::FakeDocumentServer(const Value& dataSet) : FakeDocumentServer(ownServer_, dataSet) {}

FakeDocumentServer::FakeDocumentServer(FakeServer& host, const Value& dataSet) : server_(host) {
  // Persons and network id go through the same cloudDataOf as the cloud fake's, so with one data
  // set a person's token is looked up in the same data on both.
  Value cloud = FakeOpenSystemServer::cloudDataOf(dataSet);
  persons_ = cloud["persons"];
  networkId_ = cloud["cloud"]["wbNetworkId"].get<std::string>();
  const Value* docs = find(dataSet, "documents");
  // An empty "documents" object is taken as it is and gives a service without documents; the demo
  // set replaces only an absent section or one of another type.
  Value d = docs && docs->is_object() ? *docs : *json::parse(kDemoDocuments);
  // Absent names are stored as "" and an empty parent as "0", so later code can read every key and
  // compare parents directly.
  if (const Value* boxes = find(d, "boxes"); boxes && boxes->is_array())
    for (const Value& b : *boxes)
      if (b.is_object() && !fakeDocumentServerTextAt(b, "id").empty())
        boxes_.push_back({{"id", fakeDocumentServerTextAt(b, "id")}, {"name", fakeDocumentServerTextAt(b, "name")},
                          {"parentId", parentOf(fakeDocumentServerTextAt(b, "parentId"))}});
  // "time" is kept only when it is an integer, since the "recent" sort reads it as one; anything
  // else gets the default. An empty docBoxId puts the document in the top folder.
  if (const Value* files = find(d, "files"); files && files->is_array())
    for (const Value& f : *files)
      if (f.is_object() && !fakeDocumentServerTextAt(f, "fileId").empty())
        files_.push_back({{"fileId", fakeDocumentServerTextAt(f, "fileId")}, {"fileName", fakeDocumentServerTextAt(f, "fileName")},
                          {"ext", fakeDocumentServerTextAt(f, "ext")},       {"docBoxId", parentOf(fakeDocumentServerTextAt(f, "docBoxId"))},
                          {"content", fakeDocumentServerTextAt(f, "content")},
                          {"time", find(f, "time") && find(f, "time")->is_number_integer() ? *find(f, "time")
                                                                                          : Value(kDefaultUploadTime)},
                          {"ownerName", fakeDocumentServerTextAt(f, "ownerName")},
                          {"ownerId", fakeDocumentServerTextAt(f, "ownerId")}});

  // The handlers hold `this`, so the server must have stopped calling them before this object
  // goes, also when the server belongs to someone else.
  for (const char* action : {"stowfile", "showmydoc", "myDocs", "downloadfile"}) {
    std::string a = action;
    server_.on("POST", "/docrest/doc/user/" + a, [this, a](const FakeDocumentServerRequest& r) { return handle(a, r); });
  }
  // The network id is part of the path, so these two routes are fixed when the object is built.
  const std::string sns = "/snsapi/" + networkId_ + "/document/";
  server_.on("GET", sns + "myDocs.json", [this](const FakeDocumentServerRequest& r) { return handle("signedMyDocs", r); });
  server_.on("GET", sns + "myDoc/add.json", [this](const FakeDocumentServerRequest& r) { return handle("signedAdd", r); });
}

std::string FakeDocumentServer::networkId() const { return networkId_; }

std::optional<std::string> FakeDocumentServer::contentOf(const std::string& fileId) const {
  std::lock_guard lock(mutex_);
  for (const Value& f : files_)
    if (f["fileId"] == fileId) return f["content"].get<std::string>();
  return std::nullopt;
}

// Looks up with find, so asking about a person who stowed nothing gives an empty set and adds no
// entry.
std::set<std::string> FakeDocumentServer::stowedBy(const std::string& personId) const {
  std::lock_guard lock(mutex_);
  auto it = stowed_.find(personId);
  return it == stowed_.end() ? std::set<std::string>() : it->second;
}

// Takes no lock itself: handle() calls it with mutex_ held, and locking that again would deadlock.
FakeDocumentServerResponse FakeDocumentServer::download(const std::string& fileId, const FakeDocumentServerRequest& r) const {
  const Value* file = nullptr;
  for (const Value& f : files_)
    if (f["fileId"] == fileId) file = &f;
  if (!file) return FakeServer::text("no such document", 404);
  const std::string content = (*file)["content"].get<std::string>();
  std::string range = r.header("Range");
  const std::string prefix = "bytes=";
  if (range.rfind(prefix, 0) == 0) {
    // Parsing stops at the hyphen, leaving the start position. For 18 bytes of content, "bytes=5-"
    // sends the last 13 with Content-Range "bytes 5-17/18".
    size_t from = std::strtoull(range.c_str() + prefix.size(), nullptr, 10);
    // A start at or past the end falls through to the whole content with status 200. Empty content
    // always takes that way too, so the size() - 1 below cannot wrap.
    if (from < content.size()) {
      FakeDocumentServerResponse partial = FakeServer::text(content.substr(from), 206, "application/octet-stream");
      partial.headers.push_back({"Content-Range", "bytes " + std::to_string(from) + "-" +
                                                      std::to_string(content.size() - 1) + "/" +
                                                      std::to_string(content.size())});
      return partial;
    }
  }
  return FakeServer::text(content, 200, "application/octet-stream");
}

FakeDocumentServerResponse FakeDocumentServer::handle(const std::string& action, const FakeDocumentServerRequest& r) {
  std::lock_guard lock(mutex_);
  auto body = r.json();
  Value p = body && body->is_object() ? *body : Value::object();
  if (action == "signedMyDocs" || action == "signedAdd") {
    // These routes are told apart by the header's "OAuth " prefix alone; the signature after it is
    // not examined, and no person is derived from it.
    if (r.header("Authorization").rfind("OAuth ", 0) != 0) return FakeServer::text("unauthorized", 401);
    auto query = [&](const char* key) {
      auto it = r.query.find(key);
      return it == r.query.end() ? std::string() : it->second;
    };
    if (action == "signedAdd") return FakeServer::json({{"success", true}, {"docId", query("docId")}});
    // This older list is not paged. Without a docBoxId the query gives "", which parentOf turns
    // into the top folder: in the demo set both boxes and no documents.
    Value boxes = Value::array(), infos = Value::array();
    for (const Value& b : boxes_)
      if (b["parentId"] == parentOf(query("docBoxId"))) boxes.push_back(folderRecord(b, files_));
    for (const Value& f : files_)
      if (f["docBoxId"] == parentOf(query("docBoxId"))) infos.push_back(fileRecord(f, networkId_));
    return FakeServer::json({{"docBoxs", boxes}, {"docInfos", infos}});
  }

  // An empty token is never compared, so a person stored with an empty one cannot be matched by a
  // request that lacks the header. Past this check `me` is a real person id and can key the maps.
  const std::string token = r.header("openToken");
  std::string me;
  for (const Value& person : persons_)
    if (!token.empty() && person["token"] == token) me = person["id"].get<std::string>();
  if (me.empty()) return fakeDocumentServerRefusal("登录已失效，请重新登录", 2);

  if (action == "downloadfile") {
    const std::string id = fakeDocumentServerTextAt(p, "fileId");
    FakeDocumentServerResponse answer = download(id, r);
    // A refused download leaves the history alone. A resumed one (206) counts as well, but adds no
    // second entry.
    if (answer.status == 200 || answer.status == 206) {
      auto& mine = downloaded_[me];
      // Removing the id before putting it in front keeps each document once, last download first:
      // after f1, f2 and f1 again the list is f1, f2.
      mine.erase(std::remove(mine.begin(), mine.end(), id), mine.end());
      mine.insert(mine.begin(), id);
    }
    return answer;
  }
  if (action == "stowfile") {
    std::string id = fakeDocumentServerTextAt(p, "fileId");
    // Checked before storing, so that stowed_ holds only ids of existing documents. Stowing one
    // twice changes nothing, as it is a set.
    bool known = std::any_of(files_.begin(), files_.end(), [&](const Value& f) { return f["fileId"] == id; });
    if (!known) return fakeDocumentServerRefusal("文件不存在", 1);
    stowed_[me].insert(id);
    return fakeDocumentServerEnvelope(Value::object());
  }
  // Both are raised to at least 1, so a zero or negative page number reads as the first page and a
  // page holds at least one entry.
  int index = std::max(1, intAt(p, "pageIndex", 1)), size = std::max(1, intAt(p, "pageSize", 20));
  auto page = [&](const Value& all) {
    Value out = Value::array();
    // Page 2 of size 20 starts at entry 20; a start past the end gives an empty page, not a
    // refusal.
    for (size_t i = static_cast<size_t>((index - 1) * size); i < all.size() && out.size() < static_cast<size_t>(size); ++i)
      out.push_back(all[i]);
    return out;
  };
  if (action == "showmydoc") {
    // "recent": every document, newest first; "download": what this user
    // downloaded, last first; "stow": what they stowed; another type: the
    // stowed documents of that extension ("" for all of them).
    const std::string type = fakeDocumentServerTextAt(p, "type");
    Value mine = Value::array();
    if (type == "recent") {
      // Pointers are sorted to avoid moving whole documents with their content; files_ does not
      // change meanwhile. The stable sort leaves documents of equal time in data-set order, which
      // for the demo set is all of them.
      std::vector<const Value*> all;
      for (const Value& f : files_) all.push_back(&f);
      std::stable_sort(all.begin(), all.end(), [](const Value* a, const Value* b) {
        return (*a)["time"].get<long long>() > (*b)["time"].get<long long>();
      });
      for (const Value* f : all) mine.push_back(fileRecord(*f, networkId_));
    } else if (type == "download") {
      // The ids form the outer loop so that the download order survives; looping over files_ first
      // would give data-set order.
      for (const std::string& id : downloaded_[me])
        for (const Value& f : files_)
          if (f["fileId"] == id) mine.push_back(fileRecord(f, networkId_));
    } else {
      // Listed in data-set order, not in the order of stowing.
      for (const Value& f : files_)
        if (stowed_[me].count(f["fileId"].get<std::string>()) && (type == "stow" || type.empty() || f["ext"] == type))
          mine.push_back(fileRecord(f, networkId_));
    }
    return fakeDocumentServerEnvelope(page(mine));
  }
  // "myDocs": one box's folders, then its documents, paged together.
  const std::string box = parentOf(fakeDocumentServerTextAt(p, "docBoxId"));
  Value entries = Value::array();
  for (const Value& b : boxes_)
    if (b["parentId"] == box) entries.push_back(folderRecord(b, files_));
  // Taken before documents are appended, so it marks the border: entries below this index are
  // folders, the rest documents.
  const size_t folders = entries.size();
  for (const Value& f : files_)
    if (f["docBoxId"] == box) entries.push_back(fileRecord(f, networkId_));
  Value boxes = Value::array(), infos = Value::array();
  // One page may hold both kinds. With 3 folders, 5 documents and size 4, page 1 has the 3 folders
  // and 1 document, page 2 the other 4 documents.
  const size_t from = static_cast<size_t>(index - 1) * static_cast<size_t>(size);
  for (size_t i = from; i < entries.size() && i < from + static_cast<size_t>(size); ++i)
    (i < folders ? boxes : infos).push_back(entries[i]);
  return fakeDocumentServerEnvelope({{"docBoxs", boxes}, {"docInfos", infos}});
}

}  // namespace platform::testing

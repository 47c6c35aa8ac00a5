/*
 * Tracks file downloads and keeps a persistent list of the downloaded documents. A record is built
 * from an attachment, gets its paths from its id and name, and has its state read from the files
 * on disk. Each transition saves the record into the in-memory list under a lock, and a snapshot
 * goes to the list file on a serial queue. Deletions write at once, after the queued snapshots.
 * Slow work runs on a background queue, and results come back on the main queue.
 */
#include "dazarur_common/Classes/Model/V2/QZDownload.h"

#include "dazarur_common/Classes/Model/V2/QZAttachment.h"
#include "dazarur_common/Classes/Model/V2/QZDMMessage.h"
#include "dazarur_common/Classes/Model/V2/QZStatus.h"
#include "foundation/QZUtility.h"
#include "platform/core/Date.h"
#include "platform/core/Dispatch.h"
#include "platform/core/FileManager.h"
#include "platform/core/Log.h"
#include "platform/core/Path.h"
#include "platform/core/PropertyList.h"
#include "platform/core/Testing.h"
#include "platform/core/Value.h"

#include <cassert>
#include <mutex>

namespace {

constexpr const char* kDownloadTag = "QZDownload";
constexpr unsigned kDownloadsFolder = 20, kDocumentsFolder = 21, kDocumentsTempFolder = 22, kAudioFolder = 23,
                   kAudioTempFolder = 24, kVideoFolder = 140, kVideoTempFolder = 141;

// A missing name ends with nothing, so a download without a name is treated as a document. The
// comparison is case-sensitive.
bool endsWith(const std::optional<std::string>& s, const std::string& suffix) {
  return s && s->size() >= suffix.size() && s->compare(s->size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::optional<std::string> folder(unsigned code) {
  return QZUtility::defaultUtility()->searchDirectoryInDomainMaskNeedCreate(code, QZUtility::kCachesArea, true);
}

// The extension of a name, kept as it is; "" when there is none.
std::string extensionOf(const std::optional<std::string>& name) {
  return name ? platform::path::extension(*name) : std::string();
}

// The downloaded documents' list: one dictionary for the process, used from
// the main thread (saves, deletions) and from the background listing, so
// every access holds this lock.
struct DocumentList {
  std::mutex mutex;
  // Unset means not loaded yet; an empty dictionary means loaded and without entries.
  std::optional<platform::Value> dictionary;
};

void drainDownloadListWrites();

DocumentList& documentList() {
  // Allocated once and not freed, so work still running on another queue at process exit does not
  // meet a destroyed list.
  static DocumentList* list = [] {
    auto* l = new DocumentList;
    platform::testing::registerSingletonReset("QZDownload.configPlist", [l] {
      // What was written stays written: the next read of the file sees it.
      drainDownloadListWrites();
      std::lock_guard lock(l->mutex);
      l->dictionary.reset();
    });
    return l;
  }();
  return *list;
}

// Loads the list on first use; the caller holds the lock.
platform::Value& loadedList(DocumentList& list) {
  if (list.dictionary) return *list.dictionary;
  // Set before the file is looked for, so a missing folder or an unreadable file leaves a usable
  // empty list and later calls do not try the disk again.
  list.dictionary = platform::Value::object();
  auto file = QZDownload::configFileURL();
  if (!file) return *list.dictionary;
  if (platform::FileManager::fileExistsAtPath(*file)) {
    auto read = platform::PropertyList::readFile(*file);
    // An empty or unreadable file, or one that holds no dictionary, counts
    // as an empty list.
    if (read && read->is_object()) list.dictionary = *read;
  } else {
    (void)platform::Data().writeToFileAtomically(*file);
  }
  return *list.dictionary;
}

// The list file is written in order on a queue of its own: a transition
// of a download (two per download) would otherwise wait on the disk on the
// main thread. The dictionary in memory is what every reader reads.
platform::dispatch::Queue& downloadListWriter() {
  static std::shared_ptr<platform::dispatch::Queue> queue = platform::dispatch::serialQueue("com.downloads.list");
  return *queue;
}

void drainDownloadListWrites() {
  // The empty job runs after all jobs queued before it, so returning from sync means those writes
  // are done. Calling this from a job on the same queue would wait for itself forever.
  downloadListWriter().sync([] {});
}

bool writeList(const platform::Value& dictionary) {
  // Waits for older snapshots first; one of them finishing later would overwrite this newer state.
  // Callers hold the list lock meanwhile, which cannot deadlock because the queued jobs do not
  // take it.
  drainDownloadListWrites();
  auto file = QZDownload::configFileURL();
  return file && platform::PropertyList::write(dictionary, platform::PropertyListFormat::XML, *file);
}

// Takes the dictionary by value: the job writes its own copy and needs no lock while the list goes
// on changing. The path is also settled before queueing, and without a folder nothing is queued.
void writeListLater(platform::Value dictionary) {
  auto file = QZDownload::configFileURL();
  if (!file) return;
  downloadListWriter().async([dictionary = std::move(dictionary), file = *file] {
    if (!platform::PropertyList::write(dictionary, platform::PropertyListFormat::XML, file))
      platform::log::warning(kDownloadTag, "the list of downloaded documents was not written");
  });
}

// A listed document's file, always one name inside the documents folder:
// nothing for an id or a name that would make it anything else (a list
// written by an older version may hold such ids).
std::optional<std::string> documentPath(const std::string& downloadId, const std::optional<std::string>& fileName) {
  // Must stay in step with loadPath, which names the final file the same way. Id 42 with the name
  // "a.pdf" gives "42.pdf"; without a name it gives "42." with the dot kept.
  const std::string file = downloadId + "." + extensionOf(fileName);
  // The id is checked by itself too, because adding an extension can turn an id such as ".." into
  // what looks like an ordinary name.
  if (!platform::path::isSafeComponent(downloadId) || !platform::path::isSafeComponent(file)) return std::nullopt;
  auto docs = QZDownload::defaultDownloadDocDir();
  if (!docs) return std::nullopt;
  return platform::path::joinInside(*docs, file);
}

}  // namespace

std::optional<std::string> QZDownload::defaultDownloadDirectory() { return folder(kDownloadsFolder); }
std::optional<std::string> QZDownload::defaultDownloadDocDir() { return folder(kDocumentsFolder); }
std::optional<std::string> QZDownload::defaultDownloadDocTempDir() { return folder(kDocumentsTempFolder); }

// The list file lies inside the documents folder itself, so removing that folder removes the list
// as well.
std::optional<std::string> QZDownload::configFileURL() {
  auto docs = defaultDownloadDocDir();
  if (!docs) return std::nullopt;
  return platform::path::append(*docs, kConfigFileName);
}

// Everything that is neither .amr nor .mp4 counts as a document. Only documents enter the saved
// list, and loadPath sorts files into folders by the same two endings.
bool QZDownload::isDocument() const { return !endsWith(name, ".amr") && !endsWith(name, ".mp4"); }

// An entry with the same id is replaced, so repeated saves of one download keep a single entry.
// Null records, records without an id, audio and video are passed over. The call returns before
// the file is written.
void QZDownload::saveDownloads(const Downloads& downloads) {
  auto& list = documentList();
  std::lock_guard lock(list.mutex);
  auto& dictionary = loadedList(list);
  for (const auto& d : downloads) {
    if (!d || !d->downloadId || !d->isDocument()) continue;
    // The id becomes a file name when the list is shown or deleted.
    if (!platform::path::isSafeComponent(*d->downloadId)) {
      platform::log::warning(kDownloadTag, "refused to list a document whose id is no file name");
      continue;
    }
    platform::Value entry = platform::Value::object();
    entry[kFileNameKey] = d->name ? platform::Value(*d->name) : platform::Value("");
    entry[kFileSizeKey] = d->maxByte;
    // The entry's creation time is the end time of the download; allDownloadedDocuments reads it
    // back into endAt.
    entry[kCreatedAtKey] = d->endAt;
    dictionary[*d->downloadId] = entry;
  }
  // The copy for the writer is made here, while the lock is still held.
  writeListLater(dictionary);
}

// Rebuilds records from the list alone: id, name, size, end time and path. An entry that is no
// dictionary still gives a record with its id, and files are not checked for existence here.
QZDownload::Downloads QZDownload::allDownloadedDocuments() {
  Downloads out;
  auto& list = documentList();
  std::lock_guard lock(list.mutex);
  const auto& dictionary = loadedList(list);
  for (const auto& [key, entry] : dictionary.items()) {
    auto d = init();
    d->downloadId = key;
    if (entry.is_object()) {
      auto name = entry.find(kFileNameKey);
      if (name != entry.end() && name->is_string()) d->name = name->get<std::string>();
      // Signed and unsigned whole numbers are both accepted; a value of another kind leaves
      // maxByte at its default.
      auto size = entry.find(kFileSizeKey);
      if (size != entry.end() && size->is_number_unsigned()) d->maxByte = size->get<uint64_t>();
      else if (size != entry.end() && size->is_number_integer()) d->maxByte = static_cast<uint64_t>(size->get<int64_t>());
      auto at = entry.find(kCreatedAtKey);
      if (at != entry.end() && at->is_number()) d->endAt = at->get<double>();
    }
    d->path = documentPath(key, d->name);
    out.push_back(d);
  }
  return out;
}

// Lists the documents whose file is really on disk. The block runs on the main queue and gets
// nothing, not an empty list, when no file is found.
void QZDownload::grabExistingDowndsWithfinishBlock(FinishBlock finish) {
  if (!finish) return;
  platform::dispatch::globalQueue().async([finish = std::move(finish)] {
    Downloads existing;
    for (const auto& d : allDownloadedDocuments())
      if (d->path && platform::FileManager::fileExistsAtPath(*d->path)) existing.push_back(d);
    std::optional<Downloads> result;
    if (!existing.empty()) result = std::move(existing);
    platform::dispatch::mainQueue().async([finish, result] { finish(result); });
  });
}

bool QZDownload::deleteFromPersisten(const std::shared_ptr<QZDownload>& download) {
  if (!download || !download->downloadId) return false;
  auto& list = documentList();
  std::lock_guard lock(list.mutex);
  auto& dictionary = loadedList(list);
  // The caller's name is only a fallback. The name in the list wins, because its extension decides
  // which file is removed.
  std::optional<std::string> fileName = download->name;
  auto entry = dictionary.find(*download->downloadId);
  if (entry != dictionary.end() && entry->is_object()) {
    auto name = entry->find(kFileNameKey);
    if (name != entry->end() && name->is_string()) fileName = name->get<std::string>();
  }
  auto file = documentPath(*download->downloadId, fileName);
  if (!file && entry != dictionary.end()) {
    // No file of ours stands for it: the entry goes, nothing else is touched.
    platform::log::warning(kDownloadTag, "dropped a listed document whose id is no file name");
    dictionary.erase(entry);
    return writeList(dictionary);
  }
  // The file goes first and the entry after it: when the removal fails, the document stays listed
  // and the deletion can be tried again.
  if (!file || !platform::FileManager::removeItemAtPath(*file)) {
    platform::log::warning(kDownloadTag, "remove file error : " + file.value_or("(no folder)"));
    return false;
  }
  dictionary.erase(*download->downloadId);
  return writeList(dictionary);
}

bool QZDownload::deleteAllDownloadsFromPersistence() {
  auto docs = defaultDownloadDocDir();
  bool ok = docs && platform::FileManager::removeItemAtPath(*docs);
  if (!ok) platform::log::warning(kDownloadTag, "removeError: the downloaded documents stay");
  auto& list = documentList();
  std::lock_guard lock(list.mutex);
  if (list.dictionary) list.dictionary = platform::Value::object();
  return ok;
}

// The vector is copied but its records are shared, so the background queue sets the states on the
// caller's own objects. They are settled once the block runs on the main queue. Without a list
// nothing happens and the block is not called.
void QZDownload::determinStateFinishBlock(const std::optional<Downloads>& downloads, FinishBlock finish) {
  if (!downloads) return;
  platform::dispatch::globalQueue().async([downloads = *downloads, finish = std::move(finish)] {
    for (const auto& d : downloads)
      if (d) d->determinState();
    if (finish) platform::dispatch::mainQueue().async([finish, downloads] { finish(downloads); });
  });
}

void QZDownload::downloadsWithAttachemntsStatusFinishBlock(const std::shared_ptr<Attachments>& attachments,
                                                           const std::shared_ptr<QZStatus>& status,
                                                           FinishBlock finish) {
  downloadsWithAttachemntsStatusIdFinishBlock(attachments, status ? status->statusId : std::nullopt, std::move(finish));
}

namespace {
// Makes one record per attachment, leaving out null ones. The entity type is 0 when the owner is a
// status and 1 when it is a direct message.
QZDownload::Downloads recordsFor(const QZDownload::Attachments& attachments, const std::optional<std::string>& owner,
                                 int32_t entityType) {
  QZDownload::Downloads out;
  for (const auto& a : attachments) {
    if (!a) continue;
    auto d = QZDownload::init();
    d->downloadId = a->fileId;
    d->entityId = owner;
    d->url = a->url;
    d->mimeType = a->contentType;
    d->name = a->filename;
    d->maxByte = static_cast<uint64_t>(a->fileSize);
    d->entityType = entityType;
    // Needs downloadId and name, so it comes after both are set; determinState later relies on the
    // paths it fills in.
    d->loadPath();
    out.push_back(d);
  }
  return out;
}
}  // namespace

void QZDownload::downloadsWithAttachemntsStatusIdFinishBlock(const std::shared_ptr<Attachments>& attachments,
                                                             const Text& statusId, FinishBlock finish) {
  if (!attachments) return;
  determinStateFinishBlock(recordsFor(*attachments, statusId, 0), std::move(finish));
}

void QZDownload::downloadsWithAttachemntsDiretMessageFinishBlock(const std::shared_ptr<Attachments>& attachments,
                                                                 const std::shared_ptr<QZDMMessage>& message,
                                                                 FinishBlock finish) {
  // Without attachments the block is still called, with an empty list, unlike in the status
  // variant, which returns without calling it.
  Downloads records;
  if (attachments) records = recordsFor(*attachments, message ? message->messageId : std::nullopt, 1);
  determinStateFinishBlock(records, std::move(finish));
}

// Derives both paths from id and name. Id 42 with "note.amr" is kept as "42.amr" in the audio
// folder and as plain "42" in the temporary one, while a video keeps its extension in both. Call
// it again when either field changes.
void QZDownload::loadPath() {
  const std::string id = downloadId.value_or("");
  // A server id names one file, no more.
  if (!platform::path::isSafeComponent(id)) {
    path.reset();
    tempPath.reset();
    return;
  }
  const std::string file = id + "." + extensionOf(name);
  // A folder that cannot be had gives no path instead of a bare file name.
  auto in = [](unsigned code, const std::string& n) -> Text {
    auto f = folder(code);
    if (!f) return std::nullopt;
    return platform::path::append(*f, n);
  };
  if (endsWith(name, ".amr")) {
    path = in(kAudioFolder, file);
    tempPath = in(kAudioTempFolder, id);
  } else if (endsWith(name, ".mp4")) {
    path = in(kVideoFolder, file);
    tempPath = in(kVideoTempFolder, file);
  } else {
    path = in(kDocumentsFolder, file);
    tempPath = in(kDocumentsTempFolder, id);
  }
}

// The standard promises equal hashes for equal ids only within one run of the program, so this
// value is not fit for storing.
uint64_t QZDownload::identifier() const { return std::hash<std::string>{}(downloadId.value_or("")); }

// The final file wins over a temporary one, and a temporary file alone means a download that did
// not finish. With neither on disk the state stays as it was.
void QZDownload::determinState() {
  if (path && platform::FileManager::fileExistsAtPath(*path)) downloadState = QZDownloadStateSucceeded;
  else if (tempPath && platform::FileManager::fileExistsAtPath(*tempPath)) downloadState = QZDownloadStateFailed;
}

// A document is listed from its start, before its file is complete, which is why
// grabExistingDowndsWithfinishBlock checks the disk.
void QZDownload::startDownload() {
  downloadState = QZDownloadStateDownloading;
  startAt = platform::Date::now().timeIntervalSince1970();
  insertToDB();
}

// Like the failed and cancelled transitions, this stamps the end time before saving, so that the
// list entry carries the new time.
void QZDownload::downloadSucceed() {
  downloadState = QZDownloadStateSucceeded;
  endAt = platform::Date::now().timeIntervalSince1970();
  insertToDB();
}

void QZDownload::downloadFailed() {
  downloadState = QZDownloadStateFailed;
  endAt = platform::Date::now().timeIntervalSince1970();
  insertToDB();
}

void QZDownload::downloadCancled() {
  downloadState = QZDownloadStateCancelled;
  endAt = platform::Date::now().timeIntervalSince1970();
  insertToDB();
}

// saveDownloads takes shared pointers and this object may not be owned by one, so a copy is passed
// that lives only for the call.
void QZDownload::insertToDB() {
  // Only the downloaded documents' list; the record itself is this object.
  auto self = std::make_shared<QZDownload>(*this);
  saveDownloads({self});
}

// The microblog store against bare SQLite on the same rows: a 100-status
// timeline page with its authors and pictures saved in one transaction
// (the timeline trim included), and the newest 20-status page loaded back
// into records with their authors and pictures. The bare side runs the same
// statements, prepared once, on a file of the same schema.
#include "ImStoreBenchHome.h"
#include "dazarur_common/Classes/Database/DAO/QZStatusDAO.h"
#include "dazarur_common/Classes/Database/QZDBManager.h"
#include "dazarur_common/Classes/Database/QZDBSchema.h"
#include "dazarur_common/Classes/Database/QZDudizDAOManager.h"
#include "dazarur_common/Classes/Model/V2/QZCompositeImageSource.h"
#include "dazarur_common/Classes/Model/V2/QZImageSource.h"
#include "dazarur_common/Classes/Model/V2/QZStatus.h"
#include "dazarur_common/Classes/Model/V2/QZUser.h"
#include "dazarur_common/Classes/Services/Model/QZUserManager.h"
#include "platform/core/Bundle.h"
#include "platform/core/Data.h"
#include "platform/core/Path.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// One page is 100 statuses, each with one of 10 authors and 2 pictures, so a save writes 100
// status rows, 100 author rows (each author ten times) and 200 picture rows. kLoadSize has to stay
// at or below the 50 rows that the trim in bareSave keeps, or the load benchmarks report a short
// page.
constexpr int kPageSize = 100, kLoadSize = 20, kAuthors = 10, kPictures = 2;
// The same value goes into the saved rows, the trim and the list queries. If they differed, the
// loads would find no rows.
constexpr unsigned kType = 1;

// Builds a page in memory without touching a database. The status ids carry the round, while
// author and picture ids repeat from round to round, which is one reason the save benchmarks empty
// the tables before a new page.
QZStatusDAO::Statuses makePage(int round) {
  QZStatusDAO::Statuses page;
  std::vector<std::shared_ptr<QZUser>> authors;
  for (int a = 0; a < kAuthors; ++a) {
    auto u = QZUser::init();
    u->userId = "author-" + std::to_string(a);
    u->username = "作者" + std::to_string(a);
    u->screenName = u->username;
    u->profileImageUrl = "/avatars/" + std::to_string(a) + ".png&spec=180";
    u->department = "研发部";
    authors.push_back(u);
  }
  for (int i = 0; i < kPageSize; ++i) {
    auto s = QZStatus::init();
    s->statusId = "s-" + std::to_string(round) + "-" + std::to_string(i);
    s->text = "今天的工作进展 status text number " + std::to_string(i);
    s->source = "client";
    // One second apart and rising across rounds, so newest-first order has no ties: round 0 ends
    // at 1700000099 and round 1 starts at 1700000100.
    s->createdAt = platform::Date(1700000000.0 + round * kPageSize + i);
    s->updatedAt = s->createdAt;
    s->type = kType;
    // Statuses share the author objects: numbers 3, 13, 23 and so on up to 93 all point to
    // author-3.
    s->author = authors[static_cast<size_t>(i % kAuthors)];
    // Keep the mask in step with the pictures attached below; it is stored in the row's mask
    // column.
    s->extraSourceMask = QZStatus::kHasPictures;
    QZCompositeImageSource::Sources pictures;
    for (int p = 0; p < kPictures; ++p) {
      auto img = QZImageSource::init();
      img->setFileId("file-" + std::to_string(i) + "-" + std::to_string(p));
      img->fileName = "photo.jpg";
      img->fileType = "image/jpeg";
      img->thumbnail = "/pictures/t/" + img->fileId();
      img->middle = "/pictures/m/" + img->fileId();
      img->original = "/pictures/o/" + img->fileId();
      pictures.push_back(img);
    }
    s->compositeImageSource = QZCompositeImageSource::initWithImageSources(pictures);
    page.push_back(s);
  }
  return page;
}

// Sets up the store's side. The preferences file is written before the bundle is pointed at its
// folder, and both the folder and the current user are set before the connect, so anything the
// connect looks up is already in place. The member home is built before the constructor body runs,
// which lets the body use its path.
struct Home {
  ImStoreBenchHome home;
  Home() {
    std::string resources = home.path() + "/resources";
    std::string conf =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
        "<key>dazarur.pref.baseDatabaseUserVersion</key><integer>1</integer>\n</dict>\n</plist>\n";
    std::filesystem::create_directories(resources);
    (void)platform::Data::fromString(conf).writeToFileAtomically(resources + "/dazarur_conf.plist");
    platform::Bundle::setResourcesPath(resources);
    QZManagerContext::globalManagerContext().userManager().setCurrentUserId(std::string("bench"));
    QZDBManager::sharedDBManager().tryConnectToCommunity(std::string("bench"));
  }
};

// Built on the first call and kept until exit. The benchmark functions call it ahead of their
// loops, so the setup stays out of the measured time even when the library runs a function several
// times.
Home& home() {
  static Home h;
  return h;
}

// Parameter indexes start at 1. A missing value becomes NULL, while an empty string stays an empty
// text. SQLITE_TRANSIENT makes SQLite copy the bytes before the call returns, so v may be a
// temporary.
void bindText(sqlite3_stmt* s, int i, const std::optional<std::string>& v) {
  if (v) sqlite3_bind_text(s, i, v->data(), static_cast<int>(v->size()), SQLITE_TRANSIENT);
  else sqlite3_bind_null(s, i);
}
// Column indexes start at 0, unlike those of bindText. NULL comes back as nullopt, so it stays
// distinct from an empty text.
std::optional<std::string> columnText(sqlite3_stmt* s, int i) {
  const unsigned char* t = sqlite3_column_text(s, i);
  if (!t) return std::nullopt;
  // The length is asked for after the text, because fetching the text may convert the value and
  // change its size. The copy is needed since SQLite's pointer dies at the next step, reset or
  // finalize.
  return std::string(reinterpret_cast<const char*>(t), static_cast<size_t>(sqlite3_column_bytes(s, i)));
}

// The bare side's own database file, in the same temporary home as the store's. Its constructor
// calls home(), so Home is complete before this object is, and at exit this connection closes
// before Home goes away.
struct Bare {
  sqlite3* db = nullptr;
  Bare() {
    sqlite3_open((home().home.path() + "/bare.db").c_str(), &db);
    sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", nullptr, nullptr, nullptr);
    // In each pair the first element is the SQL to run; the second is just a label.
    for (const auto& [statement, label] : QZDBSchema::tablesNameToSchema())
      sqlite3_exec(db, statement.c_str(), nullptr, nullptr, nullptr);
  }
  // sqlite3_close refuses to close while prepared statements remain, so code using this connection
  // has to finalize its statements first.
  ~Bare() { sqlite3_close(db); }
};

Bare& bare() {
  static Bare b;
  return b;
}

// The page through bare prepared statements in one transaction.
bool bareSave(sqlite3* db, const QZStatusDAO::Statuses& page) {
  bool ok = true;
  // One transaction around all 400 row writes and the trim means one commit for the page instead
  // of one for each statement.
  sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
  sqlite3_stmt *status = nullptr, *user = nullptr, *picture = nullptr, *trim = nullptr;
  sqlite3_prepare_v2(db,
                     "REPLACE INTO statuses_v2(id, user_id, content, source, forwarded_status_id, extend_status_id, "
                     "extra_message_id, created_at, updated_at, favorited, truncated, liked,latitude,longitude, "
                     "address, comments_count, forwards_count,liked_count, type, mask, group_id,group_name, "
                     "sending_state) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?,?);",
                     -1, &status, nullptr);
  sqlite3_prepare_v2(db,
                     "REPLACE INTO users(user_id, name, screen_name, email, profile_image_url, followees, fans, "
                     "description, statuses_count, favorites_count, department, job, topic, company_name, "
                     "is_team_user, is_public_user) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                     -1, &user, nullptr);
  sqlite3_prepare_v2(db,
                     "REPLACE INTO images_source(file_id,entity_id,file_name,file_type,is_upload,thumbnail, middle, "
                     "original, noRawUrl) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?)",
                     -1, &picture, nullptr);
  for (const auto& s : page) {
    // The running index must follow the column list of the INSERT exactly. It ends after 23
    // values; adding a column means adding a bind at the same position here.
    int i = 1;
    bindText(status, i++, s->statusId);
    bindText(status, i++, s->author->userId);
    bindText(status, i++, s->text);
    bindText(status, i++, s->source);
    // Parameters 5 to 7, the forwarded, extended and extra message ids, which makePage never sets.
    for (int k = 0; k < 3; ++k) sqlite3_bind_null(status, i++);
    sqlite3_bind_double(status, i++, s->createdAt->timeIntervalSince1970());
    sqlite3_bind_double(status, i++, s->updatedAt->timeIntervalSince1970());
    // Parameters 10 to 12: favorited, truncated and liked.
    for (int k = 0; k < 3; ++k) sqlite3_bind_int(status, i++, 0);
    sqlite3_bind_double(status, i++, s->latitude);
    sqlite3_bind_double(status, i++, s->longitude);
    bindText(status, i++, s->address);
    // Parameters 16 to 18: the comment, forward and like counts.
    for (int k = 0; k < 3; ++k) sqlite3_bind_int(status, i++, 0);
    sqlite3_bind_int(status, i++, static_cast<int>(s->type));
    sqlite3_bind_int(status, i++, static_cast<int>(s->extraSourceMask));
    bindText(status, i++, s->groupId);
    bindText(status, i++, s->groupName);
    sqlite3_bind_int(status, i++, 0);
    if (sqlite3_step(status) != SQLITE_DONE) ok = false;
    // A statement must be reset before it can be bound again. The reset keeps the old bindings, so
    // a parameter skipped for one row would carry over the value of the row before.
    sqlite3_reset(status);
    const auto& u = *s->author;
    int j = 1;
    // Parameters 1 to 5. The list holds pointers to avoid copying the strings, and it compiles
    // only while the five fields have the same type.
    for (const auto* t : {&u.userId, &u.username, &u.screenName, &u.email, &u.profileImageUrl}) bindText(user, j++, *t);
    // followersCount goes to the followees column and friendsCount to fans. BM_BareLoadPage reads
    // them back in the same pairing, so change both places together.
    sqlite3_bind_int(user, j++, u.followersCount);
    sqlite3_bind_int(user, j++, u.friendsCount);
    bindText(user, j++, u.summary);
    sqlite3_bind_int(user, j++, u.statusesCount);
    sqlite3_bind_int(user, j++, u.favoritesCount);
    bindText(user, j++, u.department);
    bindText(user, j++, u.jobTitle);
    sqlite3_bind_int(user, j++, u.topicsCount);
    bindText(user, j++, u.companyName);
    sqlite3_bind_int(user, j++, u.isTeamUser);
    sqlite3_bind_int(user, j++, u.isPublicUser);
    sqlite3_step(user);
    sqlite3_reset(user);
    for (const auto& img : *s->compositeImageSource->imageSources()) {
      bindText(picture, 1, img->fileId());
      // The status id is stored as the picture's entity_id, the key by which the load finds a
      // status's pictures again.
      bindText(picture, 2, s->statusId);
      bindText(picture, 3, img->fileName);
      bindText(picture, 4, img->fileType);
      sqlite3_bind_int(picture, 5, img->isUpload);
      bindText(picture, 6, img->thumbnail);
      bindText(picture, 7, img->middle);
      bindText(picture, 8, img->original);
      sqlite3_bind_null(picture, 9);
      sqlite3_step(picture);
      sqlite3_reset(picture);
    }
  }
  // Runs after the inserts so that the new rows count. The inner query takes the newest 50 of the
  // type, and rows older than the oldest of those go. For round 0 that limit is 1700000050, so
  // statuses 0 to 49 are deleted and 50 to 99 stay. With fewer than 50 rows nothing is older than
  // the minimum and nothing is deleted. Authors and pictures of trimmed statuses stay in their
  // tables.
  sqlite3_prepare_v2(db,
                     "DELETE FROM statuses_v2 WHERE type=? AND created_at < (SELECT MIN(tmp.created_at) FROM (SELECT "
                     "created_at FROM statuses_v2 WHERE type=? ORDER BY created_at DESC LIMIT ?) AS tmp);",
                     -1, &trim, nullptr);
  sqlite3_bind_int(trim, 1, kType);
  sqlite3_bind_int(trim, 2, kType);
  sqlite3_bind_int(trim, 3, 50);
  sqlite3_step(trim);
  // sqlite3_finalize accepts a null pointer, so a statement that failed to prepare needs no check
  // here.
  for (auto* s : {status, user, picture, trim}) sqlite3_finalize(s);
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  return ok;
}

// Emptying the tables makes rounds equal: a save meets no rows of an earlier page to replace, and
// the trim sees 100 statuses rather than 150.
constexpr const char* kClear = "DELETE FROM statuses_v2; DELETE FROM users; DELETE FROM images_source;";

void BM_StoreSavePage(benchmark::State& state) {
  home();
  auto& dao = *QZDudizDAOManager::globalDudizDAOManager().statusDAO();
  int round = 0;
  for (auto _ : state) {
    // Building the page and clearing the tables are left out of the measured time.
    state.PauseTiming();
    auto page = makePage(round++);
    (void)QZDBManager::sharedDBManager().databaseQueue()->inDatabase(
        [](platform::db::Database& db) { (void)db.executeStatements(kClear); });
    state.ResumeTiming();
    // The DAO gets the address of the transaction's rollback flag, so it can ask for the page to
    // be undone.
    bool ok = QZDBManager::sharedDBManager().databaseQueue()->inTransaction(
        [&](platform::db::Database& db, bool& rollback) { dao.saveStatusesDatabaseRollback(page, db, &rollback); });
    if (!ok) state.SkipWithError("save failed");
  }
  // Items are statuses; authors and pictures are not counted, so the rate compares directly with
  // the bare save's.
  state.SetItemsProcessed(state.iterations() * kPageSize);
}

void BM_BareSavePage(benchmark::State& state) {
  home();
  sqlite3* db = bare().db;
  int round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto page = makePage(round++);
    sqlite3_exec(db, kClear, nullptr, nullptr, nullptr);
    state.ResumeTiming();
    // bareSave prepares and finalizes its four statements on each call, so their preparation is
    // part of the measured time, once per page.
    if (!bareSave(db, page)) state.SkipWithError("save failed");
  }
  state.SetItemsProcessed(state.iterations() * kPageSize);
}

void BM_StoreLoadPage(benchmark::State& state) {
  home();
  auto& dao = *QZDudizDAOManager::globalDudizDAOManager().statusDAO();
  auto stored = makePage(0);
  (void)QZDBManager::sharedDBManager().databaseQueue()->inTransaction([&](platform::db::Database& db, bool& rollback) {
    (void)db.executeStatements(kClear);
    // Saved once, ahead of the loop, so the loop measures loading alone.
    dao.saveStatusesDatabaseRollback(stored, db, &rollback);
  });
  for (auto _ : state) {
    QZStatusDAO::Statuses page;
    (void)QZDBManager::sharedDBManager().databaseQueue()->inDatabase(
        [&](platform::db::Database& db) { page = dao.queryStatusesWithTLTypeLimitDatabase(kType, kLoadSize, db); });
    // The size is tested first, which keeps page[0] from being read on an empty page. The author
    // and picture checks catch a load that looks fast because it did less work.
    if (page.size() != static_cast<size_t>(kLoadSize) || !page[0]->author || !page[0]->compositeImageSource)
      state.SkipWithError("short page");
    benchmark::DoNotOptimize(page.data());
  }
  state.SetItemsProcessed(state.iterations() * kLoadSize);
}

void BM_BareLoadPage(benchmark::State& state) {
  home();
  sqlite3* db = bare().db;
  sqlite3_exec(db, kClear, nullptr, nullptr, nullptr);
  // The trim inside bareSave leaves 50 statuses, enough for the 20 loaded below. The newest come
  // first: s-0-99 down to s-0-80.
  if (!bareSave(db, makePage(0))) state.SkipWithError("save failed");
  sqlite3_stmt *list = nullptr, *user = nullptr, *pictures = nullptr;
  sqlite3_prepare_v2(db,
                     "SELECT id, user_id, content, source, forwarded_status_id, extend_status_id, extra_message_id, "
                     "created_at, updated_at, favorited,truncated,liked,latitude, longitude,address, comments_count, "
                     "forwards_count,liked_count, type, mask,group_id,group_name,sending_state FROM statuses_v2 WHERE "
                     "type=? ORDER BY created_at DESC LIMIT ?;",
                     -1, &list, nullptr);
  sqlite3_prepare_v2(db,
                     "SELECT user_id, name, screen_name, email, profile_image_url, followees, fans, description, "
                     "statuses_count, favorites_count, department, job, topic, company_name,  is_team_user, "
                     "is_public_user FROM users WHERE user_id=?;",
                     -1, &user, nullptr);
  sqlite3_prepare_v2(db,
                     "SELECT file_id, entity_id, file_name,file_type, is_upload, thumbnail, middle, original, noRawUrl "
                     "FROM images_source WHERE entity_id=?;",
                     -1, &pictures, nullptr);
  for (auto _ : state) {
    QZStatusDAO::Statuses page;
    sqlite3_bind_int(list, 1, kType);
    sqlite3_bind_int(list, 2, kLoadSize);
    // Runs parallel to page: authors[k] is the author id of page[k], kept for the lookups after
    // the list has been read.
    std::vector<std::optional<std::string>> authors;
    while (sqlite3_step(list) == SQLITE_ROW) {
      auto s = QZStatus::init();
      s->statusId = columnText(list, 0);
      authors.push_back(columnText(list, 1));
      s->text = columnText(list, 2);
      s->source = columnText(list, 3);
      // The indexes follow the SELECT list. Columns 4 to 6, the forwarded, extended and extra
      // message ids, are selected but not read into the record.
      s->createdAt = platform::Date(sqlite3_column_double(list, 7));
      s->updatedAt = platform::Date(sqlite3_column_double(list, 8));
      s->favorited = sqlite3_column_int(list, 9);
      s->truncated = sqlite3_column_int(list, 10);
      s->setLiked(sqlite3_column_int(list, 11));
      s->latitude = static_cast<float>(sqlite3_column_double(list, 12));
      s->longitude = static_cast<float>(sqlite3_column_double(list, 13));
      s->address = columnText(list, 14);
      s->setCommentsCount(sqlite3_column_int(list, 15));
      s->setForwardsCount(sqlite3_column_int(list, 16));
      s->setLikedCount(sqlite3_column_int(list, 17));
      s->type = static_cast<unsigned>(sqlite3_column_int(list, 18));
      s->extraSourceMask = static_cast<unsigned>(sqlite3_column_int(list, 19));
      s->groupId = columnText(list, 20);
      s->groupName = columnText(list, 21);
      s->sendingState = static_cast<unsigned>(sqlite3_column_int(list, 22));
      page.push_back(s);
    }
    // Ends the read and readies the statement for the next iteration; binding a stepped statement
    // without a reset fails.
    sqlite3_reset(list);
    // One author query and one picture query per status, 40 lookups for a page of 20. Authors are
    // not shared here: statuses 99 and 89 each get their own QZUser for author-9.
    for (size_t k = 0; k < page.size(); ++k) {
      bindText(user, 1, authors[k]);
      if (sqlite3_step(user) == SQLITE_ROW) {
        auto u = QZUser::init();
        u->userId = columnText(user, 0);
        u->username = columnText(user, 1);
        u->screenName = columnText(user, 2);
        u->email = columnText(user, 3);
        u->profileImageUrl = columnText(user, 4);
        u->followersCount = sqlite3_column_int(user, 5);
        u->friendsCount = sqlite3_column_int(user, 6);
        u->summary = columnText(user, 7);
        u->statusesCount = sqlite3_column_int(user, 8);
        u->favoritesCount = sqlite3_column_int(user, 9);
        u->department = columnText(user, 10);
        u->jobTitle = columnText(user, 11);
        u->topicsCount = sqlite3_column_int(user, 12);
        u->companyName = columnText(user, 13);
        u->isTeamUser = sqlite3_column_int(user, 14);
        u->isPublicUser = sqlite3_column_int(user, 15);
        page[k]->author = u;
      }
      // Needed even when a row was found, since a single step leaves the query open.
      sqlite3_reset(user);
      bindText(pictures, 1, page[k]->statusId);
      QZCompositeImageSource::Sources items;
      while (sqlite3_step(pictures) == SQLITE_ROW) {
        auto img = QZImageSource::init();
        // NULL turns into an empty string for the picture fields. noRawUrl is saved as NULL by
        // bareSave and so comes back empty.
        img->setFileId(columnText(pictures, 0).value_or(""));
        img->entityId = columnText(pictures, 1).value_or("");
        img->fileName = columnText(pictures, 2).value_or("");
        img->fileType = columnText(pictures, 3).value_or("");
        img->isUpload = sqlite3_column_int(pictures, 4);
        img->thumbnail = columnText(pictures, 5).value_or("");
        img->middle = columnText(pictures, 6).value_or("");
        img->original = columnText(pictures, 7).value_or("");
        img->noRawUrl = columnText(pictures, 8).value_or("");
        items.push_back(img);
      }
      sqlite3_reset(pictures);
      // A status without picture rows keeps the image source it had from init.
      if (!items.empty()) page[k]->compositeImageSource = QZCompositeImageSource::initWithImageSources(items);
    }
    if (page.size() != static_cast<size_t>(kLoadSize) || !page[0]->author) state.SkipWithError("short page");
    benchmark::DoNotOptimize(page.data());
  }
  // Must happen before Bare's destructor, or its close would be refused.
  for (auto* s : {list, user, pictures}) sqlite3_finalize(s);
  state.SetItemsProcessed(state.iterations() * kLoadSize);
}

BENCHMARK(BM_StoreSavePage)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareSavePage)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StoreLoadPage)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareLoadPage)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

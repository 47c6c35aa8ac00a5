/*
 * Supplies the table names and CREATE statements of the store from two parallel lists, both
 * indexed by table type. The lists are filled once, on first need, and are then only read; each
 * lookup passes through ready(), so calling initialize beforehand is optional. A create statement
 * is put together from the checked name, its quoted form and the column text of the same type.
 */
#include "lorvist/Utils/JXDatabaseTableManager.h"

#include <array>
#include <mutex>

namespace {

// Entry i of both arrays belongs to the TableType with value i. An initializer with too few
// entries still compiles and leaves empty strings at the end, so a new type needs its enum value,
// the count, a name and a column text together.
struct Catalogue {
  std::array<std::string, JXDatabaseTableManager::kTableTypeCount> names;
  std::array<std::string, JXDatabaseTableManager::kTableTypeCount> columns;
};

// A static inside a function is constructed on first call, so the lists can be used even while
// other global objects are still being initialized.
Catalogue& catalogue() {
  static Catalogue c;
  return c;
}

// initialize and ready() must share this one flag; with a flag each, build could run twice and
// rewrite strings that another thread is reading.
std::once_flag& builtOnce() {
  static std::once_flag once;
  return once;
}

// Writes without a lock of its own, so it has to be run through call_once.
void build() {
  Catalogue& c = catalogue();
  // These names become part of the table names in existing files. Changing "person", for example,
  // would make the code look for a different table and leave the stored rows behind.
  c.names = {"privategroup", "publicgroup", "participant", "person", "contact", "publicaccount",
             "message", "application", "recently", "qz_msg_readstate", "annount"};
  // Same order as the names. Each text brings its own closing ");", so nothing is appended later.
  // CREATE TABLE IF NOT EXISTS leaves an existing table as it is, so a column added here reaches
  // new tables only. The sixth entry resembles the person table but has 'manager' and lacks
  // 'wbUserId' and 'isAdmin', so the full person column list does not fit it.
  c.columns = {
      "('groupId' VARCHAR PRIMARY KEY NOT NULL, 'groupType' INTEGER NOT NULL DEFAULT 1, 'groupName' VARCHAR, "
      "'unreadCount' INTEGER NOT NULL DEFAULT 0, 'lastMsgId' VARCHAR, 'lastMsgSendTime' VARCHAR, "
      "'status' INTEGER NOT NULL DEFAULT 3, 'updateTime' VARCHAR, 'menu' VARCHAR, 'fold' INTEGER NOT NULL DEFAULT 1, "
      "'draft' VARCHAR, 'notifyType' INTEGER NOT NULL DEFAULT (0), 'notifyDesc' VARCHAR, "
      "'showInTimeline' INTEGER DEFAULT 1, 'headerUrl' VARCHAR);",

      "('groupId' VARCHAR PRIMARY KEY NOT NULL, 'publicId' VARCHAR NOT NULL, 'groupType' INTEGER NOT NULL DEFAULT (1), "
      "'groupName' VARCHAR, 'unreadCount' INTEGER NOT NULL DEFAULT (0), 'lastMsgId' VARCHAR, 'lastMsgSendTime' VARCHAR, "
      "'status' INTEGER NOT NULL DEFAULT (3), 'updateTime' VARCHAR, 'personId' VARCHAR, 'personName' VARCHAR, "
      "'defaultPhone' VARCHAR, 'department' VARCHAR, 'photoUrl' VARCHAR, 'personStatus' INTEGER DEFAULT 0, "
      "'jobTitle' VARCHAR, 'wbUserId' VARCHAR);",

      "('groupId' VARCHAR NOT NULL, 'personId' VARCHAR NOT NULL);",

      "('id' INTEGER PRIMARY KEY AUTOINCREMENT DEFAULT NULL, 'personId' VARCHAR DEFAULT NULL, 'personName' VARCHAR, "
      "'defaultPhone' VARCHAR, 'department' VARCHAR, 'fullPinyin' VARCHAR, 'photoUrl' VARCHAR, "
      "'status' INTEGER DEFAULT 0, 'jobTitle' VARCHAR, 'note' VARCHAR, 'reply' VARCHAR, 'subscribe' VARCHAR, "
      "'canUnsubscribe' VARCHAR, 'menu' VARCHAR, 'wbUserId' VARCHAR, 'isAdmin' INTEGER DEFAULT (0), "
      "'share' INTEGER DEFAULT (1));",

      "('personId' VARCHAR NOT NULL DEFAULT '', 'text' VARCHAR, 'value' VARCHAR, 'type' INTEGER NOT NULL DEFAULT 0);",

      "('id' integer PRIMARY KEY AUTOINCREMENT DEFAULT NULL, 'personId' varchar DEFAULT NULL, 'personName' varchar, "
      "'defaultPhone' varchar, 'department' varchar, 'fullPinyin' varchar, 'photoUrl' varchar, "
      "'status' integer DEFAULT 0, 'jobTitle' varchar, 'note' varchar, 'reply' varchar, 'subscribe' varchar, "
      "'canUnsubscribe' varchar, 'menu' varchar, 'manager' integer DEFAULT (0), 'share' integer DEFAULT (1));",

      "('msgId' VARCHAR PRIMARY KEY NOT NULL, 'fromUserId' VARCHAR, 'sendTime' VARCHAR, "
      "'msgType' INTEGER NOT NULL DEFAULT (0), 'msgLen' INTEGER NOT NULL DEFAULT (0), 'content' VARCHAR, "
      "'status' INTEGER NOT NULL DEFAULT (1), 'direction' INTEGER DEFAULT (1), 'fromUserNickName' VARCHAR, "
      "'groupId' VARCHAR, 'toUserId' VARCHAR, 'requestType' INTEGER NOT NULL DEFAULT (0), 'param' VARCHAR, "
      "'notifyType' INTEGER NOT NULL DEFAULT (0), 'notifyDesc' VARCHAR, 'emojiType' VARCHAR, 'todoStatus' VARCHAR);",

      "('appClientId' VARCHAR PRIMARY KEY NOT NULL, 'appType' VARCHAR, 'appName' VARCHAR, 'appLogo' VARCHAR, "
      "'appClientSchema' VARCHAR, 'appWebURL' VARCHAR, 'appDldURL' VARCHAR);",

      "('personId' VARCHAR PRIMARY KEY NOT NULL, 'lastContactTime' VARCHAR);",

      "('msgId' VARCHAR PRIMARY KEY NOT NULL, 'groupId' VARCHAR, 'unreadCount' VARCHAR);",

      "('annountId' VARCHAR PRIMARY KEY NOT NULL, 'issuer' VARCHAR, 'annountTitle' VARCHAR, "
      "'annountContent' VARCHAR, 'createData' VARCHAR);",
  };
}

// Threads that arrive during the first build wait in call_once until it has finished, so none sees
// half-filled lists.
const Catalogue& ready() {
  std::call_once(builtOnce(), build);
  return catalogue();
}

}  // namespace

void JXDatabaseTableManager::initialize() {
  // The lists are constant; building them again on an account change gives
  // the same lists.
  std::call_once(builtOnce(), build);
}

std::optional<std::string> JXDatabaseTableManager::tableNameWithTableTypeEId(int type, const std::string& eId) {
  // The range is checked before the cast, as -1 turned into size_t would index far outside the
  // array.
  if (type < 0 || type >= kTableTypeCount || eId.empty()) return std::nullopt;
  // Type 3 with company id "42" gives person_42. The name comes back unquoted; text that goes into
  // SQL needs quotedIdentifier as well.
  return ready().names[static_cast<size_t>(type)] + "_" + eId;
}

// Type and id are checked through the name lookup, so the index into columns is in range once a
// name exists. For type 8 and "42" the text starts: CREATE TABLE IF NOT EXISTS "recently_42"
// ('personId' VARCHAR PRIMARY KEY NOT NULL.
std::optional<std::string> JXDatabaseTableManager::createTableSQLWithTableTypeEId(int type, const std::string& eId) {
  auto name = tableNameWithTableTypeEId(type, eId);
  if (!name) return std::nullopt;
  return "CREATE TABLE IF NOT EXISTS " + quotedIdentifier(*name) + " " + ready().columns[static_cast<size_t>(type)];
}

std::string JXDatabaseTableManager::quotedIdentifier(const std::string& name) {
  std::string out = "\"";
  for (char c : name) {
    // SQL writes a double quote inside a quoted identifier as two, so a"b becomes "a""b" and the
    // name cannot end early.
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

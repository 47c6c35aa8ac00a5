#pragma once
// The anchors' side of a chat's own work: the bare SQLite insert of a text
// into the IM store's message table (the rows of the conversation "g-bare",
// removed again at the end), and bare pango measuring a text at a bubble's
// width.
#include <pango/pangocairo.h>
#include <sqlite3.h>

#include <optional>
#include <string>

class BareMessageRows {
 public:
  explicit BareMessageRows(const std::string& path) { sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr); }
  ~BareMessageRows() {
    // The bare rows go again: the next size finds the file as it was.
    sqlite3_exec(db_, "DELETE FROM message_e1 WHERE groupId = 'g-bare'", nullptr, nullptr, nullptr);
    sqlite3_close(db_);
  }
  BareMessageRows(const BareMessageRows&) = delete;
  BareMessageRows& operator=(const BareMessageRows&) = delete;

  // A text of p01 being sent (`own`) or of p02 received.
  void insert(const std::string& id, const char* text, bool own) {
    static constexpr const char* kOwn =
        "INSERT OR REPLACE INTO message_e1 (msgId,fromUserId,sendTime,msgType,msgLen,content,status,direction,groupId,"
        "toUserId,requestType,fromUserNickName,param,notifyType,notifyDesc,emojiType,todoStatus) "
        "VALUES (?,'p01','2026-12-17 10:00:00',2,30,?,1,1,?,'',1,'我','',0,NULL,NULL,'')";
    static constexpr const char* kReceived =
        "INSERT OR REPLACE INTO message_e1 (msgId,fromUserId,sendTime,msgType,msgLen,content,status,direction,groupId,"
        "toUserId,requestType,fromUserNickName,param,notifyType,notifyDesc,emojiType,todoStatus) "
        "VALUES (?,'p02','2026-12-17 10:00:00',2,30,?,1,0,?,'',0,'同事','',0,NULL,NULL,'')";
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db_, own ? kOwn : kReceived, -1, &s, nullptr);
    sqlite3_bind_text(s, 1, id.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(s, 2, text, -1, SQLITE_STATIC);
    sqlite3_bind_text(s, 3, "g-bare", -1, SQLITE_STATIC);
    sqlite3_step(s);
    sqlite3_finalize(s);
  }
  sqlite3* db() const { return db_; }

 private:
  sqlite3* db_ = nullptr;
};

class BarePango {
 public:
  explicit BarePango(const char* font = "Noto Sans CJK SC 15px")
      : map_(pango_cairo_font_map_new()),
        context_(pango_font_map_create_context(map_)),
        font_(pango_font_description_from_string(font)) {}
  ~BarePango() {
    pango_font_description_free(font_);
    g_object_unref(context_);
    g_object_unref(map_);
  }
  BarePango(const BarePango&) = delete;
  BarePango& operator=(const BarePango&) = delete;

  // The text laid out `width` points wide: its width plus its height.
  int measure(const char* text, int width = 200) {
    PangoLayout* layout = pango_layout_new(context_);
    pango_layout_set_font_description(layout, font_);
    pango_layout_set_width(layout, width * PANGO_SCALE);
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    pango_layout_set_text(layout, text, -1);
    int w = 0, h = 0;
    pango_layout_get_pixel_size(layout, &w, &h);
    g_object_unref(layout);
    return w + h;
  }

 private:
  PangoFontMap* map_;
  PangoContext* context_;
  PangoFontDescription* font_;
};

// The IM store's file opened read-only beside the store itself, closed
// with the reader; empty when the store has no file.
class BareStoreReader {
 public:
  explicit BareStoreReader(const std::optional<std::string>& path) {
    if (path) sqlite3_open_v2(path->c_str(), &db_, SQLITE_OPEN_READONLY, nullptr);
  }
  ~BareStoreReader() { sqlite3_close(db_); }
  BareStoreReader(const BareStoreReader&) = delete;
  BareStoreReader& operator=(const BareStoreReader&) = delete;
  sqlite3* db() const { return db_; }

 private:
  sqlite3* db_ = nullptr;
};

// The bare read of a chat's page: the `count` messages of `groupId` from
// `offset` on, newest first, as the store orders them (`byDirection`: a
// received one before a sent one of the same second, as the store's own
// page query has it), each text measured `width` points wide. Gives the
// rows read.
inline int bareHistoryPage(sqlite3* db, BarePango& pango, const char* groupId, int offset, int width,
                           bool byDirection = true, int count = 10) {
  static constexpr const char* kPage =
      "SELECT msgId, content, msgType, sendTime, param FROM message_e1 WHERE groupId = ? "
      "ORDER BY sendTime DESC, direction ASC, rowid DESC LIMIT ? OFFSET ?";
  static constexpr const char* kPageByTime =
      "SELECT msgId, content, msgType, sendTime, param FROM message_e1 WHERE groupId = ? "
      "ORDER BY sendTime DESC, rowid DESC LIMIT ? OFFSET ?";
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(db, byDirection ? kPage : kPageByTime, -1, &s, nullptr);
  sqlite3_bind_text(s, 1, groupId, -1, SQLITE_STATIC);
  sqlite3_bind_int(s, 2, count);
  sqlite3_bind_int(s, 3, offset);
  int rows = 0;
  while (sqlite3_step(s) == SQLITE_ROW) {
    const unsigned char* text = sqlite3_column_text(s, 1);
    pango.measure(text ? reinterpret_cast<const char*>(text) : "", width);
    ++rows;
  }
  sqlite3_finalize(s);
  return rows;
}

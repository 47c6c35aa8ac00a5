/*
 * Checks the store's paged searches over one conversation: documents, pictures, text, and the
 * pictures around a tapped one. Tests queue records with add() and write them together with
 * flush(), so a query sees nothing of them before flush() has run. The minute given to add()
 * becomes the send time, which orders the results and so fixes which record lands on which page.
 * The base fixture supplies dao_ and the raw SQL helpers used to look behind the store.
 */
#include "ImStoreFixture.h"

#include "lorvist_common/net/RecordDataModel.h"

#include <cstdio>

using platform::Value;
using DataBaseDaoSearchTestRecords = JXDataBaseDao::Records;

namespace {

// The text sorts in time order within the day. Hours wrap at 24, so minutes must stay below 1440
// to give distinct, rising times; 509 gives 08:29.
std::string timeOf(int minute) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "2026-12-01 %02d:%02d:00", minute / 60 % 24, minute % 60);
  return buf;
}

class SearchTest : public ImStoreTest {
 protected:
  void SetUp() override {
    ImStoreTest::SetUp();
    dao_->setOpenIdEId("u1", "e1");
  }
  void add(const std::string& id, int minute, int type, const std::string& ext = "", const std::string& content = "",
           const std::string& group = "g1") {
    auto r = RecordDataModel::init();
    r->setMsgId(id);
    r->setSendTime(timeOf(minute));
    r->setGroupId(group);
    r->setMsgType(type);
    r->setContent(content);
    // Without an ext the record gets no parameter object at all, which the picture tests rely on.
    if (!ext.empty()) r->setParam(MessageParamDataModel::initWithDictionaryType(Value{{"ext", ext}, {"name", id}}, type));
    pending_.push_back(r);
  }
  // A failed ASSERT leaves this helper but not the calling test, and pending_ then keeps its
  // records.
  void flush() {
    ASSERT_TRUE(dao_->insertRecordsPublicId(pending_, std::nullopt));
    pending_.clear();
  }
  DataBaseDaoSearchTestRecords documents(int page, bool& atEnd, const std::string& group = "g1") {
    return dao_->queryAllDocumentsWithGroupIdToUserIdPageIndexIsAtEnd(group, std::nullopt, page, atEnd);
  }
  DataBaseDaoSearchTestRecords pictures(int page, bool& atEnd) {
    return dao_->queryAllPicturesWithGroupIdToUserIdPageIndexIsAtEnd("g1", std::nullopt, page, atEnd);
  }
  DataBaseDaoSearchTestRecords found(const std::string& text, bool& atEnd, int page = 0) {
    return dao_->queryAllContentWithGroupIdToUserIdContentPageIndexIsAtEnd("g1", std::nullopt, text, page, atEnd);
  }
  DataBaseDaoSearchTestRecords pending_;
};

TEST_F(SearchTest, DocumentsPageFiftyAtATimeWithTheEndFlagOnTheLastPage) {
  for (int i = 0; i < 120; ++i) add("d" + std::to_string(i), i, 8, i % 2 ? "pdf" : "xlsx");
  flush();
  struct Case {
    int page;
    size_t size;
    bool atEnd;
    std::string first, last;
  };
  // With 120 rows, page 0 holds the newest 50 and page 2 the 20 left over. A negative page gives
  // the same rows as page 0. 42949673 * 50 is 2147483650, three above the largest signed 32-bit
  // number.
  for (const Case& c : {Case{0, 50, false, "d70", "d119"}, Case{1, 50, false, "d20", "d69"}, Case{2, 20, true, "d0", "d19"},
                        Case{3, 0, true, "", ""}, Case{-4, 50, false, "d70", "d119"},
                        // Offsets that overflow 32 bits are pages past the end, not the first page.
                        Case{42949673, 0, true, "", ""}, Case{2147483647, 0, true, "", ""}}) {
    // The flag starts as the opposite of what is expected, so a query that never sets it fails the
    // check.
    bool atEnd = !c.atEnd;
    DataBaseDaoSearchTestRecords page = documents(c.page, atEnd);
    ASSERT_EQ(page.size(), c.size) << c.page;
    EXPECT_EQ(atEnd, c.atEnd) << c.page;
    if (c.size) {
      // Oldest first inside a page; pages go back in time.
      EXPECT_EQ(page.front()->msgId(), c.first);
      EXPECT_EQ(page.back()->msgId(), c.last);
      EXPECT_EQ(page.front()->groupId(), "g1");
      EXPECT_TRUE(page.front()->param());
    }
  }
}

TEST_F(SearchTest, ExactlyOnePageEndsAtOnce) {
  // A full page can still be the last one, so a short page cannot be the sign of the end.
  for (int i = 0; i < 50; ++i) add("d" + std::to_string(i), i, 8, "doc");
  flush();
  bool atEnd = false;
  EXPECT_EQ(documents(0, atEnd).size(), 50u);
  EXPECT_TRUE(atEnd);
}

TEST_F(SearchTest, WhatCountsAsADocumentOrAPicture) {
  struct Case {
    const char* id;
    int type;
    const char* ext;
    bool document, picture;
  };
  // For type 8 the extension decides, whatever its case, and zip is neither kind. Type 4 is a
  // picture whatever its extension, and type 2 is neither even with "pdf".
  const Case cases[] = {
      {"xlsx", 8, "xlsx", true, false}, {"xls", 8, "xls", true, false},   {"XLS", 8, "XLS", true, false},
      {"zip", 8, "zip", false, false},  {"png", 8, "png", false, true},   {"jpeg", 8, "jpeg", false, true},
      {"pic", 4, "pdf", false, true},   {"pic2", 4, "", false, true},     {"text", 2, "pdf", false, false},
  };
  int minute = 0;
  for (const Case& c : cases) add(c.id, ++minute, c.type, c.ext);
  flush();
  bool atEnd = false;
  auto has = [](const DataBaseDaoSearchTestRecords& list, const std::string& id) {
    for (const auto& r : list)
      if (r->msgId() == id) return true;
    return false;
  };
  DataBaseDaoSearchTestRecords docs = documents(0, atEnd);
  DataBaseDaoSearchTestRecords pics = pictures(0, atEnd);
  for (const Case& c : cases) {
    EXPECT_EQ(has(docs, c.id), c.document) << c.id;
    EXPECT_EQ(has(pics, c.id), c.picture) << c.id;
  }
}

TEST_F(SearchTest, TheConversationGuardsAndThePersonFilter) {
  add("mine", 1, 8, "pdf", "", "");
  flush();
  // The record went in without a person, so the column is set directly to give the person filter
  // something to find.
  sql("UPDATE message_e1 SET toUserId = 'p1' WHERE msgId = 'mine'");
  bool atEnd = false;
  // With an empty group and no person the query returns before it touches the flag. An empty
  // person text does run the query, finds nothing and sets the flag.
  EXPECT_TRUE(dao_->queryAllDocumentsWithGroupIdToUserIdPageIndexIsAtEnd("", std::nullopt, 0, atEnd).empty());
  EXPECT_FALSE(atEnd);  // not even counted
  EXPECT_TRUE(dao_->queryAllDocumentsWithGroupIdToUserIdPageIndexIsAtEnd("", std::string(), 0, atEnd).empty());
  EXPECT_TRUE(atEnd);
  EXPECT_EQ(dao_->queryAllDocumentsWithGroupIdToUserIdPageIndexIsAtEnd("", std::string("p1"), 0, atEnd).size(), 1u);
}

TEST_F(SearchTest, SearchTextIsMatchedLiterally) {
  int minute = 0;
  for (const char* content : {"it's done", "its done", "50% off", "50 percent off", "a_b", "axb", "plain"}) {
    ++minute;  // each message its own id and minute
    add("c" + std::to_string(minute), minute, 2, "", content);
  }
  // Type 9 is searched too: the apostrophe matches c1 and this record, which makes its 2 hits.
  add("event", ++minute, 9, "", "it's an event");
  flush();
  struct Case {
    const char* text;
    size_t hits;
  };
  // "_" and "%" would match nearly everything as wildcards; taken literally, "a_b" finds c5 but
  // not "axb".
  for (const Case& c : {Case{"'", 2}, Case{"%", 1}, Case{"_", 1}, Case{"0%", 1}, Case{"a_b", 1}, Case{"done", 2},
                        Case{"'; DROP TABLE message_e1; --", 0}}) {
    bool atEnd = false;
    EXPECT_EQ(found(c.text, atEnd).size(), c.hits) << c.text;
    EXPECT_TRUE(atEnd);
  }
  // Seven texts and one event are still there, so the DROP text ran as data.
  EXPECT_EQ(number("SELECT count(*) FROM message_e1"), 8);
}

TEST_F(SearchTest, PicturesAroundATappedOne) {
  // Multiples of 3 become png files of type 8, the other 20 become picture messages of type 4.
  for (int i = 0; i < 30; ++i) add("p" + std::to_string(i), i, i % 3 ? 4 : 8, i % 3 ? "" : "png");
  // Newer than all the pictures, so it would show up as the last entry or shift the index if it
  // were counted.
  add("doc", 100, 8, "pdf");
  flush();
  std::string index = "unset";
  // The 10th newest of 30 is p20.
  DataBaseDaoSearchTestRecords around = dao_->queryAllPicturesWithGroupIdToUserIdMsgIdSendTimeIndex("g1", std::nullopt, "p20", timeOf(20), &index);
  ASSERT_EQ(around.size(), 30u);
  EXPECT_EQ(around.front()->msgId(), "p0");
  EXPECT_EQ(around.back()->msgId(), "p29");
  // The index is a position in the returned list, oldest first, as text.
  EXPECT_EQ(index, "20");
  EXPECT_TRUE(around[0]->param());   // a picture file carries its parameters
  EXPECT_FALSE(around[1]->param());  // a picture message does not
  EXPECT_TRUE(around[1]->sendTime().empty());

  // An id that is not found gives the last position, 29 of 30 entries.
  dao_->queryAllPicturesWithGroupIdToUserIdMsgIdSendTimeIndex("g1", std::nullopt, "nope", timeOf(20), &index);
  EXPECT_EQ(index, "29");
  index = "unset";
  EXPECT_TRUE(dao_->queryAllPicturesWithGroupIdToUserIdMsgIdSendTimeIndex("", std::string(), "p1", timeOf(1), &index).empty());
  EXPECT_EQ(index, "unset");
}

TEST_F(SearchTest, PicturesAroundOneWithMoreThanFiveHundredNewerGiveOnlyIt) {
  // p2 has 507 newer pictures, from p3 to p509, so it lies beyond the 500.
  for (int i = 0; i < 510; ++i) add("p" + std::to_string(i), i, 4);
  flush();
  std::string index;
  DataBaseDaoSearchTestRecords around = dao_->queryAllPicturesWithGroupIdToUserIdMsgIdSendTimeIndex("g1", std::nullopt, "p2", timeOf(2), &index);
  ASSERT_EQ(around.size(), 1u);
  EXPECT_EQ(around[0]->msgId(), "p2");
  EXPECT_EQ(index, "0");
}

}  // namespace

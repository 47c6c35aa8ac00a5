/*
 * Checks the path a file entry takes from a loosely typed dictionary to a record, and from the
 * record to what is shown or stored: size texts, icons, message dictionaries and paths on disk.
 * The size and extension helpers are called directly with tables of inputs. The record tests build
 * a model from a dictionary, read its fields back, then convert it onward, document to message or
 * to file record. The last test also writes real files, because the finished state of a record is
 * read from the disk.
 */
#include "lorvist_common/net/UserDataModel.h"
#include "lorvist_common/tool/ContactUtils.h"
#include "lorvist_common/tool/PUXConfig.h"
#include "media/DocumentFileModel.h"
#include "media/FileModel.h"
#include "media/FoldModel.h"
#include "media/JXFileUtils.h"
#include "platform/core/Data.h"
#include "platform/core/FileManager.h"
#include "support/PlatformTest.h"


namespace downloads {
namespace {

using platform::Value;

class FileRecordsTest : public PlatformTest {};

TEST_F(FileRecordsTest, SizeTexts) {
  struct Case {
    Value size;
    const char* text;
  };
  // Units step by 1000, not 1024, so 4294967296 gives 4.3 G. G is the largest unit here, hence
  // 5000 G instead of a further step. A size may arrive as a number or as digits in a text; "abc",
  // null and an array all count as 0.
  const Case cases[] = {
      {"0", "0 B"},         {999, "999 B"},          {1000, "1 K"},       {2300, "2.3 K"},
      {2500, "2.5 K"},      {1500, "2 K"},           {2700, "3 K"},       {2000000, "2 M"},
      {1500000, "2 M"},     {"1234567", "1.2 M"},    {"abc", "0 B"},      {Value(), "0 B"},
      {Value::array(), "0 B"}, {5000000000000LL, "5000 G"}, {4294967296LL, "4.3 G"},
  };
  // The loop sets no trace, so the dumped size is what tells a failing row from the others.
  for (const auto& c : cases) EXPECT_EQ(JXFileUtils::fileSize(c.size), c.text) << c.size.dump();
}

TEST_F(FileRecordsTest, KindsAndIcons) {
  struct Case {
    std::optional<std::string> ext;
    bool photo, canOpen;
    const char* small;
    const char* big;
  };
  // Upper-case extensions must match as well as lower-case ones. Opening does not follow from the
  // icon: txt and mp4 can be opened yet share the generic icon with an empty or absent extension,
  // which cannot.
  const Case cases[] = {
      {"JPG", true, true, "file_img_tupian.png", "file_img_tupian_big.png"},
      {"pdf", false, true, "file_img_pdf.png", "file_img_pdf_big.png"},
      {"DOCX", false, true, "file_img_word.png", "file_img_word_big.png"},
      {"xls", false, true, "file_img_xls.png", "file_img_xls_big.png"},
      {"pptx", false, true, "file_img_ppt.png", "file_img_ppt_big.png"},
      {"rar", false, false, "file_img_zip.png", "file_img_zip_big.png"},
      {"txt", false, true, "file_img_weizhi.png", "file_img_weizhi_big.png"},
      {"mp4", false, true, "file_img_weizhi.png", "file_img_weizhi_big.png"},
      {"folder", false, false, "Folder200.png", "Folder200_big.png"},
      {"", false, false, "file_img_weizhi.png", "file_img_weizhi_big.png"},
      {std::nullopt, false, false, "file_img_weizhi.png", "file_img_weizhi_big.png"},
  };
  for (const auto& c : cases) {
    // The placeholder keeps the row without an extension apart from the row with an empty one.
    SCOPED_TRACE(c.ext.value_or("(none)"));
    EXPECT_EQ(JXFileUtils::isPhotoExt(c.ext), c.photo);
    EXPECT_EQ(JXFileUtils::canOpenFile(c.ext), c.canOpen);
    EXPECT_EQ(JXFileUtils::thumbnailImageWithExt(c.ext), c.small);
    EXPECT_EQ(JXFileUtils::fileTypeWithExtNeedBig(c.ext, true), c.big);
  }
}

// Outside answers of every shape end in a record with the defaults, never
// a crash.
TEST_F(FileRecordsTest, RecordsFromWrongTypes) {
  struct Case {
    const char* name;
    Value dict;
    std::optional<std::string> fileName, fileId;
    unsigned long long length;
    // hasDate is kept apart from time because 0 is a real date: a dictionary without a time gives
    // the date of 0 ms, while a value that is no dictionary gives no date at all.
    bool deleted, hasDate;
    double time;
  };
  const std::vector<Case> cases = {
      {"not a dictionary", Value::array({1, 2}), std::nullopt, std::nullopt, 0, false, false, 0},
      {"null", Value(), std::nullopt, std::nullopt, 0, false, false, 0},
      {"empty: the date of 0 ms", Value::object(), std::nullopt, std::nullopt, 0, false, true, 0},
      {"nulls", {{"fileName", nullptr}, {"length", nullptr}, {"time", nullptr}}, std::nullopt, std::nullopt, 0, false, true, 0},
      {"numbers for texts", {{"fileName", 12}, {"fileId", 7}}, "12", "7", 0, false, true, 0},
      {"objects for texts", {{"fileName", Value::object()}, {"fileId", Value::array()}}, std::nullopt, std::nullopt, 0, false, true, 0},
      {"length as text", {{"length", "2048"}}, std::nullopt, std::nullopt, 2048, false, true, 0},
      {"4 GiB keeps its size", {{"length", 4294967296LL}}, std::nullopt, std::nullopt, 4294967296ULL, false, true, 0},
      {"delete as text 1", {{"delete", "1"}}, std::nullopt, std::nullopt, 0, true, true, 0},
      {"delete as number 1", {{"delete", 1}}, std::nullopt, std::nullopt, 0, true, true, 0},
      {"time in ms", {{"time", 1700000000123LL}}, std::nullopt, std::nullopt, 0, false, true, 1700000000.123},
      {"time as text", {{"time", "1000"}}, std::nullopt, std::nullopt, 0, false, true, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The result is used without a null check, so even an array or a null value has to yield a
    // record.
    auto doc = DocumentFileModel::initWithDictionaryFormType(c.dict, 3);
    EXPECT_EQ(doc->fileName, c.fileName);
    EXPECT_EQ(doc->fileId, c.fileId);
    EXPECT_EQ(doc->length, c.length);
    EXPECT_EQ(doc->isDeleted, c.deleted);
    // Fatal on a mismatch, since the next check dereferences the optional date.
    ASSERT_EQ(doc->time.has_value(), c.hasDate);
    // Milliseconds are divided by 1000, so 1700000000123 becomes 1700000000.123. The tolerance
    // absorbs floating-point rounding and is still far finer than one millisecond.
    if (c.hasDate) EXPECT_NEAR(doc->time->timeIntervalSince1970(), c.time, 1e-6);
    // The type passed in, 3, is kept just for dictionaries; other input leaves it at 0. The calls
    // after this have no expected value and are there to run the conversions on the same odd
    // input.
    EXPECT_EQ(doc->fromType, c.dict.is_object() ? 3 : 0);
    (void)doc->dictionaryFromFileModel();
    (void)FileModel::initWithDictionary(c.dict)->sizeValue();
    (void)FoldModel::initWithDictionary(c.dict);
  }
}

// The length, 5000000000, is above the 32-bit limit of 4294967295, so a narrowing anywhere in
// either conversion would show up here.
TEST_F(FileRecordsTest, ADocumentBecomesAFileMessageAndAFileRecord) {
  auto doc = DocumentFileModel::initWithDictionary(
      {{"fileId", "d1"}, {"fileName", "big.iso"}, {"fileExt", "iso"}, {"length", 5000000000LL}, {"time", 0}});
  Value message = doc->dictionaryFromFileModel();
  EXPECT_EQ(message["file_id"], "d1");
  EXPECT_EQ(message["name"], "big.iso");
  EXPECT_EQ(message["size"], "5000000000");
  EXPECT_EQ(message["ext"], "iso");
  EXPECT_TRUE(message["uploadDate"].is_string());
  auto file = doc->fileModel();
  EXPECT_EQ(file->sizeValue(), 5000000000ULL);
  EXPECT_EQ(JXFileUtils::fileSize(file->size()), "5 G");

  // Fields the document lacks are left out of the message, not written as null, so readers can
  // test for the key.
  auto noName = DocumentFileModel::initWithDictionary({{"fileId", "d2"}})->dictionaryFromFileModel();
  EXPECT_FALSE(noName.contains("name"));
  EXPECT_FALSE(noName.contains("ext"));
}

TEST_F(FileRecordsTest, FileRecordKeysAndItsLocalCopy) {
  auto file = FileModel::initWithDictionary(
      {{"id", "f9"}, {"fileName", nullptr}, {"fileExt", "pdf"}, {"uploadDate", 1700000000}, {"length", 12}});
  // A null name reads as no name, and a numeric upload date is turned into text.
  EXPECT_FALSE(file->name());
  EXPECT_EQ(file->uploadDate(), "1700000000");
  EXPECT_EQ(file->sizeValue(), 12u);

  auto user = UserDataModel::init();
  user->setOpenId("open-p01");
  PUXConfig::sharedConfig()->setUser(user);
  auto temp = file->localTempPath(), local = file->localPath();
  ASSERT_TRUE(temp && local);
  // With just the temporary file on disk the record is unfinished and path() is empty, so a
  // partial download is not offered as the file.
  ASSERT_TRUE(platform::Data::fromString("part").writeToFileAtomically(*temp));
  EXPECT_FALSE(file->isFinished());
  EXPECT_FALSE(file->path());
  ASSERT_TRUE(platform::Data::fromString("%PDF").writeToFileAtomically(*local));
  // The file at the local path decides: four bytes are enough here although the record's length
  // says 12.
  EXPECT_TRUE(file->isFinished());
  EXPECT_EQ(file->path(), local);

  // An id containing a step to the parent folder gets no local path, and without a path the record
  // counts as unfinished.
  auto unsafe = FileModel::initWithDictionary({{"id", "../x"}, {"fileExt", "pdf"}});
  EXPECT_FALSE(unsafe->localPath());
  EXPECT_FALSE(unsafe->isFinished());
}

}  // namespace
}  // namespace downloads

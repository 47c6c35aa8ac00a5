/*
 * Pins down the tables that map expression codes to picture names, one table to a set, and the
 * data sources that lay the sets out in pages, rows and columns. Lookups go by exact text within
 * one set, and a miss is an empty optional, not a substitute picture. The data sources turn a grid
 * position into a flat index and take the code and picture from there, so the order of a table
 * decides what a cell shows. The tables are shared objects, which is why some tests compare
 * addresses and one makes its lookups from several threads.
 */
#include "dazarur_common/Classes/Views/NSCharacterSet+Emoji.h"
#include "dazarur_common/Classes/Views/QZExpressionCode.h"
#include "dazarur_common/Classes/Views/QZExpressionCodePanda.h"
#include "dazarur_common/Classes/Views/QZExpressionCodePemmu.h"
#include "dazarur_common/Classes/Views/QZExpressionCodeTibo.h"
#include "dazarur_common/Classes/Views/QZExpressionManager.h"
#include "dazarur_common/Classes/Views/QZExpressionViewDataSourcePanda.h"
#include "dazarur_common/Classes/Views/QZExpressionViewDataSourcePemmu.h"
#include "dazarur_common/Classes/Views/QZExpressionViewDataSourceTibo.h"
#include "dazarur_common/Classes/Views/QZExpressionViewDefaultDataSource.h"
#include "RichTextTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

using Lookup = std::optional<std::string> (*)(const std::string&);

// One lookup: the set's function, the code passed to it and the picture name expected, nullopt
// where the set does not hold the code.
struct ExpressionCodesTestCase {
  Lookup lookup;
  const char* code;
  std::optional<std::string> image;
};

// Case, blanks and brackets all count: "[ok]" is found, "[OK]" and "[ok ]" are not. Whether a code
// has brackets depends on its set, so "Hello" is found in one set and "[Hello]" is not.
TEST(ExpressionCodes, CodeToImageIsExactAndPerSet) {
  const ExpressionCodesTestCase cases[] = {
      {&QZExpressionCode::codeStringToImageName, "[呵呵]", "hehe_v3.png"},
      {&QZExpressionCode::codeStringToImageName, "[ok]", "ok_v3.png"},
      {&QZExpressionCode::codeStringToImageName, "[OK]", std::nullopt},
      {&QZExpressionCode::codeStringToImageName, "[ok ]", std::nullopt},
      {&QZExpressionCode::codeStringToImageName, "[飞机]", "plane.png"},
      {&QZExpressionCode::codeStringToImageName, "delete", "expression_delete_v3.png"},
      {&QZExpressionCode::codeStringToImageName, "Hello", std::nullopt},
      {&QZExpressionCode::codeStringToImageName, "[Hello]", std::nullopt},
      {&QZExpressionCodeTibo::codeStringToImageName, "Hello", "tibo_hello.png"},
      {&QZExpressionCodeTibo::codeStringToImageName, "[Hello]", std::nullopt},
      {&QZExpressionCodeTibo::codeStringToImageName, "向往", "tibo_xiangwang.png"},
      {&QZExpressionCodePanda::codeStringToImageName, "Hello", std::nullopt},
      {&QZExpressionCodePanda::codeStringToImageName, "求照片", "fant_zhaopian.png"},
      {&QZExpressionCodePemmu::codeStringToImageName, "[呵呵]", std::nullopt},
      {&QZExpressionCodePemmu::codeStringToImageName, "抱抱", "pemmu_baobao.gif"},
      {&QZExpressionCodePemmu::codeStringToImageName, "", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(c.lookup(c.code), c.image) << c.code;
}

TEST(ExpressionCodes, TablesHaveTheirSizesAndReverseLookups) {
  EXPECT_EQ(QZExpressionCode::allCodeString().size(), 74u);
  // Equal addresses show that the list is handed out by reference to one object and not built for
  // each call.
  EXPECT_EQ(&QZExpressionCode::allCodeString(), &QZExpressionCode::allCodeString());
  // "delete" closes each page of 3 * 7 = 21 cells, at 20, 41 and 62. The last page is short: it
  // starts at 63 and ends with "delete" in its eleventh cell, 73. Adding or removing a code moves
  // these places.
  for (size_t i : {20u, 41u, 62u, 73u}) EXPECT_EQ(QZExpressionCode::allCodeString()[i], "delete") << i;
  EXPECT_EQ(QZExpressionCodeTibo::allCodeString().size(), 16u);
  EXPECT_EQ(QZExpressionCodePanda::allCodeString().size(), 16u);
  EXPECT_EQ(QZExpressionCodePemmu::allCodeString().size(), 16u);
  EXPECT_EQ(QZExpressionCode::imageNameToCodeString("expression_delete_v3.png"), "delete");
  EXPECT_EQ(QZExpressionCode::imageNameToCodeString("hehe_v3.png"), "[呵呵]");
  EXPECT_EQ(QZExpressionCodePemmu::imageNameToCodeString("pemmu_hi.gif"), "不服");
  EXPECT_EQ(QZExpressionCodeTibo::imageNameToCodeString("nothing.png"), std::nullopt);
}

TEST(ExpressionCodes, PemmuFileIdsAndManager) {
  EXPECT_EQ(QZExpressionManager::fileIdOfExpressionCodeExpresstionType("抱抱", 0), "53faa7b224ac5a01da0304e3");
  EXPECT_EQ(QZExpressionManager::fileNameOfExpressionCodeExpresstionType("抱抱", 0), "pemmu_baobao.gif");
  // The same code answers under type 0 and gives nothing under 1 or 2. A code of the default set
  // gives nothing under type 0 either.
  EXPECT_EQ(QZExpressionManager::fileIdOfExpressionCodeExpresstionType("抱抱", 1), std::nullopt);
  EXPECT_EQ(QZExpressionManager::fileNameOfExpressionCodeExpresstionType("抱抱", 2), std::nullopt);
  EXPECT_EQ(QZExpressionManager::fileIdOfExpressionCodeExpresstionType("[呵呵]", 0), std::nullopt);
  EXPECT_EQ(QZExpressionManager::fileNameOfFileId("53faa7b224ac5a01da0304e9"), "pemmu_baosanwei.gif");
  EXPECT_EQ(QZExpressionManager::fileNameOfFileId("53faa7b224ac5a01da0304e0"), std::nullopt);
  // Checks the form of the ids, 24 lower-case hex digits, which also catches a slip in an id that
  // no lookup above compares.
  for (const auto& id : QZExpressionCodePemmu::allFileIds()) {
    EXPECT_EQ(id.size(), 24u);
    EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos) << id;
  }
}

// The grid positions of every set, with the cells past the end of a set.
class GridDataSources : public RichTextTest {};

TEST_F(GridDataSources, PositionsAnswerTheirCells) {
  auto def = QZExpressionViewDefaultDataSource::init();
  auto panda = QZExpressionViewDataSourcePanda::init();
  auto pemmu = QZExpressionViewDataSourcePemmu::init();
  auto tibo = QZExpressionViewDataSourceTibo::init();
  // index is page * cells per page + row * columns + column. A cell past the end of the set still
  // has an index, but no code, title or picture.
  struct Cell {
    QZExpressionGridDataSource* source;
    QZExpressionViewPosition pos;
    unsigned index;
    std::optional<std::string> code;
  };
  // The default set has 3 rows of 7, so {3, 1, 3} is 63 + 7 + 3 = 73, the last entry of 74, and
  // {3, 1, 4} is the first empty cell. The other sets have 8 cells to a page: {1, 1, 3} is 8 + 4 +
  // 3 = 15, the last of 16.
  const Cell cells[] = {
      {def.get(), {0, 0, 0}, 0, "[呵呵]"},
      {def.get(), {0, 1, 6}, 13, "[钱]"},
      {def.get(), {0, 2, 6}, 20, "delete"},
      {def.get(), {3, 1, 3}, 73, "delete"},
      {def.get(), {3, 1, 4}, 74, std::nullopt},
      {def.get(), {3, 1, 6}, 76, std::nullopt},
      {def.get(), {3, 2, 0}, 77, std::nullopt},
      {panda.get(), {1, 1, 3}, 15, "求照片"},
      {pemmu.get(), {0, 0, 0}, 0, "不服"},
      {pemmu.get(), {1, 1, 3}, 15, "成功"},
      {tibo.get(), {0, 0, 0}, 0, "Hello"},
      {tibo.get(), {2, 0, 0}, 16, std::nullopt},
  };
  for (const auto& c : cells) {
    SCOPED_TRACE(testing::Message() << c.pos.page << "," << c.pos.row << "," << c.pos.column);
    // The view argument is null in these calls, so the answers have to come from the position and
    // the table alone.
    EXPECT_EQ(c.source->expressionViewPositionToIndex(nullptr, c.pos), c.index);
    EXPECT_EQ(c.source->expressionViewCodeStringAtPosition(nullptr, c.pos), c.code);
    EXPECT_EQ(c.source->expressionViewTitleForPosition(nullptr, c.pos), c.code);
    // A cell has a picture exactly when it has a code, so a table name without a loadable resource
    // fails here.
    EXPECT_EQ(c.source->expressionViewImageForPosition(nullptr, c.pos) != nullptr, c.code.has_value());
  }
  EXPECT_EQ(def->numberOfPagesInExpressionView(nullptr), 4u);
  // Page 9 is past the four pages, yet the row count is still 3: it does not depend on the page
  // being there.
  EXPECT_EQ(def->expressionViewNumberOfRowsInPage(nullptr, 9), 3u);
  EXPECT_EQ(def->expressionViewNumberOfColumnsInRowOfPage(nullptr, 0, 0), 7u);
  EXPECT_EQ(pemmu->numberOfPagesInExpressionView(nullptr), 2u);
  EXPECT_EQ(pemmu->expressionViewNumberOfColumnsInRowOfPage(nullptr, 1, 1), 4u);
  // The animated pictures load as GIF resources by their table names.
  EXPECT_NE(pemmu->expressionViewImageForPosition(nullptr, {0, 0, 1}), nullptr);
}

// The count fixes the size of the set, and samples on both sides of a range fix its ends: U+1F4F7
// is in and U+1F4F8 out, U+1F442 in and U+1F441 out, U+1F6C5 in and U+1F6C6 out. The line feed is
// a member; digits, '#' and '*' are not, though they can start an emoji sequence.
TEST(EmojiCharacterSet, HoldsExactlyItsCodePoints) {
  const auto& set = NSCharacterSet_Emoji::emojiCharacterSet();
  EXPECT_EQ(set.count(), 840u);
  for (char32_t c : {U'\n', U'\u00A9', U'\u2764', U'\U0001F600', U'\U0001F6C5', U'\U0001F442', U'\U0001F4F7'})
    EXPECT_TRUE(set.characterIsMember(c)) << std::hex << static_cast<unsigned>(c);
  for (char32_t c : {U'0', U'#', U'*', U'a', U'\U0001F4F8', U'\U0001F441', U'\U0001F69E', U'\U0001F6C6', U'\0'})
    EXPECT_FALSE(set.characterIsMember(c)) << std::hex << static_cast<unsigned>(c);
  EXPECT_EQ(&set, &NSCharacterSet_Emoji::emojiCharacterSet());
}

// First use from many threads at once: every thread sees the same finished
// tables and the same set.
TEST(ExpressionCodes, FirstUseFromManyThreads) {
  // The threads just add up mismatches, atomically because all eight write here. The one
  // expectation runs after they have been joined, when the number can no longer change.
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int i = 0; i < 8; ++i)
    threads.emplace_back([&] {
      for (int k = 0; k < 200; ++k) {
        if (QZExpressionCode::codeStringToImageName("[赞]") != "zan_v3.png") ++wrong;
        if (QZExpressionCodePemmu::fileIdOfExpressionCode("成功") != "53faa7b224ac5a01da0304e9") ++wrong;
        if (QZExpressionCodeTibo::allCodeString().size() != 16) ++wrong;
        if (!NSCharacterSet_Emoji::emojiCharacterSet().characterIsMember(U'\U0001F600')) ++wrong;
      }
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(wrong.load(), 0);
}

}  // namespace

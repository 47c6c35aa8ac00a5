/*
 * Checks the cell that sums up the folded public accounts in one row. A data model is built by
 * hand, given to the cell and, after a layout, the labels, badge and separator are read back. The
 * message line is also tested directly through its static function, which needs no cell.
 */
#include "PubAcctFixture.h"

#include "dazarur_common/Classes/Views/JXUnreadImageView.h"
#include "lorvist_common/net/FoldPublicDataModel.h"
#include "module/QZPublicTopCell.h"

using namespace pubacct;

namespace {

class PublicTopCellTest : public PubAcctTest {};

// A missing name or message stays distinct from an empty one, so both can be tried.
std::shared_ptr<FoldPublicDataModel> fold(std::optional<std::string> groupName, int type,
                                          std::optional<std::string> message, unsigned unread = 0) {
  auto m = FoldPublicDataModel::init();
  m->setGroupName(std::move(groupName));
  m->setLatestMessageType(type);
  m->setLatestMessage(std::move(message));
  m->setUnreadCount(unread);
  return m;
}

TEST_F(PublicTopCellTest, TheMessageLineNamesTheAccountAndTheKindOfMessage) {
  struct Row {
    std::optional<std::string> groupName;
    int type;
    std::optional<std::string> message;
    const char* expected;
  };
  // Type 2 shows the message itself, while 3 and 4 show a fixed tag and ignore it. The name and
  // colon come first if the name is neither missing nor empty; a missing message leaves just
  // "人事:".
  const std::vector<Row> rows = {
      {"公司新闻", 2, "年会通知", "公司新闻:年会通知"},
      {"公司新闻", 3, "ignored", "公司新闻:[语音]"},
      {std::nullopt, 4, "ignored", "[图片]"},
      {"", 2, "只有消息", "只有消息"},
      {"人事", 2, std::nullopt, "人事:"},
      {std::nullopt, 6, std::nullopt, ""},
  };
  for (const auto& row : rows)
    EXPECT_EQ(QZPublicTopCell::messageText(*fold(row.groupName, row.type, row.message)), row.expected) << row.expected;
}

TEST_F(PublicTopCellTest, TheNameFollowsTheCompanyAndTheBadgeTheUnreadSum) {
  auto cell = QZPublicTopCell::initWithStyleReuseIdentifier(platform::ui::TableViewCellStyle::Default, "public");
  cell->setFrame({0, 0, 320, 66});
  auto model = fold("公司新闻", 2, "年会通知", 0);
  model->setLatestMessageTime("2026-12-01 08:00:00");
  cell->setDataModel(model);
  cell->layoutIfNeeded();
  EXPECT_EQ(cell->nameLabel()->text(), "订阅消息");
  EXPECT_TRUE(cell->unreadImageView()->isHidden());
  EXPECT_EQ(cell->messageLabel()->text(), "公司新闻:年会通知");
  EXPECT_FALSE(cell->timeLabel()->text().empty());
  // In a 66 high cell the line starts at 65 and is half a point thick.
  EXPECT_EQ(cell->separateLineImageView()->frame(), platform::ui::Rect(0, 65, 320, 0.5));

  PUXConfig::sharedConfig()->user()->setEid("20001");
  model->setUnreadCount(123);
  // The company id and the count changed after the first setting, so the model is set again before
  // the name and badge are read.
  cell->setDataModel(model);
  cell->layoutIfNeeded();
  EXPECT_EQ(cell->nameLabel()->text(), "公共号");
  EXPECT_FALSE(cell->unreadImageView()->isHidden());
  EXPECT_EQ(cell->unreadImageView()->unreadCount(), 123);
}

TEST_F(PublicTopCellTest, ACellWithoutARecordShowsNothing) {
  auto cell = QZPublicTopCell::initWithStyleReuseIdentifier(platform::ui::TableViewCellStyle::Default, "public");
  cell->setFrame({0, 0, 320, 66});
  cell->layoutIfNeeded();
  EXPECT_TRUE(cell->unreadImageView()->isHidden());
  EXPECT_EQ(cell->messageLabel()->text(), "");
  EXPECT_EQ(cell->timeLabel()->text(), "");
}

}  // namespace

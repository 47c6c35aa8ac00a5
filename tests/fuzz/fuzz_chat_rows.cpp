// A conversation's timeline answer as the server may send it: read with its
// checks, its messages turned into chat rows, each row's cell laid out and
// every tap of the bubble tried. Any shape, any types: never a crash.
#include "FuzzSupport.h"
#include "lorvist/Controller/Chat/BubbleTableViewCell.h"
#include "lorvist/Controller/Chat/JXChatViewController.h"
#include "lorvist_common/net/GroupDataModel.h"
#include "lorvist_common/net/PUXResultDataModel.h"
#include "lorvist_common/net/RecordDataModel.h"
#include "platform/core/Intents.h"
#include "platform/core/Timer.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::startPlatform();
  std::optional<platform::Value> value = fuzzsupport::json(data, size);
  if (!value) return 0;
  // The kind of conversation follows the input, so each kind's rules are reached.
  static const int kTypes[] = {GroupDataModel::kOneToOne, GroupDataModel::kMultiPerson, GroupDataModel::kPublicAccount,
                               GroupDataModel::kNoTodo};
  auto group = GroupDataModel::initWithDictionary(
      {{"groupId", "fuzz-g"},
       {"groupName", "会话"},
       {"groupType", kTypes[size % 4]},
       {"participant", platform::Value::array({{{"id", size % 2 ? "JX-10001" : "p02"}, {"name", "同事"}, {"status", 3}}})}});
  auto chat = JXChatViewController::initWithGroupPubAccountMode(group, nullptr, JXChatViewController::kChatModeNormal);

  // The answer as the timeline gets it; else the input as its list.
  std::vector<std::shared_ptr<RecordDataModel>> records;
  PUXConnectResult result;
  if (PUXResultDataModel::isPUXResultDataModelClass(*value)) result.envelope = PUXResultDataModel::initWithDictionary(*value);
  if (auto answer = JXChatViewController::timelineAnswerOfResult(nullptr, result)) {
    records = std::move(answer->list);
  } else if (value->is_array()) {
    for (const platform::Value& item : *value)
      if (item.is_object()) records.push_back(RecordDataModel::initWithDictionary(item));
  } else if (value->is_object()) {
    records.push_back(RecordDataModel::initWithDictionary(*value));
  }
  if (records.size() > 40) records.resize(40);

  auto built = chat->buildRows(records);
  for (const auto& row : built.rows) {
    auto cell = BubbleTableViewCell::initWithStyleReuseIdentifier(platform::ui::TableViewCellStyle::Default,
                                                                   "tblBubbleCell_fuzz");
    cell->setChatViewController(chat);
    cell->setFrame({0, 0, 320, row->cellHeight});
    cell->setDataInternal(row);
    cell->bubbleBtnTapPressed();
    cell->fileButtonClick();
    for (int tag = -1; tag < 4; ++tag) {
      auto sender = platform::ui::Button::buttonWithType(platform::ui::ButtonType::Custom);
      sender->setTag(tag);
      cell->newsclick(*sender);
      cell->eventClick(*sender);
    }
    if (cell->contentLabel()) cell->linkLabelShouldFollowLink(*cell->contentLabel(), row->record->content());
    cell->openWithUrlAppIdTitleShare(row->record->content(), "", "", nullptr);
    platform::cancelPreviousPerformRequests(cell.get());
  }
  for (auto& alert : platform::ui::AlertView::visibleAlerts()) alert->dismissWithClickedButtonIndexAnimated(0, false);
  platform::testing::clearIntents();
  return 0;
}

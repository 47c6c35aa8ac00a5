#pragma once
// The description of one message row of the chat: the record, its
// conversation, the time header above it and the sizes the message cell
// places its views from. Worked out by the chat screen before the table
// shows the row; the cell writes back the bubble size and height of pictures.
#include "lorvist_common/net/GroupDataModel.h"
#include "lorvist_common/net/RecordDataModel.h"
#include "platform/ui/Geometry.h"

#include <memory>
#include <optional>
#include <string>

class BubbleDataInternal {
 public:
  static std::shared_ptr<BubbleDataInternal> init() { return std::make_shared<BubbleDataInternal>(); }

  std::shared_ptr<GroupDataModel> group;
  std::shared_ptr<RecordDataModel> record;
  // nullopt: no header above this message.
  std::optional<std::string> header;
  bool personNameLabelHidden = false;
  platform::ui::Rect contentLabelFrame;
  platform::ui::Size bubbleLabelSize;
  double cellHeight = 0;
  // Set and read only by the in-chat search.
  double cellHeight1 = 0;
  // The row's mention was already marked as seen.
  bool bDisplayed = false;
};

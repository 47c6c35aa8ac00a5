#pragma once
// Direct messages of the answers into messages.
#include "dazarur_common/Classes/Model/V2/QZBaseParser.h"

class QZDMMessage;

class QZDMMessageParser : public QZBaseParser {
 public:
  using Messages = std::vector<std::shared_ptr<QZDMMessage>>;
  // Nothing for a null, empty or non-map value.
  std::shared_ptr<QZDMMessage> parseAsDMMessage(const platform::Value& dict) const;
  // Nothing for a null or empty list; elements that give no message are left out.
  std::shared_ptr<Messages> parseAsDMMessageList(const platform::Value& list) const;
  void _parseExtraSourceTo(const platform::Value& dict, const std::shared_ptr<QZDMMessage>& message) const;
};

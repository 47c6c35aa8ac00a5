#pragma once
// The outgoing chat message as the sender reads it; the chat screen fills it.
#include "platform/core/Data.h"

#include <memory>
#include <string>

class QZMessageModel {
 public:
  static std::shared_ptr<QZMessageModel> init() { return std::make_shared<QZMessageModel>(); }

  std::string groupId;
  std::string toUserId;
  std::string publicId;
  int messageType = 0;
  int messageLength = 0;
  std::string param;
  std::string clientMessageId;
  std::string content;
  // The voice or picture bytes, already scrambled by the chat screen.
  platform::Data sendData;
};

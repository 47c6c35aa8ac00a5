/*
 * Holds what the folded row shows. There is no parser here, so the caller fills it in; an optional
 * text left unset differs from an empty one, and the numbers start at 0.
 */
#pragma once
// The one conversation-list row that stands for every folded public-account conversation.
#include "lorvist_common/net/PUXBaseDataModel.h"

class FoldPublicDataModel {
 public:
  static std::shared_ptr<FoldPublicDataModel> init() { return std::make_shared<FoldPublicDataModel>(); }

  PUX_PROPERTY(std::optional<std::string>, latestMessage, setLatestMessage);
  PUX_PROPERTY(std::optional<std::string>, latestMessageTime, setLatestMessageTime);
  PUX_PROPERTY(int, latestMessageType, setLatestMessageType) = 0;
  PUX_PROPERTY(unsigned, unreadCount, setUnreadCount) = 0;
  PUX_PROPERTY(std::optional<std::string>, groupName, setGroupName);
};

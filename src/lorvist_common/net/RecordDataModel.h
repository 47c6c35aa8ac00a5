#pragma once
// One chat message.
#include "lorvist_common/net/MessageParamDataModel.h"

class RecordDataModel : public PUXBaseDataModel {
 public:
  // Message kinds (msgType); 1 and any other value show as text.
  enum MsgType { kTip = 0, kText = 2, kVoice = 3, kPicture = 4, kAttach = 5, kNews = 6, kShareLink = 7,
                 kFile = 8, kEvent = 9 };
  // Device-only request state.
  // The ending of a voice message's file.
  static constexpr const char* kVoiceFileExtension = ".jx";
  enum RequestState { kRequestDone = 0, kRequestInProgress = 1, kRequestFailed = 2 };

  static std::shared_ptr<RecordDataModel> init();
  static std::shared_ptr<RecordDataModel> initWithDictionary(const platform::Value& dict);

  // The voice file of this message on the device: "<msgId>.jx" in the
  // conversation's voice folder, else in the temporary one; none when absent.
  std::optional<std::string> jxFilePath() const;
  // The picture of a picture message from the IM server, or of a picture file
  // from the microblog file server; none for anything else.
  std::optional<std::string> pictureUrlWithWidthHeight(int width, int height) const;
  std::optional<std::string> thumbnailPictureUrl() const { return pictureUrlWithWidthHeight(90, 90); }
  std::optional<std::string> originalPictureUrl() const { return pictureUrlWithWidthHeight(0, 0); }
  std::optional<std::string> bigPictureUrl() const { return pictureUrlWithWidthHeight(-1, -1); }
  bool isPicture() const;
  // The sender's name from the IM store; none when the store does not know the sender.
  std::optional<std::string> username() const;
  // YES for another message record with the same message id.
  bool isEqual(const PUXBaseDataModel* other) const;

  PUX_PROPERTY(std::string, todoStatus, setTodoStatus);
  PUX_PROPERTY(std::string, fromUserId, setFromUserId);
  // "yyyy-MM-dd HH:mm:ss", kept as sent; the store sorts by it.
  PUX_PROPERTY(std::string, sendTime, setSendTime);
  PUX_PROPERTY(std::string, msgId, setMsgId);
  PUX_PROPERTY(int, msgType, setMsgType) = 0;
  // 0 not yet read (or listened to), 1 read.
  PUX_PROPERTY(int, status, setStatus) = 0;
  PUX_PROPERTY(int, msgLen, setMsgLen) = 0;
  PUX_PROPERTY(std::string, content, setContent);
  // 1 sent by the signed-in user, 0 received.
  PUX_PROPERTY(int, msgDirection, setMsgDirection) = 1;
  PUX_PROPERTY(std::string, nickname, setNickname);
  PUX_PROPERTY(std::shared_ptr<MessageParamDataModel>, param, setParam);
  // 1 when the voice data cannot be decoded.
  PUX_PROPERTY(int, msgPlayType, setMsgPlayType) = 0;
  PUX_PROPERTY(int, msgRequestState, setMsgRequestState) = kRequestDone;
  PUX_PROPERTY(std::string, groupId, setGroupId);
  PUX_PROPERTY(int, iNotifyType, setINotifyType) = 0;
  PUX_PROPERTY(std::optional<std::string>, strNotifyDesc, setStrNotifyDesc);
  PUX_PROPERTY(std::optional<std::string>, strEmojiType, setStrEmojiType);
  PUX_PROPERTY(bool, bIsTheFisrtTodoInToday, setBIsTheFisrtTodoInToday) = false;
  PUX_PROPERTY(int, msgUnreadCount, setMsgUnreadCount) = 0;
  // The server's copy of a message sent from a device names the id that
  // device gave it ("clientMsgId"); empty otherwise. Not stored: the store
  // only uses it to let the copy take the place of the row under that id.
  PUX_PROPERTY(std::string, clientMsgId, setClientMsgId);
};

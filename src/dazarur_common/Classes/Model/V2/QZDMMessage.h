#pragma once
// One message of a direct-message thread, with its send and play state.
#include "dazarur_common/Classes/Model/V2/QZObject.h"
#include "platform/core/KeyValueObservable.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class QZUser;
class QZAttachment;
class QZCompositeImageSource;

// `messageState` is observable under "messageState" (an int) when it is
// changed through `setMessageState`.
class QZDMMessage : public QZObject,
                    public platform::KeyValueObservable,
                    public std::enable_shared_from_this<QZDMMessage> {
 public:
  using Text = std::optional<std::string>;
  using Messages = std::vector<std::shared_ptr<QZDMMessage>>;
  // State bits: not yet delivered, being sent, voice playing, delivered;
  // and unanswered: its last send went out but no answer came (a time-out),
  // so the server may hold it already.
  static constexpr int kStateUndelivered = 0x02, kStateSending = 0x04, kStatePlaying = 0x08,
                       kStateDelivered = 0x10, kStateUnanswered = 0x20;
  // Extra sources.
  static constexpr unsigned kMaskPictures = 1, kMaskAttachments = 2;

  struct BubbleRect {
    float x = 0, y = 0, width = 0, height = 0;
    bool operator==(const BubbleRect&) const = default;
  };

  static std::shared_ptr<QZDMMessage> init() { return std::make_shared<QZDMMessage>(); }

  Text messageId, message;
  double createdAt = 0;
  bool isSystemMessage = false;
  int messageState = 0;
  // Sets the state and tells its observers when it changed.
  void setMessageState(int state);
  std::any valueForKey(const std::string& key) const override;
  bool unread = false;
  float latitude = 0, longitude = 0;
  Text address;
  std::shared_ptr<QZCompositeImageSource> compositeImageSource;
  std::shared_ptr<std::vector<std::shared_ptr<QZAttachment>>> attachments;
  std::shared_ptr<QZUser> sender, recipient;
  unsigned extraSourceMask = 0;
  bool needTimestamp = false;
  BubbleRect bubbleRect;
  Text threadId;

  const Text& id_() const { return messageId; }
  double createdAtTime() const { return createdAt; }
  // The display text of createdAt, made on first read.
  const Text& timestamp();
  void setTimestamp(const Text& t) { timestamp_ = t; }
  std::string formatedCreateAt() const;

  bool hasAudio() const;
  bool hasVideo() const { return false; }
  bool hasPicture() const;
  bool hasLocationInfo() const { return address && !address->empty(); }
  bool isSending() const { return messageState & kStateSending; }
  bool isSendFailure() const { return (messageState & kStateUndelivered) && !(messageState & kStateDelivered); }
  // YES for the first message, one not in the list, or one more than five
  // minutes after the message before it.
  bool shouldDisplayTimeStamp(const Messages& messages) const;
  // Takes the server's copy of this message; createdAt stays this message's own.
  void poulatedByMessage(QZDMMessage& other);

 private:
  Text timestamp_;
};

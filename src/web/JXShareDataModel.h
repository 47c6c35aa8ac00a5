#pragma once
// A share payload: content that comes from outside a conversation (another
// application's share address, a page's bridge call, the web view's share
// menu, a microblog status) and is to be shared into one through the
// conversation chooser. Read once from its dictionary; never fails.
#include "platform/core/Value.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// The content of a share, one record per kind.
class JXShareMediaObject {
 public:
  virtual ~JXShareMediaObject() = default;
};

class JXShareTextDataModel : public JXShareMediaObject {
 public:
  std::string text;
};

class JXShareImageDataModel : public JXShareMediaObject {
 public:
  // The picture as standard Base64 text.
  std::string imageData;
};

class JXShareNewsDataModel : public JXShareMediaObject {
 public:
  std::string title, content;
  // A thumbnail as Base64 text; may be empty.
  std::string thumbData;
  std::string webpageUrl;
  std::optional<std::string> thumbURL;
};

class JXShareApplicationDataModel : public JXShareNewsDataModel {
 public:
  // The summary on the card in the conversation.
  std::string cellContent;
  // "group" when the share must go to a multi-person conversation.
  std::string sharedObject;
  // The sharing application's server, asked before the card is sent; empty: not asked.
  std::string callbackUrl;
  std::string lightAppId;

  bool sharedToGroup() const { return sharedObject == kSharedToGroup; }
  static constexpr const char* kSharedToGroup = "group";
};

class JXShareDataModel {
 public:
  static constexpr int kText = 1;
  static constexpr int kPicture = 2;
  static constexpr int kNews = 3;
  static constexpr int kApplication = 4;
  static constexpr const char* kParticipantSeparator = "||";

  static std::shared_ptr<JXShareDataModel> init() { return std::make_shared<JXShareDataModel>(); }
  // Keys that are absent, null or of the wrong kind keep their defaults.
  static std::shared_ptr<JXShareDataModel> initWithDictionary(const platform::Value& dictionary);
  // The share type of a payload dictionary: the integer of a number or a
  // numeric text, else 0.
  static int shareTypeOf(const platform::Value& dictionary);
  static bool isKnownShareType(int type) { return type >= kText && type <= kApplication; }

  // The dictionary the payload was read from (an empty one for anything else).
  const platform::Value& dictionary() const { return dictionary_; }

  std::string appId, appName;
  int shareType = 0;
  std::shared_ptr<JXShareMediaObject> mediaObject;
  std::string theme;
  std::optional<std::vector<std::string>> participantIds;
  std::string system;

  template <class T>
  std::shared_ptr<T> media() const {
    return std::dynamic_pointer_cast<T>(mediaObject);
  }

 private:
  platform::Value dictionary_ = platform::Value::object();
};

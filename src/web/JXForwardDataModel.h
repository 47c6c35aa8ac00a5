#pragma once
// Content on its way into a conversation: a file, a text, a picture or a
// link, as the forward chooser hands it to the chat it opens.
#include "lorvist_common/net/PUXBaseDataModel.h"

#include <memory>
#include <string>

class JXForwardDataModel : public PUXBaseDataModel {
 public:
  static constexpr int kFile = 1;
  static constexpr int kText = 2;
  static constexpr int kPicture = 3;
  static constexpr int kNews = 4;

  static std::shared_ptr<JXForwardDataModel> init() { return std::make_shared<JXForwardDataModel>(); }
  // "message" (a text), "forwardType" (a number or a numeric text) and, for
  // a file only, "messageFileDM" (the file record). Anything but a
  // dictionary leaves the defaults for the caller to fill.
  static std::shared_ptr<JXForwardDataModel> initWithDictionary(const platform::Value& dictionary);

  PUX_PROPERTY(int, forwardType, setForwardType) = 0;
  // For a file: its name.
  PUX_PROPERTY(std::string, message, setMessage);
  // For a file: its MessageFileDataModel.
  PUX_PROPERTY(std::shared_ptr<PUXBaseDataModel>, paramObject, setParamObject);
  PUX_PROPERTY(std::string, contentString, setContentString);
  PUX_PROPERTY(std::string, thumbnailUrl, setThumbnailUrl);
  PUX_PROPERTY(std::string, originalUrl, setOriginalUrl);
  PUX_PROPERTY(std::string, title, setTitle);
  PUX_PROPERTY(std::string, text, setText);
  PUX_PROPERTY(std::string, webUrl, setWebUrl);
  PUX_PROPERTY(std::string, imageUrl, setImageUrl);
  PUX_PROPERTY(std::string, appName, setAppName);
  PUX_PROPERTY(std::string, appId, setAppId);
};

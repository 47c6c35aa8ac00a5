#pragma once
// Parameters of a news or notice card (type 6): articles with their buttons.
#include "lorvist_common/net/PUXBaseDataModel.h"

class MessageTypeNewsEventsModel : public PUXBaseDataModel {
 public:
  static std::shared_ptr<MessageTypeNewsEventsModel> init();
  static std::shared_ptr<MessageTypeNewsEventsModel> initWithDictionary(const platform::Value& dict);

  PUX_PROPERTY(std::string, title, setTitle);
  PUX_PROPERTY(std::string, event, setEvent);
  PUX_PROPERTY(std::string, url, setUrl);
  PUX_PROPERTY(std::string, appid, setAppid);
};

class MessageNewsEachDataModel : public PUXBaseDataModel {
 public:
  static std::shared_ptr<MessageNewsEachDataModel> init();
  static std::shared_ptr<MessageNewsEachDataModel> initWithDictionary(const platform::Value& dict);

  // YES when the picture name is not empty and not "(null)".
  bool hasHeaderPicture() const;
  // YES when the title equals the text, or the title is empty.
  bool isSubNews() const;

  PUX_PROPERTY(std::string, date, setDate);
  PUX_PROPERTY(std::string, name, setName);
  PUX_PROPERTY(std::string, text, setText);
  PUX_PROPERTY(std::string, title, setTitle);
  PUX_PROPERTY(std::string, url, setUrl);
  PUX_PROPERTY(std::string, appId, setAppId);
  PUX_PROPERTY(std::vector<std::shared_ptr<MessageTypeNewsEventsModel>>, buttons, setButtons);
};

class MessageNewsDataModel : public PUXBaseDataModel {
 public:
  static std::shared_ptr<MessageNewsDataModel> init();
  static std::shared_ptr<MessageNewsDataModel> initWithDictionary(const platform::Value& dict);

  PUX_PROPERTY(std::vector<std::shared_ptr<MessageNewsEachDataModel>>, newslist, setNewslist);
  PUX_PROPERTY(bool, todoNotify, setTodoNotify) = false;
  PUX_PROPERTY(int, model, setModel) = 0;
};

#pragma once
// One item of a public account's menu bar, and one item of a sub-menu.
#include "lorvist_common/net/PUXBaseDataModel.h"

class JXMenuEachModel : public PUXBaseDataModel {
 public:
  static std::shared_ptr<JXMenuEachModel> init();
  static std::shared_ptr<JXMenuEachModel> initWithDictionary(const platform::Value& dict);

  PUX_PROPERTY(std::string, type, setType);
  PUX_PROPERTY(std::string, name, setName);
  PUX_PROPERTY(std::string, key, setKey);
  PUX_PROPERTY(std::string, url, setUrl);
  PUX_PROPERTY(std::string, ID, setID);
  PUX_PROPERTY(std::string, ios, setIos);
  PUX_PROPERTY(std::string, appId, setAppId);
};

class JXmenuModel : public PUXBaseDataModel {
 public:
  // Item kinds.
  static constexpr const char* kTypeMenu = "menu";
  static constexpr const char* kTypeClick = "click";
  static constexpr const char* kTypeView = "view";
  static constexpr const char* kTypeApp = "app";

  static std::shared_ptr<JXmenuModel> init();
  static std::shared_ptr<JXmenuModel> initWithDictionary(const platform::Value& dict);

  // Every field is none until parsed.
  PUX_PROPERTY(std::optional<std::string>, name, setName);
  PUX_PROPERTY(std::optional<std::string>, ID, setID);
  PUX_PROPERTY(std::optional<std::string>, key, setKey);
  PUX_PROPERTY(std::optional<std::string>, type, setType);
  PUX_PROPERTY(std::optional<std::string>, url, setUrl);
  // The sub-menu items as the raw dictionaries; null for none.
  PUX_PROPERTY(platform::Value, sub, setSub);
  PUX_PROPERTY(std::optional<std::string>, ios, setIos);
  PUX_PROPERTY(std::optional<std::string>, appId, setAppId);
};

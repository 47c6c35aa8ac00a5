#pragma once
// The "param" object of a chat message, held three ways: as pretty JSON text
// (the IM store keeps and searches it), as the generic notice fields, and as
// a typed record chosen by the message type.
#include "lorvist_common/net/PUXBaseDataModel.h"

#include <string_view>

class MessageParamDataModel : public PUXBaseDataModel {
 public:
  static std::shared_ptr<MessageParamDataModel> init();
  static std::shared_ptr<MessageParamDataModel> initWithDictionaryType(const platform::Value& dict, int type);
  // Rebuilds the parameters from stored JSON text; empty text (or text that is
  // not a JSON object) gives the defaults, type 0 included.
  static std::shared_ptr<MessageParamDataModel> initWithJSONStringType(std::string_view text, int type);

  // YES when sysfrom is not empty and not "(null)".
  bool hasHeaderPicture1() const;

  PUX_PROPERTY(int, type, setType) = 0;
  // MessageShareTextOrImageDataModel, MessageAttachDataModel, MessageNewsDataModel,
  // MessageShareNewsDataModel or MessageFileDataModel by type; none for the others.
  PUX_PROPERTY(std::shared_ptr<PUXBaseDataModel>, paramObject, setParamObject);
  PUX_PROPERTY(std::optional<std::string>, paramString, setParamString);
  PUX_PROPERTY(std::optional<std::string>, opinion, setOpinion);
  PUX_PROPERTY(std::optional<std::string>, sysfrom, setSysfrom);
  PUX_PROPERTY(std::optional<std::string>, field1, setField1);
  PUX_PROPERTY(std::optional<std::string>, field2, setField2);
  PUX_PROPERTY(std::optional<std::string>, field3, setField3);
  PUX_PROPERTY(std::optional<std::string>, field4, setField4);
  PUX_PROPERTY(std::optional<std::string>, field5, setField5);
  PUX_PROPERTY(std::optional<std::string>, field6, setField6);
};

#pragma once
// One person of the local search index: the row id of the IM person table,
// the person id and the words of the person's pinyin.
#include "lorvist_common/net/PUXBaseDataModel.h"

class T9SearchPerson : public PUXBaseDataModel {
 public:
  static std::shared_ptr<T9SearchPerson> init();
  // "userId" (its integer value) and "fullPinYins" (the pinyin text).
  static std::shared_ptr<T9SearchPerson> initWithDictionary(const platform::Value& dict);

  // Two records are the same person when their row ids are equal.
  bool isEqual(const PUXBaseDataModel* other) const;

  const std::vector<std::string>& fullPinyins() const { return fullPinyins_; }
  // Nothing leaves the words as they are; a text is split into its words.
  void setFullPinyin(const std::optional<std::string>& pinyin);

 private:
  std::vector<std::string> fullPinyins_;

  PUX_PROPERTY(int, userId, setUserId) = 0;
  PUX_PROPERTY(std::string, personId, setPersonId);
};

/*
 * Defines three independent records with public fields, each built through a static factory that
 * returns a shared pointer. In each, the dataWith form only forwards to the initWith form, which
 * default-constructs the object and then assigns its fields. A new field therefore has to be set
 * in one place per record. Nothing checks or relates the values, so they hold whatever the caller
 * passed.
 */
#pragma once
// Plain section records of the share chooser's contact lists: a section that
// may open with its rows, a counted title and a foldable title.
#include <any>
#include <memory>
#include <string>
#include <vector>

class JXContactDataModel {
 public:
  static std::shared_ptr<JXContactDataModel> dataWithTypeCanOpenDatas(int type, bool canOpen, std::vector<std::any> datas) {
    return initWithTypeCanOpenDatas(type, canOpen, std::move(datas));
  }
  static std::shared_ptr<JXContactDataModel> initWithTypeCanOpenDatas(int type, bool canOpen, std::vector<std::any> datas) {
    auto d = std::make_shared<JXContactDataModel>();
    d->type = type;
    d->canOpen = canOpen;
    // The list arrives by value and is moved at each hand-over, so a caller passing a temporary
    // causes no copy of the elements.
    d->datas = std::move(datas);
    return d;
  }
  int type = 0;
  bool canOpen = false;  // the section expands
  // Elements are untyped: a reader has to any_cast to the exact stored type, and a mismatch throws
  // or, with the pointer form, gives null.
  std::vector<std::any> datas;
};

class JXContactFirstDataModel {
 public:
  static std::shared_ptr<JXContactFirstDataModel> dataWithTypeTitleCount(int type, const std::string& title, int count) {
    return initWithTypeTitleCount(type, title, count);
  }
  static std::shared_ptr<JXContactFirstDataModel> initWithTypeTitleCount(int type, const std::string& title, int count) {
    auto d = std::make_shared<JXContactFirstDataModel>();
    d->type = type;
    d->title = title;
    d->count = count;
    return d;
  }
  int type = 0;
  std::string title;
  int count = 0;
};

class JXContactSecondDataModel {
 public:
  static std::shared_ptr<JXContactSecondDataModel> dataWithTypeTitleFold(int type, const std::string& title, bool fold) {
    return initWithTypeTitleFold(type, title, fold);
  }
  static std::shared_ptr<JXContactSecondDataModel> initWithTypeTitleFold(int type, const std::string& title, bool fold) {
    auto d = std::make_shared<JXContactSecondDataModel>();
    d->type = type;
    d->title = title;
    d->fold = fold;
    return d;
  }
  int type = 0;
  std::string title;
  bool fold = false;  // folded
};

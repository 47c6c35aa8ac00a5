#pragma once
// The person and conversation chooser, as far as sharing and the module's
// navigation know it: its kind (0 new chat, 1 persons to add, 2 share
// content in, 3 forward) and the data to share. It lays out its own bar
// items, which the module's navigation controller leaves alone.
#include "platform/core/Value.h"
#include "platform/ui/ViewController.h"

#include <memory>

class JXChooseContentViewController : public platform::ui::ViewController {
 public:
  static std::shared_ptr<JXChooseContentViewController> initWithType(int type);

  int type() const { return type_; }
  const platform::Value& shareData() const { return shareData_; }
  void setShareData(platform::Value data) { shareData_ = std::move(data); }

  static constexpr const char* kTitle = "选择";

 private:
  int type_ = 0;
  platform::Value shareData_;
};

#pragma once
// The holder screen of later module entries: one process-wide instance that
// becomes the shell window's (transparent) root on the first way back from
// the module; from then on it presents a new module root for every
// "loginSucess", and dismisses it on "returnTolast".
#include "platform/core/NotificationCenter.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>
#include <vector>

class ModuleRoot;

class MyViewController : public platform::ui::ViewController {
 public:
  static constexpr const char* kBackgroundImageName = "Default1";
  static constexpr double kSettleCheckSeconds = 0.05;

  static std::shared_ptr<MyViewController> shareInstance();
  ~MyViewController() override;

  const std::vector<std::string>& nameArry() const { return nameArry_; }
  void setNameArry(std::vector<std::string> names) { nameArry_ = std::move(names); }
  const std::shared_ptr<ModuleRoot>& creatChat() const { return creatChat_; }

  void viewDidLoad() override;
  // A new module root (never the shared one), presented from here.
  void CreatBtnclick(const std::vector<std::string>& names);
  void notification(const platform::Notification& notification);
  void QuitiBrenx();

  // The account names under "key" of a name dictionary; texts only.
  static std::vector<std::string> namesOf(const platform::Value* nameDic);
  // Dismisses what `presenter` presents, animated; a presentation still
  // sliding in is let finish first (a way back pressed at once would
  // otherwise be refused and leave the module over the page).
  static void dismissPresentedOf(const std::shared_ptr<platform::ui::ViewController>& presenter);

 private:
  void presentWhenSettled(const std::shared_ptr<ModuleRoot>& root);
  std::vector<std::string> nameArry_;
  std::shared_ptr<ModuleRoot> creatChat_;
};

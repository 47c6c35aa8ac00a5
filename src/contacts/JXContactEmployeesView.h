#pragma once
// A horizontal strip of avatars with names for a list of IM person ids; a
// tapped avatar opens that person's detail on the controller's navigation.
#include "contacts/JXPersonHeaderView.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>
#include <vector>

class JXContactEmployeesView : public platform::ui::View, public JXPersonHeaderViewDelegate {
 public:
  static constexpr double kHeight = 78;
  static constexpr double kAvatarWidth = 51;
  static constexpr double kAvatarHeight = 66;
  static constexpr double kStartX = 15;

  static std::shared_ptr<JXContactEmployeesView> initWithPersonIds(const std::vector<std::string>& personIds);
  // The frame is not used: the strip is always as wide as the screen.
  static std::shared_ptr<JXContactEmployeesView> initWithFrame(const platform::ui::Rect&) { return initWithPersonIds({}); }

  const std::vector<std::string>& personIds() const { return personIds_; }
  void setPersonIds(const std::vector<std::string>& personIds);
  std::shared_ptr<platform::ui::ViewController> controller() const { return controller_.lock(); }
  void setController(std::weak_ptr<platform::ui::ViewController> c) { controller_ = std::move(c); }
  const std::shared_ptr<platform::ui::ScrollView>& scrollView() const { return scrollView_; }

  void personHeaderClickedPerson(JXPersonHeaderView& view, const std::shared_ptr<PersonSimpleDataModel>& person) override;

 private:
  void rebuild();
  std::vector<std::string> personIds_;
  std::weak_ptr<platform::ui::ViewController> controller_;
  std::shared_ptr<platform::ui::ScrollView> scrollView_;
  std::shared_ptr<platform::ui::View> line_;
};

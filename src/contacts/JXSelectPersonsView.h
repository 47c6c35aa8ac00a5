#pragma once
// The strip of chosen persons at a picking screen's bottom: their avatars,
// newest leftmost, and "开始" with the count. Tapping an avatar takes that
// person out. The strip owns the selection; the screens that show the
// candidates keep their marks in step by listening to it.
#include "contacts/JXPersonHeaderImageView.h"
#include "lorvist_common/net/PersonSimpleDataModel.h"
#include "platform/ui/Button.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"

#include <memory>
#include <vector>

class JXSelectPersonsView;

class JXSelectPersonsViewDelegate {
 public:
  virtual ~JXSelectPersonsViewDelegate() = default;
  virtual void selectPersonViewDidConfirm(const std::vector<std::shared_ptr<PersonSimpleDataModel>>& /*persons*/) {}
};

class JXSelectPersonsViewDataSource {
 public:
  virtual ~JXSelectPersonsViewDataSource() = default;
  virtual void selectPersonViewDidAddPerson(const std::shared_ptr<PersonSimpleDataModel>& /*person*/) {}
  virtual void selectPersonsViewDidDeletePerson(const std::shared_ptr<PersonSimpleDataModel>& /*person*/) {}
};

class JXSelectPersonsView : public platform::ui::View {
 public:
  using Persons = std::vector<std::shared_ptr<PersonSimpleDataModel>>;
  static constexpr const char* kStart = "开始";
  static constexpr const char* kStartImage = "contact_start_v3.png";
  static constexpr double kStep = 43;
  static constexpr double kAvatar = 39;
  static constexpr double kAnimationSeconds = 0.25;

  static std::shared_ptr<JXSelectPersonsView> initWithFrame(const platform::ui::Rect& frame);

  const Persons& persons() const { return persons_; }
  // Replaces the list only; the avatars stay as they are.
  void setPersons(Persons persons) { persons_ = std::move(persons); }
  void addPerson(std::shared_ptr<PersonSimpleDataModel> person);
  void deletePerson(const std::shared_ptr<PersonSimpleDataModel>& person);
  void removeAllPersons();
  bool containsPerson(const PersonSimpleDataModel& person) const;

  std::shared_ptr<JXSelectPersonsViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<JXSelectPersonsViewDelegate> d) { delegate_ = std::move(d); }
  std::shared_ptr<JXSelectPersonsViewDataSource> dataSource() const { return dataSource_.lock(); }
  void setDataSource(std::weak_ptr<JXSelectPersonsViewDataSource> d) { dataSource_ = std::move(d); }
  // Further listeners, held weakly: a screen that is gone is simply skipped.
  void addDataSource(const std::shared_ptr<JXSelectPersonsViewDataSource>& d);
  void removeDataSource(const std::shared_ptr<JXSelectPersonsViewDataSource>& d);
  size_t dataSourceCount() const;

  int minCount() const { return minCount_; }
  void setMinCount(int count) {
    minCount_ = count;
    confirmButtonTitle();
  }
  bool isMult() const { return isMult_; }
  void setIsMult(bool mult) { isMult_ = mult; }

  const std::shared_ptr<platform::ui::ScrollView>& scrollView() const { return scrollView_; }
  const std::shared_ptr<platform::ui::Button>& confirmButton() const { return confirmButton_; }
  const std::shared_ptr<platform::ui::ImageView>& defaultImageView() const { return defaultImageView_; }
  void setDefaultImageView(std::shared_ptr<platform::ui::ImageView> v) { defaultImageView_ = std::move(v); }
  // The avatar standing for a person, if held.
  std::shared_ptr<JXPersonHeaderImageView> avatarOfPerson(const PersonSimpleDataModel& person) const;

  void confirmButtonPressed();
  void tapHandle(platform::ui::GestureRecognizer& recognizer);
  void confirmButtonTitle();

 private:
  struct Chosen {
    std::shared_ptr<PersonSimpleDataModel> person;
    std::shared_ptr<JXPersonHeaderImageView> avatar;
  };
  void build();
  void refreshContent();
  template <class Call>
  void tellListeners(Call call);

  Persons persons_;
  // One avatar per person, in the order of adding.
  std::vector<Chosen> avatars_;
  std::weak_ptr<JXSelectPersonsViewDelegate> delegate_;
  std::weak_ptr<JXSelectPersonsViewDataSource> dataSource_;
  std::vector<std::weak_ptr<JXSelectPersonsViewDataSource>> datasources_;
  int minCount_ = 1;
  bool isMult_ = true;
  std::shared_ptr<platform::ui::ScrollView> scrollView_;
  std::shared_ptr<platform::ui::ImageView> defaultImageView_;
  std::shared_ptr<platform::ui::Button> confirmButton_;
};

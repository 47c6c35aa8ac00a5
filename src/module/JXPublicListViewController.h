#pragma once
// The company's directory of public accounts, in two segments: the accounts
// the user subscribes to and those the user may subscribe to, each as a grid
// of tiles. The list comes from the IM server at most once a day (or on
// "刷新") and is kept in the store; each fetch replaces the stored list and
// hides the conversations of accounts no longer subscribed, except those of
// the two system accounts.
#include "lorvist_common/net/PUXConnect.h"
#include "lorvist_common/net/PersonSimpleDataModel.h"
#include "module/AppView.h"
#include "module/PublicAccountHud.h"
#include "platform/ui/Button.h"
#include "platform/ui/Layer.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewController.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class AppsClient;
class ContactClient;

class JXPublicListViewController : public platform::ui::ViewController, public AppViewDelegate {
 public:
  using Persons = std::vector<std::shared_ptr<PersonSimpleDataModel>>;
  // Makes the detail screen of an account free to subscribe (the subscribe
  // control lives there); none until the contacts screens provide one.
  using PersonDetailMaker =
      std::function<std::shared_ptr<platform::ui::ViewController>(const std::shared_ptr<PersonSimpleDataModel>&, bool)>;

  static constexpr const char* kTitle = "企业公共号";
  static constexpr const char* kRefreshTitle = "刷新";
  static constexpr const char* kSubscribedTitle = "我订阅的公共号";
  static constexpr const char* kAvailableTitle = "可订阅的公共号";
  static constexpr const char* kWaiting = "请稍候";
  static constexpr const char* kLoading = "加载中";
  static constexpr const char* kLastFetchKey = "senddata";
  static constexpr const char* kLoadDataNotification = "loadData";
  static constexpr const char* kRefreshEvent = "contact_pubacc_refresh";
  static constexpr const char* kSystemAccountId = "JX-0060b6fb-b5e9-4764-a36d-e3be66276586";
  static constexpr const char* kServiceAccountId = "JX-10000";
  static constexpr double kFetchInterval = 86400;
  static constexpr double kTileWidth = 78;
  static constexpr double kTileHeight = 100;

  // The accounts of a list, split: subscribed ("subscribe" "1") and free to
  // subscribe (not subscribed, "canUnsubscribe" "1"); others are in neither.
  struct Split {
    Persons all, subscribed, available;
  };
  static Split splitPersons(const Persons& persons);
  // The accounts of an answer's data (an array of account dictionaries, each
  // photo URL escaped); nothing when the data is not an array.
  static std::optional<Persons> personsFromData(const platform::Value& data);

  static std::shared_ptr<JXPublicListViewController> init();
  ~JXPublicListViewController() override;

  void getPublicInfo();
  void reload();
  void getPublicListDidReceivedResult(const std::shared_ptr<AppsClient>& client, const PUXConnectResult& result);
  void getwithDB();
  void reloadDBdata(const Persons& subscribed);
  static bool isDeletablePublicId(const std::string& personId);
  void leftButtonPressed();
  void rightButtonPressed();
  void loadAppView(const Persons& accounts);
  void photoclick(const std::shared_ptr<PersonSimpleDataModel>& account) override;
  void pubGroupList(const std::shared_ptr<PersonSimpleDataModel>& account);
  void publicGroupListDidReceivedResult(const std::shared_ptr<ContactClient>& client, const PUXConnectResult& result);
  void openChatViewController(const std::shared_ptr<PersonSimpleDataModel>& account);
  static std::shared_ptr<platform::ui::Layer> genLine();

  static void setPersonDetailMaker(PersonDetailMaker maker);

  const Persons& attentionArr() const { return attentionArr_; }
  const Persons& publiclist() const { return publiclist_; }
  bool showsSubscribed() const { return showsSubscribed_; }
  const std::shared_ptr<platform::ui::ScrollView>& appBgScrollView() const { return appBgScrollView_; }
  const std::shared_ptr<platform::ui::View>& buttonBackGroundView() const { return buttonBackGroundView_; }
  const std::shared_ptr<platform::ui::Button>& leftButton() const { return leftButton_; }
  const std::shared_ptr<platform::ui::Button>& rightButton() const { return rightButton_; }
  const PublicAccountHud& hud() const { return hud_; }
  // The tiles shown, in order.
  std::vector<std::shared_ptr<AppView>> tiles() const;
  std::shared_ptr<AppsClient> getAppClient();
  std::shared_ptr<ContactClient> contactClient();

 protected:
  JXPublicListViewController() = default;

 private:
  std::shared_ptr<JXPublicListViewController> self();
  void setUp();
  void fetch();
  void push(const std::shared_ptr<platform::ui::ViewController>& controller);
  void showSegment(bool subscribed);

  Persons attentionArr_, publiclist_;
  bool showsSubscribed_ = true;
  std::shared_ptr<platform::ui::ScrollView> appBgScrollView_;
  std::shared_ptr<platform::ui::View> buttonBackGroundView_;
  std::shared_ptr<platform::ui::Button> leftButton_, rightButton_;
  std::shared_ptr<AppsClient> getAppClient_;
  std::shared_ptr<ContactClient> contactClient_;
  std::shared_ptr<PersonSimpleDataModel> publicDM_;
  PublicAccountHud hud_;
};

#pragma once
// The in-app browser of the module: a plain address (kind 0), a public
// account's menu page signed with a one-time token (kind 1), or a light
// application whose address the cloud server gives for its id (kind 2).
//
// Pages reach the module through "lorvist:<name>:<callback id>:<arguments>"
// navigations (the script bridge); the answers go back as
// "LorvistJSBridge.handleMessageFromJX(<id>,<json>);". Only the title, menu,
// network-type, close and no-effect calls serve every page; the others need
// a page whose origin is allowed (QZBridgeOrigins: the company's servers,
// the configured list, and the page a kind-1 or kind-2 screen opened), and
// any other page gets {"success": "false", "error": "无权调用", "errorCode": "1"}.
// A picker's answer goes to the call that opened it, and is dropped once the
// page has left that call's origin.
//
// The share menu of a public account's article ("转发", "在浏览器中打开")
// sits on the right of the navigation bar when the account allows sharing.
#include "contacts/QZChooseOrganizationViewControllerJSBridgeDelegate.h"
#include "media/JXMyFilesViewController.h"
#include "lorvist_common/net/PUXConnect.h"
#include "lorvist_common/net/PersonSimpleDataModel.h"
#include "platform/core/Log.h"
#include "platform/core/Value.h"
#include "platform/media/ImagePickerController.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ViewController.h"
#include "platform/web/BridgeSlices.h"
#include "platform/web/WebView.h"
#include "platform/web/WebViewProgress.h"
#include "web/JXChooseContentViewController.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class GroupDataModel;
class JXOpenSystemClient;
class PUXBaseDataModel;
class QZUserHelper;
class TesselClient;

class QZWebViewController : public platform::ui::ViewController,
                            public platform::web::WebViewDelegate,
                            public platform::web::WebViewProgressDelegate,
                            public platform::ui::ActionSheetDelegate,
                            public platform::ui::AlertViewDelegate,
                            public platform::media::ImagePickerControllerDelegate,
                            public JXChooseContentViewControllerDelegate,
                            public QZChooseOrganizationViewControllerJSBridgeDelegate,
                            public JXMyFilesViewControllerJSBridgeDelegate {
 public:
  // The page kinds.
  static constexpr int kPlainPage = 0;
  static constexpr int kPublicAccountPage = 1;
  static constexpr int kLightApp = 2;

  static constexpr const char* kUserAgentFormat = "Nuvo/0.9.3;%@ %@;Apple;%@;%@";
  static constexpr const char* kUserAgentKey = "UserAgent";
  static constexpr const char* kBridgeScheme = "lorvist:";
  static constexpr const char* kAnswerFormat = "LorvistJSBridge.handleMessageFromJX(%d,%@);";
  static constexpr const char* kNotInCloud = "抱歉，您访问的应用已不在云端 (T_T)";
  static constexpr const char* kReportTitle = "我的报表";
  static constexpr const char* kReportBackPath = "/appBack";
  static constexpr const char* kCloseTitle = "关闭";
  static constexpr const char* kShareSheetTitle = "请选择";
  static constexpr const char* kForwardTitle = "转发";
  static constexpr const char* kOpenInBrowserTitle = "在浏览器中打开";
  // Said where the desktop has no browser to take the page.
  static constexpr const char* kNoBrowserMessage = "没有可以打开网页的浏览器";
  static constexpr const char* kNoBrowserButton = "确定";
  static constexpr const char* kCancelTitle = "取消";
  static constexpr const char* kAlbumTitle = "相册";
  static constexpr const char* kCameraTitle = "拍照";
  static constexpr const char* kNotAllowed = "无权调用";
  static constexpr const char* kBadArguments = "参数不正确";
  static constexpr double kProgressBarHeight = 2;
  static constexpr double kTransitionRetry = 0.05;

  static std::shared_ptr<QZWebViewController> initWithUrlString(const std::string& url);
  static std::shared_ptr<QZWebViewController> initWithUrlStringAppId(const std::string& url, const std::string& appId);
  static std::shared_ptr<QZWebViewController> initWithUrlStringPubAccIdMenuId(const std::string& url,
                                                                             const std::string& pubAccId,
                                                                             const std::string& menuId);
  ~QZWebViewController() override;

  // The process-wide user agent: registered once, before the first screen,
  // as the "UserAgent" default every later web view sends.
  static void initialize();
  static std::string userAgentWithDefault(const std::string& defaultAgent);

  // The address as it was given (the "www." rule applied).
  const std::string& urlString() const { return url_; }
  const std::string& url() const { return url_; }
  const std::string& webUrl() const { return webUrl_; }
  int type() const { return type_; }
  int kind() const { return type_; }
  const std::string& appId() const { return appId_; }
  const std::string& pubAccId() const { return pubAccId_; }
  const std::string& menuId() const { return menuId_; }
  const std::shared_ptr<PersonSimpleDataModel>& personDataModel() const { return person_; }
  void setPersonDataModel(std::shared_ptr<PersonSimpleDataModel> person) { person_ = std::move(person); }
  const std::shared_ptr<PUXBaseDataModel>& shareNewsDataModel() const { return shareNews_; }
  void setShareNewsDataModel(std::shared_ptr<PUXBaseDataModel> share) { shareNews_ = std::move(share); }

  const std::shared_ptr<platform::web::WebView>& webView() const { return webView_; }
  const std::shared_ptr<platform::web::WebViewProgress>& progressProxy() const { return progressProxy_; }
  const std::shared_ptr<platform::web::WebViewProgressView>& progressView() const { return progressView_; }
  const std::shared_ptr<platform::ui::View>& backgroundView() const { return backgroundView_; }
  const std::shared_ptr<platform::ui::Button>& rightButton() const { return rightButton_; }
  const std::shared_ptr<platform::ui::ViewController>& functionViewController() const { return functionViewController_; }
  // The address the page was signed or given by the server (kinds 1 and 2).
  const std::string& openedAddress() const { return openedAddress_; }

  bool canLoadUrl() const;
  void loadRequest();
  void setBackgroud(bool show);
  void back();
  // The back button's action (the name its earlier callers use).
  void goBack() { back(); }
  void close();
  void dismissSelf();

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  // Web view (through the progress proxy).
  bool webViewShouldStartLoadWithRequestNavigationType(platform::web::WebView& w, const platform::web::URLRequest& r,
                                                       platform::web::NavigationType t) override;
  void webViewDidFinishLoad(platform::web::WebView& w) override;
  void webViewProgressUpdateProgress(double progress) override;

  // Server answers.
  void getPubAccTokenDidReceivedResult(const std::shared_ptr<JXOpenSystemClient>& client, const PUXConnectResult& result);
  void getLightAppURLDidReceivedResult(const std::shared_ptr<TesselClient>& client, const PUXConnectResult& result);

  // The bridge. `pageAddress` is the address of the page that made the call
  // (the main document's); the web view's current one when not given.
  void executeJSBridge(const std::string& address, const std::optional<std::string>& pageAddress = std::nullopt);
  void handleCallCallbackIdArgs(const std::string& name, int callbackId, const std::optional<platform::Value>& args);
  void returnResultArgs(int callbackId, const platform::Value& answer);
  int callbackId() const { return callbackId_; }
  // The answer script of an answer (what returnResultArgs evaluates).
  static std::string answerScript(int callbackId, const platform::Value& answer);
  // The not-allowed failure, and an answer's script to the page.
  void refuseCall(int callbackId);
  void deliverAnswerScript(const std::string& script);
  // The parts of a call address; nothing for fewer than four pieces.
  struct BridgeCall {
    std::string name;
    int callbackId = 0;
    std::optional<platform::Value> args;
  };
  static std::optional<BridgeCall> parseBridgeCall(const std::string& address);
  // The calls that serve every page.
  static bool isOpenToEveryPage(const std::string& name);
  // The calls that read or open the signed-in account's data (persons,
  // conversations, files, the chooser): refused while no one is signed in.
  static bool readsAccountData(const std::string& name);
  static bool isSignedIn();
  // Tests: each answer script, as it goes to the page.
  void setAnswerObserver(std::function<void(const std::string& script)> observer) { answerObserver_ = std::move(observer); }

  // Share menu.
  void setupRightBarButtonItem();
  void showShareActionSheet();
  bool shareActionWithTitle(const std::string& title);
  void forwardToCnversation();
  void geturltoweb();
  // The forward payload of the shown article.
  platform::Value forwardPayload() const;
  void actionSheetClickedButtonAtIndex(platform::ui::ActionSheet& sheet, int index) override;
  void actionSheetDidDismissWithButtonIndex(platform::ui::ActionSheet& sheet, int index) override;
  void alertViewClickedButtonAtIndex(platform::ui::AlertView& alert, int index) override;

  // Pickers.
  void takePhoto();
  void presentImagePickerController(bool camera);
  bool jsBridgeActionWithTitle(const std::string& title);
  void imagePickerControllerDidFinishPickingMediaWithInfo(platform::media::ImagePickerController& picker,
                                                          const platform::media::PickerInfo& info) override;
  void imagePickerControllerDidCancel(platform::media::ImagePickerController& picker) override;
  void chooseContentViewPersons(JXChooseContentViewController& chooser, const JXChooseContentViewControllerDelegate::Persons& persons) override;
  void cancelChoosePerson() override;
  void chooseContentViewGroup(JXChooseContentViewController& chooser, const std::shared_ptr<GroupDataModel>& group) override;
  void chooseContentViewPerson(JXChooseContentViewController& chooser,
                               const std::shared_ptr<PersonSimpleDataModel>& person) override;
  std::optional<bool> selectOrgArray(const Departments& departments) override;
  std::optional<bool> selectDeptsArray(const Departments& departments) override;
  // The files screen's confirmed choice, answered as {"fileId", "fileName",
  // "fileExt", "fileTime", "fileSize"} each.
  void theSelectedFiles(const std::vector<std::shared_ptr<DocumentFileModel>>& files) override;
  static platform::Value dictionaryWithPerson(const PersonSimpleDataModel& person);
  void setupTabBeforetimelineToChat();
  // The picture answer's "fileData": JPEG at 0.2, 64-column CRLF Base64.
  static std::string pictureFileData(const std::shared_ptr<platform::ui::Image>& image);

  // The screens pages may open by name through "localFunction".
  using ScreenMaker = std::function<std::shared_ptr<platform::ui::ViewController>()>;
  static void registerLocalFunction(const std::string& name, ScreenMaker maker);

 protected:
  QZWebViewController() = default;

 private:
  std::shared_ptr<QZWebViewController> self();
  // Dismisses what `presenter` shows, after a running transition; `done` once it is closed.
  static void dismissPresented(const std::shared_ptr<platform::ui::ViewController>& presenter, std::function<void()> done);
  void makeWebView(const platform::ui::Rect& frame);
  void loadAddress(const std::string& address);
  void showBackAndClose();
  void showBackOnly();
  void answerFailure(int callbackId, const std::string& error);
  bool pageMayCall(const std::string& pageAddress) const;
  // A picker's call: its callback id and the origin of the page that made it.
  void beginPickerCall();
  void answerPicker(const platform::Value& answer);
  void holdFunctionScreen(std::shared_ptr<platform::ui::ViewController> screen);
  bool functionScreenIsOpen();
  void switchToCompany(const std::string& eid, int callbackId);
  void lookUpPerson(const std::string& oid, int callbackId, bool chat);
  std::string currentPageAddress() const;
  // A refused call: the first of its kind on a page is told at `level`,
  // later ones only counted (a page can make thousands a second);
  // tellRefusalCounts tells the counts once the page is left.
  void tellRefusal(platform::log::Level level, const std::string& kind, const std::string& line);
  void tellRefusalCounts();

  void callGotoApp(int cb, const platform::Value& args);
  void callGetPersonInfo(int cb);
  void callGetNetworkType(int cb);
  void callShare(int cb, const platform::Value& args);
  void callSwitchCompany(int cb, const platform::Value& args);
  void callJoinBandCallback(int cb, const platform::Value& args);
  void callLocalFunction(const platform::Value& args);
  void callSelectPerson(const platform::Value& args);
  void callSelectFile();
  void callShowFile(const platform::Value& args);
  void callSelectOrg(const platform::Value& args, int mode);

  std::string url_, webUrl_, pubAccId_, menuId_, appId_, openedAddress_;
  int type_ = kPlainPage;
  std::shared_ptr<PersonSimpleDataModel> person_;
  std::shared_ptr<PUXBaseDataModel> shareNews_;
  std::shared_ptr<platform::web::WebView> webView_;
  std::shared_ptr<platform::web::WebViewProgress> progressProxy_;
  std::shared_ptr<platform::web::WebViewProgressView> progressView_;
  std::shared_ptr<platform::ui::View> backgroundView_;
  std::shared_ptr<platform::ui::View> reportBand_;
  std::shared_ptr<platform::ui::Button> rightButton_, backButton_, closeButton_;
  std::shared_ptr<JXOpenSystemClient> openClient_;
  std::shared_ptr<TesselClient> tesselClient_;
  std::shared_ptr<platform::ui::ViewController> functionViewController_;
  std::shared_ptr<QZUserHelper> userHelper_;
  std::shared_ptr<platform::ui::ActionSheet> sheet_;
  std::shared_ptr<platform::ui::AlertView> appAlert_;
  void dropPageAlert();
  std::string appUrl_;
  bool selectPictureNotAllowEdit_ = false;
  int callbackId_ = 0;
  // The call an open picker answers, and the origin of its page.
  std::optional<int> pickerCallbackId_;
  std::string pickerOrigin_;
  // The page that made the call being run.
  std::string callingPage_;
  // The calls refused on the page shown, by kind.
  std::map<std::string, long> refusals_;
  // The page's bridge calls, answered a slice of a turn at a time.
  platform::web::BridgeSlices bridgeCalls_;
  std::function<void(const std::string&)> answerObserver_;
};

// The sending half of the chooser: the share dialog, the new group, the
// application's callback, the messages and the way back.
#include "web/JXChooseContentViewController.h"

#include "dazarur_common/Classes/Internal/Http/QZAuthToken.h"
#include "dazarur_common/Classes/Services/Model/QZManagerContext.h"
#include "dazarur_common/Classes/Services/Model/QZUserManager.h"
#include "foundation/QZConfigurationContext.h"
#include "lorvist/Utils/JXDataBaseDao.h"
#include "lorvist_common/net/ContactClient.h"
#include "lorvist_common/net/UserDataModel.h"
#include "lorvist_common/tool/ContactUtils.h"
#include "lorvist_common/tool/PUXConfig.h"
#include "module/DIVadovOduZedorida.h"
#include "module/JXBaseLogic.h"
#include "platform/core/Data.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Json.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Text.h"
#include "platform/net/OAuth1.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"
#include "web/JXShareFinishView.h"
#include "web/JXShareStartView.h"
#include "web/QZBridgeOrigins.h"

#include <cctype>

using namespace platform::ui;
using platform::Value;
using Text = std::optional<std::string>;

namespace {

// Counts UTF-16 units, not bytes. "搜索" takes 6 bytes in UTF-8 but gives 2, while one character
// outside the basic plane, such as most emoji, gives 2 on its own.
int lengthInCharacters(const std::string& text) { return static_cast<int>(platform::text::toUtf16(text).size()); }

// Turns an empty string into no value, so that a group or person without an id reaches the client
// as an absent parameter and not as "".
Text chooseContentViewControllerSendNonEmpty(const std::string& text) { return text.empty() ? Text() : Text(text); }

// The parameter object as the server reads it: pretty-printed JSON.
Text paramText(const Value& param) { return platform::json::write(param, platform::json::Style::Pretty); }

// The one-to-one conversation a person is about to get: named after the
// person, so that its chat is titled before the server's list brings it.
std::shared_ptr<GroupDataModel> conversationWithPerson(const std::shared_ptr<PersonSimpleDataModel>& person) {
  auto group = GroupDataModel::initWithParticipant(person);
  group->setGroupType(GroupDataModel::kOneToOne);
  group->setGroupName(person->personName());
  // No id is set here. sendMessageDidReceivedResult writes it in from the "groupId" of the
  // server's answer, so until then groupId() must not be relied on.
  return group;
}

// A true result also promises that result.envelope is set. The answer handlers depend on this when
// they read envelope->data() without another check.
bool answerSucceeded(const std::shared_ptr<ContactClient>& client, const PUXConnectResult& result) {
  return client && !client->hasError() && result.envelope && result.envelope->success();
}

}  // namespace

// ---- the checks on outside values ----

bool JXChooseContentViewController::callbackAddressAllowed(const std::string& address) {
  // applicationCallback asks this before it builds its request, so a refused address gets neither
  // a connection nor a single parameter.
  return QZBridgeOrigins::isAllowed(address);
}

std::optional<std::string> JXChooseContentViewController::wayBackAddress(const std::string& appId) {
  if (appId.empty()) return std::nullopt;
  // The loop variable is unsigned, so bytes of a multi-byte character count as 128 or more and are
  // refused before std::isalnum, whose answer for them depends on the locale.
  for (unsigned char c : appId)
    if (c >= 128 || !(std::isalnum(c) || c == '+' || c == '-' || c == '.')) return std::nullopt;
  return "ovr" + appId + "://";
}

// Does nothing without share data or a usable address. The closing paths call it from the
// completion of closeChooser, so the other application opens only after the chooser has been
// dismissed.
void JXChooseContentViewController::goBackToSharingApplication() {
  if (!shareData_) return;
  if (auto address = wayBackAddress(shareData_->appId)) Application::sharedApplication().openURL(*address);
}

// ---- the overlay ----

std::shared_ptr<ProgressHud> JXChooseContentViewController::hud() {
  // One overlay serves the progress text, the failures and both dialogs, and it is made again on
  // demand after it was hidden or dropped. It sits on the key window, or on this screen's own view
  // when there is no key window.
  if (progressHud_) return progressHud_;
  std::shared_ptr<View> host = Application::sharedApplication().keyWindow();
  if (!host) host = view();
  progressHud_ = ProgressHud::initWithView(host);
  progressHud_->setDelegate(std::static_pointer_cast<ProgressHudDelegate>(self()));
  progressHud_->setRemoveFromSuperViewOnHide(true);
  host->addSubview(progressHud_);
  return progressHud_;
}

// The base class may have overlays of its own that report here too, so only the one held in
// progressHud_ is handled and the others are passed on. Clearing the pointer makes the next hud()
// call build a fresh overlay.
void JXChooseContentViewController::hudWasHidden(ProgressHud& h) {
  if (progressHud_.get() != &h) {
    JXContentViewController::hudWasHidden(h);
    return;
  }
  progressHud_->removeFromSuperview();
  progressHud_.reset();
}

// Sets back everything a dialog changes on the shared overlay: the custom view, the margin, the
// dimming and the lift made for the keyboard. Without this a progress text after a dialog would
// keep the dialog's look.
void JXChooseContentViewController::showOverlay(const std::string& label, bool textOnly) {
  auto h = hud();
  h->setCustomView(nullptr);
  h->setMode(textOnly ? ProgressHudMode::Text : ProgressHudMode::Indeterminate);
  h->setLabelText(label);
  h->setMargin(20);
  h->setDimBackground(false);
  h->setYOffset(0);
  if (!h->isShown()) h->show(true);
}

void JXChooseContentViewController::showFailure(const std::string& label) {
  showOverlay(label, true);
  // progressHud_ is set at this point because showOverlay went through hud(). When the delay ends,
  // hudWasHidden removes the overlay and clears the pointer.
  progressHud_->hideAfterDelay(true, kFailureSeconds);
}

void JXChooseContentViewController::dropOverlay() {
  if (!progressHud_) return;
  auto h = progressHud_;
  // Cleared before hide(), so a callback that arrives from the hiding no longer matches
  // progressHud_ and goes to the base class. The local h keeps the overlay alive until it has left
  // its parent view.
  progressHud_.reset();
  h->hide(false);
  h->removeFromSuperview();
}

// ---- the share dialog ----

void JXChooseContentViewController::ensureShareView() {
  // The dialog is built once, with the share data present at that moment, and then reused. Its
  // group and person are where applicationShared and applicationCallback later read the receiver,
  // so callers set both before they show it.
  if (shareView_) return;
  shareView_ = JXShareStartView::initWithShareData(shareData_ ? shareData_ : JXShareDataModel::init());
  shareView_->setDelegate(std::static_pointer_cast<JXShareViewDelegate>(self()));
  if (auto field = shareView_->shareTextField()) field->setDelegate(std::static_pointer_cast<TextFieldDelegate>(self()));
}

// With show false the overlay is only prepared with the dialog as its content. An overlay already
// on screen just changes its content and is not shown a second time.
void JXChooseContentViewController::showShareStartView(bool show) {
  ensureShareView();
  auto h = hud();
  h->setLabelText("");
  h->setMode(ProgressHudMode::CustomView);
  h->setCustomView(shareView_);
  h->setMargin(0);
  h->setDimBackground(true);
  if (show && !h->isShown()) h->show(true);
}

void JXChooseContentViewController::confirmShareToPerson(const std::shared_ptr<PersonSimpleDataModel>& person) {
  ensureShareView();
  // The group may be null when no private chat with this person exists yet. The person is
  // therefore set as well, and the message can be addressed by the person's id alone.
  shareView_->setGroup(JXDataBaseDao::sharedDatabaseDaoInstance()->queryPrivateGroupWithPerson(person));
  shareView_->setPerson(person);
  showShareStartView(true);
}

// Nothing is created yet. The persons wait in wantCreateChatPersons_ until the dialog is
// confirmed, and the receiver stays empty until createChatDidReceivedResult puts the new group
// into the dialog.
void JXChooseContentViewController::beforeCreateChatWithPersons(const Persons& persons) {
  wantCreateChatPersons_ = persons;
  ensureShareView();
  shareView_->setGroup(nullptr);
  shareView_->setPerson(nullptr);
  showShareStartView(true);
}

// Both dialogs report here. One that is not shareView_ is the finish dialog, where the cancel
// button leads back to the sharing application, except for an application share, and the other
// button just closes the chooser.
void JXChooseContentViewController::shareViewClickedButtonAtIndex(JXShareView& dialog, int index) {
  const int shareType = shareData_ ? shareData_->shareType : 0;
  std::weak_ptr<JXChooseContentViewController> weak = self();
  if (&dialog != shareView_.get()) {
    // The done dialog.
    const bool back = index == dialog.cancelButtonIndex() && shareType != JXShareDataModel::kApplication;
    dropOverlay();
    closeChooser(false, [weak, back] {
      if (auto s = weak.lock(); s && back) s->goBackToSharingApplication();
    });
    return;
  }
  auto field = shareView_->shareTextField();
  // Ends the editing while the overlay still exists, so that textFieldDidEndEditing can take back
  // the lift. After dropOverlay it would return early and leave liftedForField_ set.
  if (field) field->endEditing(true);
  if (index == dialog.cancelButtonIndex()) {
    if (shareType == JXShareDataModel::kApplication) {
      if (progressHud_) progressHud_->hide(true);
      return;
    }
    dropOverlay();
    closeChooser(false, [weak] {
      if (auto s = weak.lock()) s->goBackToSharingApplication();
    });
    return;
  }
  // Only noted here. For text, picture and news shares the content goes out first, and
  // sendMessageDidReceivedResult sends the typed text as a second message once the first has
  // succeeded.
  needSendLeaveMessage_ = field && !field->text().empty();
  showOverlay(kSending, false);
  if (!wantCreateChatPersons_.empty()) createChatWithPersons(wantCreateChatPersons_);
  else askCallbackOrSend();
}

void JXChooseContentViewController::textFieldDidBeginEditing(TextField&) {
  // The flag makes the lift happen once per edit. A second begin without an end between them would
  // otherwise move the overlay up by kFieldLift again, while the end brings it down by only one
  // step.
  if (!progressHud_ || liftedForField_) return;
  liftedForField_ = true;
  auto h = progressHud_;
  View::animateWithDurationAnimations(0.25, [h] { h->setYOffset(h->yOffset() - kFieldLift); });
}

void JXChooseContentViewController::textFieldDidEndEditing(TextField&) {
  if (!progressHud_ || !liftedForField_) return;
  liftedForField_ = false;
  auto h = progressHud_;
  View::animateWithDurationAnimations(0.25, [h] { h->setYOffset(h->yOffset() + kFieldLift); });
}

bool JXChooseContentViewController::textFieldShouldReturn(TextField& field) {
  field.endEditing(true);
  return true;
}

// ---- a new group ----

void JXChooseContentViewController::createChatWithPersons(const Persons& persons) {
  // The ids are copied out before wantCreateChatPersons_ is cleared further down, because persons
  // can be a reference to that very member, as in the calls from the dialog and from the alert.
  // Persons without an id are left out.
  Value ids = Value::array();
  for (const auto& p : persons)
    if (p && !p->personId().empty()) ids.push_back(p->personId());
  if (ids.empty()) return;
  // A share started from the dialog already shows the sending text and keeps it, so the user sees
  // one continuous step. The other ways in, and a status, get the creating text.
  if (wantCreateChatPersons_.empty() || type_ == kShareStatus) showOverlay(kCreating, false);
  wantCreateChatPersons_.clear();
  if (!createChatClient_)
    createChatClient_ = ContactClient::initWithTargetAction(
        self(), puxAction(self(), &JXChooseContentViewController::createChatDidReceivedResult, "createChatDidReceived:result:"));
  // The group is named after the theme of the share. Without share data, or with an empty theme,
  // no name is passed.
  createChatClient_->creatGroupWithUserIdsGroupName(ids, shareData_ ? chooseContentViewControllerSendNonEmpty(shareData_->theme) : Text());
}

void JXChooseContentViewController::createChatDidReceivedResult(const std::shared_ptr<ContactClient>& client,
                                                               const PUXConnectResult& result) {
  if (!answerSucceeded(client, result) || !result.envelope->data().is_object()) {
    showFailure(kCreateFailed);
    return;
  }
  auto group = GroupDataModel::initWithDictionary(result.envelope->data());
  // A group without an id counts as a failure even when the server reported success, because the
  // messages that follow are addressed by that id.
  if (!group || group->groupId().empty()) {
    showFailure(kCreateFailed);
    return;
  }
  // Here the group just made joins the path that an existing one would take: it is handed over for
  // a new chat or a forward, receives the shared content, or receives the status.
  switch (type_) {
    case kNewChat:
      group->setIsNewGroup(true);
      dropOverlay();
      finishSelectGroup(group);
      break;
    case kForward:
      dropOverlay();
      finishSelectGroup(group);
      break;
    case kShareIn:
      ensureShareView();
      shareView_->setGroup(group);
      shareView_->setPerson(nullptr);
      askCallbackOrSend();
      break;
    case kShareStatus:
      // Kept because sendMessageDidReceivedResult opens the chat of group_ once the status has
      // been sent.
      group_ = group;
      sendShareStatusWithGroupIdOrUserId(group->groupId(), std::nullopt);
      break;
    default: break;
  }
}

// ---- the sharing application's server ----

void JXChooseContentViewController::askCallbackOrSend() {
  // Only an application share with a callback address makes the detour through the sharing
  // application's server, and its messages then wait for handleCallbackAnswer. All other shares go
  // straight to applicationShared.
  auto app = shareData_ ? shareData_->media<JXShareApplicationDataModel>() : nullptr;
  if (shareData_ && shareData_->shareType == JXShareDataModel::kApplication && app && !app->callbackUrl.empty())
    applicationCallback();
  else
    applicationShared();
}

void JXChooseContentViewController::applicationCallback() {
  auto app = shareData_ ? shareData_->media<JXShareApplicationDataModel>() : nullptr;
  if (!app) return;
  // The user's ids go only to a server the module trusts.
  if (!callbackAddressAllowed(app->callbackUrl)) {
    showFailure(kSendFailed);
    return;
  }
  auto request = platform::net::HttpRequest::requestWithURL(app->callbackUrl);
  request->setRequestMethod("POST");
  auto group = shareView_ ? shareView_->group() : nullptr;
  auto person = shareView_ ? shareView_->person() : nullptr;
  // The group wins when both are known, so a person with an existing private chat is reported by
  // "groupId" and "personId" is sent only when there is no group id.
  if (group && !group->groupId().empty()) request->setPostValueForKey(group->groupId(), "groupId");
  else if (person && !person->personId().empty()) request->setPostValueForKey(person->personId(), "personId");
  auto user = PUXConfig::sharedConfig()->user();
  request->setPostValueForKey(user && user->eid() ? *user->eid() : std::string(), "eId");
  request->setPostValueForKey(user && user->oId() ? *user->oId() : std::string(), "openId");
  if (!app->content.empty()) request->setPostValueForKey(app->content, "content");
  std::string consumerKey, consumerSecret;
  if (auto context = QZConfigurationContext::getCurrentConfigurationContext())
    if (auto conf = context->getDefaultPlistInstance()) {
      consumerKey = conf->getOAuthConsumerKey().value_or("");
      consumerSecret = conf->getOAuthConsumerSecret().value_or("");
    }
  auto token = QZManagerContext::globalManagerContext().userManager().accessToken();
  // Signed after the last post value is set, because OAuth 1 includes form parameters in its
  // signature and a value added later would not match it. Missing keys or tokens go in as empty
  // strings.
  platform::net::OAuth1::signRequest(*request, consumerKey, consumerSecret, token ? token->keyToken().value_or("") : "",
                                     token ? token->secretToken().value_or("") : "");
  request->setTimeOutSeconds(kCallbackTimeout);
  request->setShouldAttemptPersistentConnection(true);
  request->setDelegate(std::static_pointer_cast<platform::net::HttpRequestDelegate>(self()));
  // A request still under way loses its delegate before it is replaced, so its late answer cannot
  // start the messages a second time.
  if (callbackRequest_) callbackRequest_->clearDelegatesAndCancel();
  callbackRequest_ = request;
  request->startAsynchronous();
}

void JXChooseContentViewController::requestFinished(const std::shared_ptr<platform::net::HttpRequest>& request) {
  // Answers are accepted only from the current request. The pointer is cleared before the answer
  // is handled, which leaves the field free for a new attempt.
  if (request != callbackRequest_) return;
  callbackRequest_.reset();
  const int status = request->responseStatusCode();
  handleCallbackAnswer(request->responseString(), status >= 200 && status < 300);
}

void JXChooseContentViewController::requestFailed(const std::shared_ptr<platform::net::HttpRequest>& request) {
  if (request != callbackRequest_) return;
  callbackRequest_.reset();
  showFailure(kSendFailed);
}

void JXChooseContentViewController::handleCallbackAnswer(const std::string& body, bool ok) {
  // The body is parsed only for a 2xx status. The answer must be an object whose "success" is true
  // or the string "true", so {"success":"true"} passes, while {"success":1}, an empty body or a
  // body that does not parse shows the failure text.
  auto answer = ok && !body.empty() ? platform::json::parse(body) : std::nullopt;
  const Value* success = answer && answer->is_object() ? platform::find(*answer, "success") : nullptr;
  const bool succeeded = success && ((success->is_boolean() && success->get<bool>()) ||
                                     (success->is_string() && success->get<std::string>() == "true"));
  if (!succeeded) {
    showFailure(kSendFailed);
    return;
  }
  if (const Value* data = platform::find(*answer, "data"); data && data->is_string() && !data->get<std::string>().empty())
    if (auto app = shareData_->media<JXShareApplicationDataModel>()) app->webpageUrl += data->get<std::string>();
  applicationShared();
}

// ---- the messages ----

void JXChooseContentViewController::sendText(const Text& groupId, const Text& toUser, const std::string& text,
                                             int msgType, const std::optional<Value>& param) {
  // Made on first use and shared with sendPicture. Both kinds of message therefore end in
  // sendMessageDidReceivedResult, which decides what comes next.
  if (!sendMessageClient_)
    sendMessageClient_ = ContactClient::initWithTargetAction(
        self(), puxAction(self(), &JXChooseContentViewController::sendMessageDidReceivedResult, "sendMessageDidReceived:result:"));
  Text paramTextValue;
  if (param) {
    paramTextValue = paramText(*param);
    // Nothing goes out with parameters that cannot be written (a text that is no UTF-8).
    if (!paramTextValue) {
      showFailure(kSendFailed);
      return;
    }
  }
  sendMessageClient_->toSendMsgWithGroupIDToUserIDMsgTypeContentMsgLentParamClientMsgId(
      groupId, toUser, msgType, text, lengthInCharacters(text), paramTextValue, ContactUtils::uuid());
}

void JXChooseContentViewController::sendPicture(const Text& groupId, const Text& toUser, const std::string& base64) {
  // The client must exist before the work leaves the main thread, because the block that comes
  // back uses sendMessageClient_ without a check.
  if (!sendMessageClient_)
    sendMessageClient_ = ContactClient::initWithTargetAction(
        self(), puxAction(self(), &JXChooseContentViewController::sendMessageDidReceivedResult, "sendMessageDidReceived:result:"));
  // Reads shareData_ directly. applicationShared, which calls this, has already returned when
  // there is none.
  const Text param = paramText(Value{{"appId", shareData_->appId}});
  if (!param) {
    showFailure(kSendFailed);
    return;
  }
  std::weak_ptr<JXChooseContentViewController> weak = self();
  // Decoded and scrambled off the main thread; sent from it.
  platform::dispatch::globalQueue().async([weak, base64, groupId, toUser, param] {
    std::optional<platform::Data> upload;
    int length = 0;
    if (auto picture = platform::Data::fromBase64(base64)) {
      // The length is that of the decoded picture, taken before scrambling, and not the length of
      // the base64 text or of the scrambled upload.
      length = static_cast<int>(picture->length());
      upload = ContactUtils::scrambleData(*picture);
    }
    platform::dispatch::mainQueue().async([weak, upload, length, groupId, toUser, param] {
      // The blocks hold the chooser only weakly. If it has gone away while the picture was
      // decoded, nothing is sent.
      auto s = weak.lock();
      if (!s) return;
      s->sendMessageClient_->sendFileWithGroupIdToUserIdMsgTypeMsgLenUploadFileExtParamClientMsgId(
          groupId, toUser, 4, length, upload, std::string("jpg"), param, ContactUtils::uuid());
    });
  });
}

void JXChooseContentViewController::applicationShared() {
  if (!shareData_) return;
  auto group = shareView_ ? shareView_->group() : nullptr;
  auto person = shareView_ ? shareView_->person() : nullptr;
  // For a person with a private chat both ids are filled in. For a person without one only toUser
  // is, and for a chosen or newly made group only groupId is.
  const Text groupId = group ? chooseContentViewControllerSendNonEmpty(group->groupId()) : Text();
  const Text toUser = person ? chooseContentViewControllerSendNonEmpty(person->personId()) : Text();
  const auto& data = *shareData_;
  switch (data.shareType) {
    case JXShareDataModel::kText: {
      auto text = data.media<JXShareTextDataModel>();
      // Missing text data is sent as an empty text. News and application shares return without
      // sending when their data is missing, since their parameters are built from it.
      sendText(groupId, toUser, text ? text->text : std::string(), 2, Value{{"appId", data.appId}});
      break;
    }
    case JXShareDataModel::kPicture: {
      auto picture = data.media<JXShareImageDataModel>();
      sendPicture(groupId, toUser, picture ? picture->imageData : std::string());
      break;
    }
    case JXShareDataModel::kNews: {
      auto news = data.media<JXShareNewsDataModel>();
      if (!news) return;
      sendText(groupId, toUser, news->title, 7,
               Value{{"title", news->title}, {"content", news->content}, {"thumbData", news->thumbData},
                     {"webpageUrl", news->webpageUrl}, {"appId", data.appId}});
      break;
    }
    case JXShareDataModel::kApplication: {
      auto app = data.media<JXShareApplicationDataModel>();
      if (!app) return;
      // Differs from the news card: the visible text comes from cellContent, because content went
      // to the callback server, and the appId travels under "pubAccId". The link is read only now,
      // after handleCallbackAnswer has had its chance to extend it.
      Value param{{"title", app->title}, {"content", app->cellContent}, {"thumbData", app->thumbData},
                  {"webpageUrl", app->webpageUrl}, {"lightAppId", app->lightAppId}, {"pubAccId", data.appId}};
      // The card's source line names the sharing application, as a shared status names its source.
      if (!data.appName.empty()) param["appName"] = data.appName;
      sendText(groupId, toUser, app->title, 7, param);
      break;
    }
    default: break;
  }
}

void JXChooseContentViewController::sendShareStatusWithGroupIdOrUserId(const Text& groupId, const Text& toUser) {
  // An overlay that is fading out, with alpha below 0.5, counts as gone and is set up again. One
  // clearly visible, such as the creating text, just changes its label, so making the group and
  // sending look like one step.
  if (!progressHud_ || !progressHud_->isShown() || progressHud_->alpha() < 0.5) showOverlay(kSending, false);
  else {
    progressHud_->setMode(ProgressHudMode::Indeterminate);
    progressHud_->setLabelText(kSending);
  }
  auto news = shareData_ ? shareData_->media<JXShareNewsDataModel>() : nullptr;
  const std::string title = news ? news->title : std::string();
  // Empty fields are left out of the object instead of being sent as "". With no share data at all
  // the parameter is an empty object and the title an empty text.
  Value param = Value::object();
  if (shareData_ && !shareData_->appName.empty()) param["appName"] = shareData_->appName;
  if (news) {
    if (!news->title.empty()) param["title"] = news->title;
    if (!news->content.empty()) param["content"] = news->content;
    if (news->thumbURL && !news->thumbURL->empty()) param["thumbUrl"] = *news->thumbURL;
    if (!news->webpageUrl.empty()) param["webpageUrl"] = news->webpageUrl;
  }
  sendText(groupId, toUser, title, 7, param);
}

void JXChooseContentViewController::sendMessageDidReceivedResult(const std::shared_ptr<ContactClient>& client,
                                                                const PUXConnectResult& result) {
  if (!answerSucceeded(client, result)) {
    showFailure(kSendFailed);
    // Forgets the conversation, so that the next confirmation starts from what the user chooses
    // then and not from the failed attempt.
    group_.reset();
    return;
  }
  std::weak_ptr<JXChooseContentViewController> weak = self();
  const int shareType = shareData_ ? shareData_->shareType : 0;
  // The conversation the message went to: the chosen one, or, for a person
  // without one yet, the one the server made for them (its answer's "groupId").
  auto conversationOfAnswer = [&](std::shared_ptr<GroupDataModel> group, const std::shared_ptr<PersonSimpleDataModel>& person) {
    if (group && !group->groupId().empty()) return group;
    // A conversation that exists without an id, such as the one from conversationWithPerson, is
    // kept and completed. If the answer has no "groupId" string either, the group is returned
    // still without an id.
    if (!group) group = person ? conversationWithPerson(person) : GroupDataModel::init();
    const Value& data = result.envelope->data();
    if (const Value* id = data.is_object() ? platform::find(data, "groupId") : nullptr; id && id->is_string())
      group->setGroupId(id->get<std::string>());
    return group;
  };
  if (shareType == JXShareDataModel::kApplication && type_ != kShareStatus) {
    // The card's chat opens, as after a status: also for one person.
    auto group = conversationOfAnswer(shareView_ ? shareView_->group() : nullptr, shareView_ ? shareView_->person() : nullptr);
    dropOverlay();
    closeChooser(false, [group] {
      // Runs after the chooser is dismissed, and switches the tab before the notification is
      // posted. The block holds the group itself, so it does not need the chooser.
      if (auto logic = DIVadovOduZedorida::getAppDelegate()->JX()) logic->setupTabBeforetimelineToChat();
      platform::NotificationCenter::defaultCenter().postNotification(kShareGroupMessage, group);
    });
    return;
  }
  if (type_ == kShareStatus) {
    auto group = conversationOfAnswer(group_, nullptr);
    dropOverlay();
    closeChooser(false, [group] {
      if (auto logic = DIVadovOduZedorida::getAppDelegate()->JX()) logic->setupTabBeforetimelineToChat();
      platform::NotificationCenter::defaultCenter().postNotification(kShareStatusMessage, group);
    });
    return;
  }
  auto group = shareView_ ? shareView_->group() : nullptr;
  auto person = shareView_ ? shareView_->person() : nullptr;
  if (needSendLeaveMessage_) {
    // Cleared before sending, because the answer to this second message arrives in this same
    // method. With the flag still set, the text would be sent again after each success.
    needSendLeaveMessage_ = false;
    const std::string text = shareView_ && shareView_->shareTextField() ? shareView_->shareTextField()->text() : "";
    sendText(group ? chooseContentViewControllerSendNonEmpty(group->groupId()) : Text(), person ? chooseContentViewControllerSendNonEmpty(person->personId()) : Text(), text, 2,
             std::nullopt);
    return;
  }
  // The finish dialog is a separate object from shareView_, which is how
  // shareViewClickedButtonAtIndex tells the two apart. It replaces the progress text in the shared
  // overlay.
  auto done = JXShareFinishView::initWithShareData(shareData_);
  done->setGroup(group);
  done->setPerson(person);
  done->setDelegate(std::static_pointer_cast<JXShareViewDelegate>(self()));
  auto h = hud();
  h->setLabelText("");
  h->setMode(ProgressHudMode::CustomView);
  h->setCustomView(done);
  h->setMargin(0);
  h->setDimBackground(true);
  if (!h->isShown()) h->show(true);
}

// ---- a status or a link ----

std::string JXChooseContentViewController::confirmMessageForPersons(const Persons& persons) {
  // At most five names are listed, but the count covers everyone and adds one. Seven persons A to
  // G give "A、B、C、D、E(8人)", and a single person gives just the name.
  std::string names;
  for (size_t i = 0; i < persons.size() && i < 5; ++i) {
    if (!persons[i]) continue;
    if (!names.empty()) names += "、";
    names += persons[i]->personName();
  }
  // Counted as the new conversation's title will count them: with the user.
  if (persons.size() >= 2) names += "(" + std::to_string(persons.size() + 1) + "人)";
  return names;
}

void JXChooseContentViewController::showConfirmAlert(const std::string& message) {
  // The alert is remembered so that its answer can be told from that of other alerts. Whoever
  // calls this has first set group_ or wantCreateChatPersons_, which hold what a yes will act on.
  confirmAlert_ = AlertView::initWithTitleMessage(kConfirmTitle, message,
                                                  std::static_pointer_cast<AlertViewDelegate>(self()), kNo, {kYes});
  confirmAlert_->show();
}

void JXChooseContentViewController::alertViewClickedButtonAtIndex(AlertView& alert, int index) {
  if (type_ != kShareStatus || &alert != confirmAlert_.get()) return;
  confirmAlert_.reset();
  if (index == alert.cancelButtonIndex()) {
    // Both possible receivers are forgotten on a no, so nothing from this choice is left for the
    // next alert.
    group_.reset();
    wantCreateChatPersons_.clear();
    return;
  }
  // Three cases follow: a conversation picked from the list gets the status at once, a single
  // person gets it in the private chat, and several persons first need a new group, whose answer
  // then sends it.
  if (group_) {
    sendShareStatusWithGroupIdOrUserId(chooseContentViewControllerSendNonEmpty(group_->groupId()), std::nullopt);
    return;
  }
  if (wantCreateChatPersons_.size() == 1) {
    auto person = wantCreateChatPersons_.front();
    wantCreateChatPersons_.clear();
    group_ = JXDataBaseDao::sharedDatabaseDaoInstance()->queryPrivateGroupWithPerson(person);
    const Text groupId = group_ ? chooseContentViewControllerSendNonEmpty(group_->groupId()) : Text();
    // Without a conversation yet, the answer brings its id.
    if (!group_) group_ = conversationWithPerson(person);
    sendShareStatusWithGroupIdOrUserId(groupId, person->personId());
    return;
  }
  createChatWithPersons(wantCreateChatPersons_);
}

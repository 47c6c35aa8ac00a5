// What a user does to one message: the long-press menu (copy, collect,
// delete), the resend of a failed message, the rows of an attachment notice
// and the answer to a join-group request.
#include "lorvist/Controller/Chat/BubbleTableViewCell.h"
#include "lorvist/Controller/Chat/JXChatViewController.h"
#include "lorvist_common/net/MessageAttachDataModel.h"
#include "lorvist_common/net/MessageFileDataModel.h"
#include "lorvist_common/net/MessageShareTextOrImageDataModel.h"
#include "lorvist/Utils/JXDataBaseDao.h"
#include "lorvist_common/tool/PUXSetting.h"
#include "platform/core/Log.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/Application.h"
#include "platform/ui/MenuController.h"
#include "platform/ui/Window.h"

namespace {

constexpr const char* kBubbleActionsTag = "BubbleTableViewCell";
constexpr const char* kBubbleActionsSuccess = "Success";
constexpr const char* kBubbleActionsFail = "Fail";
// The join-group request reads fields 1 to 5 of the link.
constexpr size_t kBubbleActionsJoinParts = 6;

// A reply without an envelope counts as a failure, as does a missing client or a client with an
// error.
bool bubbleActionsSucceeded(const std::shared_ptr<PUXConnect>& client, const PUXConnectResult& result) {
  return client && !client->hasError() && result.envelope && result.envelope->success();
}

}  // namespace

// Call it once per cell, after the bubble and the resend button exist: each call adds another
// recognizer and another observer.
void BubbleTableViewCell::installMessageActions() {
  auto self = selfAs<BubbleTableViewCell>();
  auto press = platform::ui::LongPressGestureRecognizer::init();
  press->addTargetAction(self, &BubbleTableViewCell::bubbleBtnLongPressed, "bubbleBtnLongPressed:");
  bubbleImage_->setUserInteractionEnabled(true);
  bubbleImage_->addGestureRecognizer(press);
  sendFailueButton_->addTargetActionForControlEvents(self, &BubbleTableViewCell::reSend,
                                                     platform::ui::kControlEventTouchUpInside, "reSend:");
  // The observer holds the cell weakly; an owning capture would keep the cell alive for as long as
  // the notification center keeps the observer.
  std::weak_ptr<BubbleTableViewCell> weak = self;
  platform::NotificationCenter::defaultCenter().addObserverOnMainQueue(
      this, platform::ui::kMenuControllerWillHideMenuNotification, {}, [weak](const platform::Notification&) {
        if (auto cell = weak.lock()) cell->willHideEditMenu();
      });
}

void BubbleTableViewCell::bubbleBtnLongPressed(platform::ui::GestureRecognizer& recognizer) {
  // A recognizer reports later states of the same press too. Reacting to the start alone opens one
  // menu per press.
  if (recognizer.state() == platform::ui::GestureRecognizerState::Began) longPressLogic();
}

// Offers copy, where the settings allow it, then collect and delete. The bubble's
// canPerformActionWithSender judges the same actions by message type: for a text (2) it allows
// copy and delete but refuses collect, for a file (8) it allows collect and delete but refuses
// copy.
void BubbleTableViewCell::longPressLogic() {
  if (!dataInternal_ || !dataInternal_->record) return;
  // While a request for the message is running there is no menu, so it cannot be deleted from here
  // halfway through.
  if (dataInternal_->record->msgRequestState() == RecordDataModel::kRequestInProgress) return;
  // Stays highlighted until willHideEditMenu clears it.
  bubbleImage_->setHighlighted(true);
  using platform::ui::MenuItem;
  std::vector<MenuItem> items;
  // The menu is shared and may hold its items longer than the row lives, so they refer to the
  // bubble weakly and do nothing once it is gone.
  std::weak_ptr<BubbleImageView> bubble = bubbleImage_;
  auto perform = [bubble](const char* action) {
    return [bubble, action] {
      if (auto b = bubble.lock()) b->performActionWithSender(action, nullptr);
    };
  };
  if (PUXSetting::sharedSetting()->allowMobileShare())
    items.push_back(MenuItem::initWithTitleAction(kCopyTitle, "copyText:", perform("copyText:")));
  items.push_back(MenuItem::initWithTitleAction(kCollectTitle, "collect:", perform("collect:")));
  items.push_back(MenuItem::initWithTitleAction(kDeleteTitle, "deleteBubbleCell:", perform("deleteBubbleCell:")));
  auto& menu = platform::ui::MenuController::sharedMenuController();
  menu.setMenuItems(std::move(items));
  // The edit menu works with the first responder, so the bubble must take that role before the
  // menu is shown.
  bubbleImage_->becomeFirstResponder();
  // A frame is given in its superview's coordinates, so this target fits contentView only while
  // the bubble lies directly in it.
  platform::ui::Rect target = bubbleImage_->frame();
  target.origin.y += 5;
  menu.setTargetRectInView(target, contentView());
  menu.setMenuVisibleAnimated(true, true);
  totaskSource = kLongPressSource;
}

// Ties one article button to this cell. The long press calls the cell, while the button gets the
// bubble, the record and both delegates for its own actions. Each call adds a further recognizer,
// so a button should pass through here once.
void BubbleTableViewCell::makeArticleButton(QZBubbleCellNewButton& button) {
  auto self = selfAs<BubbleTableViewCell>();
  auto press = platform::ui::LongPressGestureRecognizer::init();
  press->addTargetAction(self, &BubbleTableViewCell::newButtonLongPressed, "newButtonLongPressed:");
  button.addGestureRecognizer(press);
  button.setForwardDelegate(std::static_pointer_cast<BubbleImageViewForwardDelegate>(self));
  button.setCell(self);
  button.setDeleteDelegate(msgDeleteDelegate_);
  button.setBubbleImageView(bubbleImage_);
  // The record may still be null here; newButtonLongPressed sets the current one before its menu
  // opens.
  button.setRecord(dataInternal_ ? dataInternal_->record : nullptr);
}

void BubbleTableViewCell::newButtonLongPressed(platform::ui::GestureRecognizer& recognizer) {
  auto button = std::dynamic_pointer_cast<QZBubbleCellNewButton>(recognizer.view());
  if (!button) return;
  // Set in every state of the press, before the checks below. A negative tag becomes 0, while a
  // tag of 2 stays 2.
  currentButtonIndex = static_cast<unsigned>(std::max(0, button->tag()));
  if (recognizer.state() != platform::ui::GestureRecognizerState::Began) return;
  if (!dataInternal_ || !dataInternal_->record ||
      dataInternal_->record->msgRequestState() == RecordDataModel::kRequestInProgress)
    return;
  // The cell's current message and delete target, also for a reused cell.
  button->setRecord(dataInternal_->record);
  button->setDeleteDelegate(msgDeleteDelegate_);
  std::weak_ptr<QZBubbleCellNewButton> weak = button;
  auto& menu = platform::ui::MenuController::sharedMenuController();
  menu.setMenuItems({platform::ui::MenuItem::initWithTitleAction(kDeleteTitle, QZBubbleCellNewButton::kDeleteAction, [weak] {
    if (auto b = weak.lock()) b->performActionWithSender(QZBubbleCellNewButton::kDeleteAction, nullptr);
  })});
  button->becomeFirstResponder();
  // Tag 0 lies in newsview_, other tags in newsbackview_. The frame is converted to the cell's
  // coordinates because the menu gets the cell as its view; without a container it is used as it
  // is.
  const auto& from = button->tag() != 0 ? newsbackview_ : newsview_;
  const platform::ui::Rect target = from ? from->convertRectToView(button->frame(), this) : button->frame();
  menu.setTargetRectInView(target, selfAs<BubbleTableViewCell>());
  menu.setMenuVisibleAnimated(true, true);
}

// The menu is shared, so this also runs in cells whose bubble did not open it. The check leaves
// those untouched.
void BubbleTableViewCell::willHideEditMenu() {
  if (bubbleImage_ && bubbleImage_->isHighlighted()) bubbleImage_->setHighlighted(false);
}

// Handles collect alone; false tells the caller that any other action was not dealt with here.
bool BubbleTableViewCell::bubbleForwardAction(const std::string& actionName) {
  if (actionName == "collect:") {
    collect();
    return true;
  }
  return false;
}

void BubbleTableViewCell::collect() {
  if (!dataInternal_ || !dataInternal_->record || !dataInternal_->record->param()) return;
  // The cast lets through only a message that carries a file. Anything else ends here without a
  // notice to the user.
  auto file = std::dynamic_pointer_cast<MessageFileDataModel>(dataInternal_->record->param()->paramObject());
  if (!file) return;
  // Held in the member so that the client outlives this call. A further collect replaces it.
  client_ = JXWbClient::initWithTargetAction(
      nullptr, puxAction(selfAs<BubbleTableViewCell>(), &BubbleTableViewCell::stowFileDidReceivedResult, "stowFileDidReceived:result:"));
  client_->stowFile(file->file_id());
}

// Turns the reply into a notification carrying one of two texts, so listeners need not know the
// client or its envelope.
void BubbleTableViewCell::stowFileDidReceivedResult(const std::shared_ptr<JXWbClient>& client, const PUXConnectResult& result) {
  const bool ok = bubbleActionsSucceeded(client, result);
  platform::NotificationCenter::defaultCenter().postNotification(
      kCollectNotification, std::make_shared<std::string>(ok ? kBubbleActionsSuccess : kBubbleActionsFail));
}

// Resends a message only in the failed state, so a tap on one that is under way or already sent
// does nothing.
void BubbleTableViewCell::reSend() {
  if (!dataInternal_ || !dataInternal_->record) return;
  const auto& record = dataInternal_->record;
  if (record->msgPlayType() == 1) return;
  if (record->msgRequestState() != RecordDataModel::kRequestFailed) return;
  // A voice message without its local file has nothing left to send.
  if (record->msgType() == RecordDataModel::kVoice && !record->jxFilePath()) return;
  auto chat = chatViewController();
  if (!chat) return;
  chat->resendRecord(record);
  // Comes after the resend, so that the row is set up from whatever state the record has by then.
  setupInternalData();
}

void BubbleTableViewCell::actionBtnPressed(platform::ui::Control& button) {
  if (!dataInternal_ || !dataInternal_->record || !dataInternal_->record->param()) return;
  auto attach = std::dynamic_pointer_cast<MessageAttachDataModel>(dataInternal_->record->param()->paramObject());
  // The button's tag is the index of the attachment: with three of them, tags 0 to 2 pass, while
  // -1 and 3 do nothing.
  if (!attach || button.tag() < 0 || static_cast<size_t>(button.tag()) >= attach->attach().size()) return;
  const auto& item = attach->attach()[static_cast<size_t>(button.tag())];
  if (!item) return;
  auto chat = chatViewController();
  // The group's name serves as the title; without a chat or a group it is empty.
  const std::string title = chat && chat->group() ? chat->group()->groupName() : std::string();
  openWithUrlAppIdTitleShare(item->value(), item->appId(), title, nullptr);
}

// Sends the user's answer to a join request. Button 0 means "Y" and any other index "N". The
// request's fields must already be in addGroupAry_, and addGroupRecord_, if set, is the card that
// gets marked.
void BubbleTableViewCell::alertViewClickedButtonAtIndex(platform::ui::AlertView& alert, int index) {
  if (alert.tag() != kJoinGroupAlertTag) return;
  // The highest index read below is 5, so fewer than six fields would read past the end.
  if (addGroupAry_.size() < kBubbleActionsJoinParts) {
    platform::log::warning(kBubbleActionsTag, "a join-group request without its fields is not sent");
    return;
  }
  // The client is made for the first answer and used again for later ones.
  if (!addGroupClient_) {
    // The cell is the target: a client without one calls nobody back.
    auto cell = selfAs<BubbleTableViewCell>();
    addGroupClient_ = TesselClient::initWithTargetAction(
        cell, puxAction(cell, &BubbleTableViewCell::addGroupDidReceivedResult, "addGroupDidReceived:result:"));
  }
  const auto& p = addGroupAry_;
  // The order of the fields differs from their order in the link: 3, 5, 2, 1, then the answer,
  // then 4. Field 0 is not sent.
  addGroupClient_->AddGroupWithGroupIdEidCreatidGroupnameUpdatFlagAddid(p[3], p[5], p[2], p[1], index == 0 ? "Y" : "N", p[4]);
  // Kept as handled at once: the card's next tap tells the answer was
  // given, and none goes out twice (the server's copy says so only later).
  if (addGroupRecord_) {
    // The old status must be saved before it is overwritten; addGroupDidReceivedResult puts it
    // back if the request fails.
    addGroupTodoBefore_ = addGroupRecord_->todoStatus();
    keepJoinRequestTodo(*addGroupRecord_, kJoinRequestHandled);
  }
}

// Changes the record in memory first, then the store. A failed store write is only logged, so the
// two can differ afterwards. An empty status appears in the log as "open".
void BubbleTableViewCell::keepJoinRequestTodo(RecordDataModel& record, const std::string& todoStatus) {
  record.setTodoStatus(todoStatus);
  if (!JXDataBaseDao::sharedDatabaseDaoInstance()->updateTodoStatusWithMsgId(record.msgId(), todoStatus))
    platform::log::warning(kBubbleActionsTag, "the join-group card " + record.msgId() + " could not be stored as " +
                                                  (todoStatus.empty() ? "open" : todoStatus));
}

void BubbleTableViewCell::addGroupDidReceivedResult(const std::shared_ptr<TesselClient>& client, const PUXConnectResult& result) {
  const bool approved = bubbleActionsSucceeded(client, result);
  // A refused answer was not given: the card asks again.
  if (!approved && addGroupRecord_) keepJoinRequestTodo(*addGroupRecord_, addGroupTodoBefore_);
  // Released only after the status was put back, which needs the record. A later reply without a
  // new answer then changes no card.
  addGroupRecord_.reset();
  // The status is settled before this point because, without a screen to show the message on, the
  // function ends here.
  auto box = hud();
  if (!box) return;
  box->setLabelText(approved ? kJoinApproved : kJoinApprovalFailed);
  box->setMode(platform::ui::ProgressHudMode::Text);
  box->hideAfterDelay(true, 1.0);
}

// Makes the box on first use, over the current screen's view, and keeps it for later calls. The
// result is a reference to a pointer that is null when no screen has a view, so callers must test
// it; the next call tries again.
const std::shared_ptr<platform::ui::ProgressHud>& BubbleTableViewCell::hud() {
  if (!hud_) {
    auto screen = getCurrentVC();
    if (!screen || !screen->view()) return hud_;
    hud_ = platform::ui::ProgressHud::initWithView(screen->view());
    screen->view()->addSubview(hud_);
    hud_->show(true);
  }
  return hud_;
}

// Finds the screen in front by way of the windows. The result can be null, when there is no window
// or the window has no root controller.
std::shared_ptr<platform::ui::ViewController> BubbleTableViewCell::getCurrentVC() {
  auto& app = platform::ui::Application::sharedApplication();
  auto window = app.keyWindow();
  // The key window can be one above the normal level, such as an alert's. The first normal window
  // is taken instead; if there is none, the key window stays in use.
  if (!window || window->windowLevel() != platform::ui::kWindowLevelNormal) {
    for (const auto& w : app.windows())
      if (w && w->windowLevel() == platform::ui::kWindowLevelNormal) {
        window = w;
        break;
      }
  }
  if (!window) return nullptr;
  // The next responder of a controller's own view is that controller, so the first subview can
  // lead to it. If the cast fails, the root controller is the answer.
  if (!window->subviews().empty())
    if (auto next = std::dynamic_pointer_cast<platform::ui::ViewController>(window->subviews().front()->nextResponder()))
      return next;
  return window->rootViewController();
}

// Starts or stops the countdown for the message now shown. The progress view's visibility must be
// set before the call, since a hidden view is one reason to stop. The others are a message of
// another kind, a duration of 0 or less, and a missing start time.
void BubbleTableViewCell::setupCountdown(const RecordDataModel& record, bool) {
  auto param = record.param() ? std::dynamic_pointer_cast<MessageShareTextOrImageDataModel>(record.param()->paramObject())
                              : nullptr;
  if (roundProgressView_->isHidden() || !param || param->effectiveDuration() <= 0 || !param->clientTime()) {
    // A reused cell may still be counting for its former message. Its end would make the bubble
    // delete whichever record it holds now, so both the delegate and the timer are cleared.
    roundProgressView_->setDelegate({});
    roundProgressView_->cancelTimer();
    return;
  }
  // The old timer stops before the values change, so it cannot run on with a mix of two messages.
  roundProgressView_->cancelTimer();
  roundProgressView_->setEffectiveDuration(param->effectiveDuration());
  // The bubble deletes its message when the countdown reports its end, so it must hold this same
  // record.
  roundProgressView_->setDelegate(std::static_pointer_cast<JXRoundProgressViewDelegate>(bubbleImage_));
  // The start comes from the message, not from the moment the row appears, so showing the row
  // again passes the same start.
  roundProgressView_->setProgressStartTime(*param->clientTime());
  roundProgressView_->setGroupId(record.groupId());
  auto chat = chatViewController();
  // Set on every run, with nullopt outside the public manager mode, so no id from an earlier
  // message remains.
  roundProgressView_->setPersonPublicId(chat && chat->pubAccount() && chat->chatMode() == JXChatViewController::kChatModePublicManager
                                            ? chat->pubAccount()->publicId()
                                            : std::nullopt);
  roundProgressView_->setMsgId(record.msgId());
  // Comes last, once the duration, start, ids and delegate all belong to this message.
  roundProgressView_->startTimer();
}

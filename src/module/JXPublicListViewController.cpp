/*
 * Keeps a two-segment grid of public accounts in step with the local store and the server, and
 * turns a tap on a tile into the next screen. The first load and the refresh button lead either to
 * a server fetch or to a read of the store. A stored answer and a read of the store both refill
 * attentionArr_ and publiclist_, then draw through showSegment and loadAppView, which rebuilds the
 * grid from the chosen list. showsSubscribed_ records which list is on screen, and photoclick
 * relies on it to decide what a tap means.
 */
#include "module/JXPublicListViewController.h"

#include "dazarur_common/Classes/View/UIButton+JX.h"
#include "dazarur_common/Classes/View/UIColor+QZAddition.h"
#include "dazarur_common/Classes/View/UIImage+JX.h"
#include "foundation/QZEventAnalysis.h"
#include "lorvist/Controller/Chat/JXChatViewController.h"
#include "lorvist/Utils/JXDataBaseDao.h"
#include "lorvist_common/net/ContactClient.h"
#include "lorvist_common/net/GroupDataModel.h"
#include "lorvist_common/net/PubAccountDataModel.h"
#include "lorvist_common/tool/PUXLogger.h"
#include "module/JXPubAcctUserChatListViewController.h"
#include "module/QZPubAcctFetchManager.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/PropertyList.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "web/AppsClient.h"

#include <cmath>
#include <set>

using namespace platform::ui;
using platform::Value;
using UIColor_QZAddition::colorWithRGB;

namespace {

// One maker serves all instances of the screen. The function-local static is built on first use,
// so it can be set at any point in start-up, and returning a reference lets the setter and
// photoclick work on the same object.
JXPublicListViewController::PersonDetailMaker& personDetailMaker() {
  static JXPublicListViewController::PersonDetailMaker maker;
  return maker;
}

// A missing value counts the same as any text other than "1".
bool isOne(const std::optional<std::string>& text) { return text && *text == "1"; }

// The first tile's place and the row's right edge: four tiles a row.
constexpr double kFirstX = 4;
// Leaves room for the segment strip, which ends at 6 + 34 = 40, and for the line drawn at 46.
constexpr double kFirstY = 64;
constexpr double kRowEnd = 252;

}  // namespace

void JXPublicListViewController::setPersonDetailMaker(PersonDetailMaker maker) { personDetailMaker() = std::move(maker); }

// Null entries are dropped, so the resulting lists can be used without checks. The subscribe test
// comes first: an account with both flags at "1" goes to subscribed only, so no entry is put in
// both segments.
JXPublicListViewController::Split JXPublicListViewController::splitPersons(const Persons& persons) {
  Split split;
  for (const auto& p : persons) {
    if (!p) continue;
    split.all.push_back(p);
    if (isOne(p->subscribe())) split.subscribed.push_back(p);
    else if (isOne(p->canUnsubscribe())) split.available.push_back(p);
  }
  return split;
}

// No value and an empty list mean different things to the caller: the first keeps the stored
// accounts, the second replaces them with nothing. Items that are not objects are skipped without
// failing the whole answer.
std::optional<JXPublicListViewController::Persons> JXPublicListViewController::personsFromData(const Value& data) {
  if (!data.is_array()) return std::nullopt;
  Persons persons;
  for (const Value& item : data) {
    if (!item.is_object()) continue;
    auto person = PersonSimpleDataModel::initWithDictionary(item);
    // Escaped here, before the accounts are stored, so that the tiles and the store get the same
    // form of the URL.
    person->setPhotoUrl(QZPubAcctFetchManager::escapedPhotoUrl(person->photoUrl()));
    persons.push_back(std::move(person));
  }
  return persons;
}

// setUp cannot run in the constructor, because it calls self(), and shared_from_this needs an
// object that a shared_ptr already owns.
std::shared_ptr<JXPublicListViewController> JXPublicListViewController::init() {
  auto c = std::shared_ptr<JXPublicListViewController>(new JXPublicListViewController);
  c->setUp();
  return c;
}

// The observer was registered under the raw this pointer, so it has to be removed before that
// address becomes invalid.
JXPublicListViewController::~JXPublicListViewController() {
  platform::NotificationCenter::defaultCenter().removeObserver(this);
}

std::shared_ptr<JXPublicListViewController> JXPublicListViewController::self() {
  return std::static_pointer_cast<JXPublicListViewController>(shared_from_this());
}

std::shared_ptr<Layer> JXPublicListViewController::genLine() {
  auto line = Layer::layer();
  line->setBackgroundColor(colorWithRGB(0xCBCBCB));
  return line;
}

void JXPublicListViewController::setUp() {
  setTitle(kTitle);
  view()->setBackgroundColor(colorWithRGB(0xF2F4F8));
  auto refresh = UIButton_JX::buttonWithTitle(std::string(kRefreshTitle));
  refresh->addTargetActionForControlEvents(self(), &JXPublicListViewController::reload, kControlEventTouchUpInside,
                                           "reload");
  navigationItem()->setRightBarButtonItem(BarButtonItem::initWithCustomView(refresh));

  Rect screen = Screen::mainScreen().bounds();
  appBgScrollView_ = ScrollView::initWithFrame({0, 0, screen.width(), screen.height() - 64});
  view()->addSubview(appBgScrollView_);

  const Color border = colorWithRGB(0x93969A);
  buttonBackGroundView_ = View::initWithFrame({10, 6, 300, 34});
  buttonBackGroundView_->setBackgroundColor(Color::clearColor());
  buttonBackGroundView_->layer()->setBorderWidth(1);
  buttonBackGroundView_->layer()->setBorderColor(border);
  buttonBackGroundView_->layer()->setCornerRadius(5);
  // Clips the square button halves to the strip's rounded corners.
  buttonBackGroundView_->setClipsToBounds(true);
  // Builds one half of the strip; two halves of 150 fill its width of 300. Highlighted and
  // selected share the border colour as background, so the active segment looks pressed. The
  // lambda captures by reference and must not outlive setUp.
  auto half = [&](const char* title, double x, void (JXPublicListViewController::*action)(), const char* name) {
    auto b = Button::initWithFrame({x, 0, 150, 34});
    for (unsigned state : {kControlStateNormal, kControlStateHighlighted, kControlStateSelected})
      b->setTitleForState(std::string(title), state);
    b->setTitleColorForState(colorWithRGB(0x8C8C8C), kControlStateNormal);
    b->setTitleColorForState(Color::whiteColor(), kControlStateHighlighted);
    b->setTitleColorForState(Color::whiteColor(), kControlStateSelected);
    b->titleLabel()->setFont(Font::fontWithNameSize("Arial", 14));
    auto pressed = UIImage_JX::imageWithColor(border);
    b->setBackgroundImageForState(pressed, kControlStateHighlighted);
    b->setBackgroundImageForState(pressed, kControlStateSelected);
    b->addTargetActionForControlEvents(self(), action, kControlEventTouchUpInside, name);
    buttonBackGroundView_->addSubview(b);
    return b;
  };
  leftButton_ = half(kSubscribedTitle, 0, &JXPublicListViewController::leftButtonPressed, "leftButtonPressed");
  rightButton_ = half(kAvailableTitle, 150, &JXPublicListViewController::rightButtonPressed, "rightButtonPressed");
  leftButton_->setSelected(true);
  leftButton_->setUserInteractionEnabled(false);
  appBgScrollView_->addSubview(buttonBackGroundView_);

  auto line = genLine();
  line->setFrame({0, 46, screen.width(), 0.5});
  appBgScrollView_->layer()->addSublayer(line);

  // The notification centre holds this closure until the observer is removed, which happens in the
  // destructor. A strong pointer here would keep the screen alive, and the destructor would not
  // run.
  std::weak_ptr<JXPublicListViewController> weak = self();
  platform::NotificationCenter::defaultCenter().addObserverOnMainQueue(this, kLoadDataNotification, {},
                                                                       [weak](const platform::Notification&) {
                                                                         if (auto s = weak.lock()) s->getwithDB();
                                                                       });
  // Has to come last: a read of the store draws at once and needs the scroll view, the strip and
  // both buttons.
  getPublicInfo();
}

// Created at the first call and then reused; its answers arrive in getPublicListDidReceivedResult.
std::shared_ptr<AppsClient> JXPublicListViewController::getAppClient() {
  if (!getAppClient_)
    getAppClient_ = AppsClient::initWithTargetAction(
        self(), puxAction(self(), &JXPublicListViewController::getPublicListDidReceivedResult,
                          "getPublicListDidReceived:result:"));
  return getAppClient_;
}

std::shared_ptr<ContactClient> JXPublicListViewController::contactClient() {
  if (!contactClient_)
    contactClient_ = ContactClient::initWithTargetAction(
        self(), puxAction(self(), &JXPublicListViewController::publicGroupListDidReceivedResult,
                          "publicGroupListDidReceived:result:"));
  return contactClient_;
}

// timeIntervalSinceNow is negative for a past date, hence the minus sign. A fetch 2 hours ago
// gives since = 7200, below 86400, so the store is read; one 25 hours ago gives 90000 and fetches
// again. With no readable date the list is fetched as well.
void JXPublicListViewController::getPublicInfo() {
  auto last = platform::UserDefaults::standardUserDefaults()->objectForKey(kLastFetchKey);
  std::optional<platform::Date> date = last ? platform::dateFromValue(*last) : std::nullopt;
  // A date in the future (a clock set back) counts as due too.
  double since = date ? -date->timeIntervalSinceNow() : 0;
  if (!date || since > kFetchInterval || since < 0) fetch();
  else getwithDB();
}

// The waiting display shown here is taken down at the start of getPublicListDidReceivedResult,
// whatever the outcome.
void JXPublicListViewController::fetch() {
  hud_.show(view(), kWaiting);
  getAppClient()->getPublicList();
}

void JXPublicListViewController::reload() {
  QZEventAnalysis::event(kRefreshEvent);
  fetch();
}

// Replaces the stored accounts with those of a good answer. The fetch date is written only on that
// path, so after a failed answer the next getPublicInfo still finds the old date and can try
// again.
void JXPublicListViewController::getPublicListDidReceivedResult(const std::shared_ptr<AppsClient>& client,
                                                                const PUXConnectResult& result) {
  hud_.hide();
  std::optional<Persons> persons;
  if (client && !client->hasError() && result.envelope && result.envelope->success())
    persons = personsFromData(result.envelope->data());
  // A failed answer, or one without a list, keeps the stored accounts.
  if (!persons) {
    getwithDB();
    return;
  }
  auto dao = JXDataBaseDao::sharedDatabaseDaoInstance();
  // If the old rows cannot be cleared, nothing is inserted, and the fetch date and both lists stay
  // as they were.
  if (!dao->deletePublicPersonSimpleSetall()) return;
  // An account that cannot be stored is logged and skipped; it still appears in the grid now,
  // because the lists below come from the answer and not from the store.
  for (const auto& p : *persons)
    if (!dao->insertPublicPersonSimple(p))
      PUXLogger::sharedLogger()->errorInFileInLine("a public account could not be stored", "JXPublicListViewController",
                                                   __LINE__);
  Split split = splitPersons(*persons);
  auto defaults = platform::UserDefaults::standardUserDefaults();
  defaults->setObjectForKey(platform::valueFromDate(platform::Date::now()), kLastFetchKey);
  defaults->synchronize();
  // Set before reloadDBdata, which ends by drawing the subscribed segment from attentionArr_.
  attentionArr_ = split.subscribed;
  reloadDBdata(split.subscribed);
  publiclist_ = split.available;
  leftButtonPressed();
}

// Also runs on the loadData notification, so a change to the store made elsewhere shows up here.
// It returns the screen to the subscribed segment.
void JXPublicListViewController::getwithDB() {
  Split split = splitPersons(JXDataBaseDao::sharedDatabaseDaoInstance()->queryAllPublicPersonSimple());
  attentionArr_ = split.subscribed;
  publiclist_ = split.available;
  leftButtonPressed();
}

bool JXPublicListViewController::isDeletablePublicId(const std::string& personId) {
  return personId != kSystemAccountId && personId != kServiceAccountId;
}

// Collects the group ids of conversations with accounts still subscribed, then walks all private
// groups and marks the remaining public-account ones as deleted. An account without a conversation
// adds nothing to the set.
void JXPublicListViewController::reloadDBdata(const Persons& subscribed) {
  auto dao = JXDataBaseDao::sharedDatabaseDaoInstance();
  std::set<std::string> kept;
  for (const auto& account : subscribed)
    if (auto group = dao->queryPrivateGroupWithPerson(account)) kept.insert(group->groupId());
  for (const auto& group : dao->queryPrivateGroupList()) {
    // Groups of type kMultiPerson or below are passed over before the person lookup, as are the
    // kept ones.
    if (!group || group->groupType() <= GroupDataModel::kMultiPerson || kept.count(group->groupId())) continue;
    std::string personId = dao->queryPersonIdWithGroupId(group->groupId()).value_or("");
    // Only conversations with a public account: a colleague's conversation
    // of another kind above 2 stays whatever the directory says.
    if (!NSString_PersonSimpleDataModel::isPublicAccount(personId)) continue;
    if (isDeletablePublicId(personId) && !dao->setPrivateGroupListToDeleteWithGroupId(group->groupId()))
      PUXLogger::sharedLogger()->errorInFileInLine("a conversation could not be hidden", "JXPublicListViewController",
                                                   __LINE__);
  }
  leftButtonPressed();
}

// The selected button stops taking touches, so a tap can only switch to the other segment.
// showsSubscribed_ changes together with the list drawn, which keeps photoclick in agreement with
// the tiles on screen.
void JXPublicListViewController::showSegment(bool subscribed) {
  showsSubscribed_ = subscribed;
  leftButton_->setSelected(subscribed);
  leftButton_->setUserInteractionEnabled(!subscribed);
  rightButton_->setSelected(!subscribed);
  rightButton_->setUserInteractionEnabled(subscribed);
  loadAppView(subscribed ? attentionArr_ : publiclist_);
}

void JXPublicListViewController::leftButtonPressed() { showSegment(true); }

void JXPublicListViewController::rightButtonPressed() { showSegment(false); }

void JXPublicListViewController::loadAppView(const Persons& accounts) {
  // Clears the strip along with the old tiles, so it is added back next; buttonBackGroundView_
  // keeps it alive in between. The grey line is a sublayer, not a subview, and this loop leaves it
  // alone.
  for (const auto& v : appBgScrollView_->subviews()) v->removeFromSuperview();
  appBgScrollView_->addSubview(buttonBackGroundView_);
  double x = kFirstX, y = kFirstY;
  // Handed to the tiles as a weak pointer, since the screen already owns them through its scroll
  // view.
  std::weak_ptr<AppViewDelegate> delegate = std::static_pointer_cast<AppViewDelegate>(self());
  for (const auto& account : accounts) {
    auto tile = AppView::initWithpersonDataModelFrame(account, {x, y, kTileWidth, kTileHeight});
    tile->setDelegate(delegate);
    appBgScrollView_->addSubview(tile);
    x += kTileWidth;
    // Tiles start at x = 4, 82, 160 and 238; the next step gives 316, past 252, so the fifth tile
    // goes back to x = 4 with y moved from 64 to 164.
    if (x > kRowEnd) {
      x = kFirstX;
      y += kTileHeight;
    }
  }
  double rows = std::ceil(static_cast<double>(accounts.size()) / 3.0);
  // Equals the scroll view's own height from setUp, so a short list still fills the view.
  double minimum = Screen::mainScreen().bounds().height() - 64;
  appBgScrollView_->setContentSize({300, std::max(rows * kTileHeight + 55, minimum)});
}

// The cast filters out the segment strip, which shares the scroll view with the tiles.
std::vector<std::shared_ptr<AppView>> JXPublicListViewController::tiles() const {
  std::vector<std::shared_ptr<AppView>> out;
  for (const auto& v : appBgScrollView_->subviews())
    if (auto tile = std::dynamic_pointer_cast<AppView>(v)) out.push_back(tile);
  return out;
}

void JXPublicListViewController::push(const std::shared_ptr<ViewController>& controller) {
  if (!controller) return;
  // Must be set before the push, when the navigation controller reads it.
  controller->setHidesBottomBarWhenPushed(true);
  if (auto nav = navigationController()) nav->pushViewControllerAnimated(controller, true);
}

// In the available segment a tap leads to the detail screen, if a maker is set. In the subscribed
// one, a manager's tap first asks for the users' conversations, while any other user goes straight
// to the chat.
void JXPublicListViewController::photoclick(const std::shared_ptr<PersonSimpleDataModel>& account) {
  if (!account) return;
  if (!showsSubscribed_) {
    if (personDetailMaker()) push(personDetailMaker()(account, true));
    else PUXLogger::sharedLogger()->errorInFileInLine("no person detail screen", "JXPublicListViewController", __LINE__);
    return;
  }
  if (account->personId().empty()) return;
  if (account->manager()) pubGroupList(account);
  else openChatViewController(account);
}

void JXPublicListViewController::openChatViewController(const std::shared_ptr<PersonSimpleDataModel>& account) {
  push(JXChatViewController::initWithParticipant(account));
}

// Sends the stored update time with the request and remembers the account in publicDM_, because
// the handler takes the account from there.
void JXPublicListViewController::pubGroupList(const std::shared_ptr<PersonSimpleDataModel>& account) {
  const std::string& id = account->personId();
  contactClient()->publicGroupListUpdateTime(id, JXPubAcctUserChatListViewController::storedUpdateTime(id));
  hud_.show(view(), kLoading);
  publicDM_ = account;
}

void JXPublicListViewController::publicGroupListDidReceivedResult(const std::shared_ptr<ContactClient>& client,
                                                                  const PUXConnectResult& result) {
  hud_.hide();
  auto account = publicDM_;
  if (!account) return;
  auto outcome = JXPubAcctUserChatListViewController::storePublicGroupListAnswer(account->personId(), client, result);
  // When the conversations cannot be had, the manager still gets a chat with the account.
  if (!outcome.succeeded) {
    openChatViewController(account);
    return;
  }
  auto pub = PubAccountDataModel::init();
  pub->setPublicId(account->personId());
  pub->setName(account->personName());
  // The answer has just been stored, so this variant is used: it reads the store and makes no
  // second request.
  push(JXPubAcctUserChatListViewController::initWithPubAccount2AndPerson(pub, account));
}

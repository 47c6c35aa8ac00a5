// The menu bar of a public account's conversation: its items read from the
// account's menu, the bar with a pop-up per folder item, and what a tap
// does (an event message, a page, an application or a local function).
//
// Selection, in words: menu() inverts the tapped bar button and clears the
// others; every change of a folder button's selection shows or hides its
// pop-up at once (applyMenuSelection). serveraction() and a drag of the
// conversation clear every selection (cancelAllToolbarMenuSelection).
#include "dazarur_common/Classes/View/JXImageUtil.h"
#include "lorvist/Controller/Chat/JXChatViewController.h"
#include "lorvist/Utils/JXDataBaseDao.h"
#include "lorvist_common/net/PersonDataModel.h"
#include "lorvist_common/tool/ContactUtils.h"
#include "lorvist_common/tool/NSString+Scheme.h"
#include "platform/core/DateFormatter.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/core/Text.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Application.h"
#include "platform/ui/Color.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "web/QZWebViewController.h"

namespace {

// Log tag. The name repeats the one used by the screen's other sources, so messages from the menu
// bar are filed with the rest of the chat screen.
constexpr const char* kChatMenuTag = "JXChatViewController";
constexpr const char* kChatMenuTimeFormat = "yyyy-MM-dd HH:mm:ss";
constexpr const char* kChatMenuLocalHost = "local";
constexpr int kChatMenuLocalKind = 7;

// Turns a 0 to 255 grey into the 0 to 1 white level the colour call takes, so 122 becomes about
// 0.478. The divisor is a double on purpose: 122 / 255 in integers would be 0, which is black.
platform::ui::Color chatMenuGrey(int v) { return platform::ui::Color::colorWithWhiteAlpha(v / 255.0, 1); }

// The page address as the phone's legacy escaping leaves it: letters,
// digits and the characters a URL may hold stay, the rest is escaped.
std::string chatMenuEscaped(const std::string& url) {
  // The percent sign is not in this list, so it is escaped like any other outside character and
  // comes out as %25.
  static const std::string kept = "!#$&'()*+,-./:;=?@_~";
  std::string out;
  // Bytes are read as unsigned char because std::isalnum is undefined for negative values, and
  // because a byte above 127 must print as two hex digits. A UTF-8 character of three bytes
  // therefore becomes three escapes, and a space becomes %20.
  for (unsigned char c : url) {
    if (std::isalnum(c) || kept.find(static_cast<char>(c)) != std::string::npos) {
      out += static_cast<char>(c);
    } else {
      // Room for the percent sign, two hex digits and the closing null, which is exactly what one
      // byte needs.
      char buffer[4];
      std::snprintf(buffer, sizeof buffer, "%%%02X", c);
      out += buffer;
    }
  }
  return out;
}

// A missing key and a value that is not a string both read as empty text, so callers need no
// separate check for malformed entries.
std::string chatMenuText(const platform::Value& v, const char* key) {
  const platform::Value* x = platform::find(v, key);
  return x && x->is_string() ? x->get<std::string>() : std::string();
}

}  // namespace

// ---------------------------------------------------------------------------
// Reading the menu

std::vector<std::shared_ptr<JXmenuModel>> JXChatViewController::menuItemsOfText(const std::string& text) {
  // Text that does not parse, or whose top level is not an array, yields an empty list, and
  // ismenushow() then reports no menu. Elements that are not objects are skipped without dropping
  // the others.
  std::vector<std::shared_ptr<JXmenuModel>> items;
  auto parsed = platform::json::parse(text);
  if (!parsed || !parsed->is_array()) return items;
  for (const platform::Value& element : *parsed) {
    if (!element.is_object()) continue;
    auto item = JXmenuModel::initWithDictionary(element);
    platform::Value sub = platform::Value::array();
    if (item->sub().is_array()) {
      // Each entry is taken by value because its url may be rewritten below before it is moved
      // into the new array.
      for (platform::Value s : item->sub()) {
        if (!s.is_object()) continue;
        const std::string url = chatMenuText(s, "url");
        // A sub-entry's address is escaped only when it contains a '#', while the address of a
        // top-level item is escaped whenever it is not empty. Keep the two rules apart when
        // changing either.
        if (url.find('#') != std::string::npos) s["url"] = chatMenuEscaped(url);
        sub.push_back(std::move(s));
      }
    }
    // The result is set even when the item had no sub-entries, so sub() is an array from here on
    // and menuboardshow() can loop over it without testing its type.
    item->setSub(std::move(sub));
    if (item->url() && !item->url()->empty()) item->setUrl(chatMenuEscaped(*item->url()));
    items.push_back(item);
  }
  return items;
}

void JXChatViewController::reloadMenuData(const std::shared_ptr<GroupDataModel>& group) {
  // A missing group leaves the current menu as it is.
  if (!group) return;
  const auto& people = group->participant();
  // For a public account talking alone with the user, the menu stored with the person replaces the
  // group's own, but only if it is not empty. The group's text therefore remains the fallback when
  // the database has no such person or no menu for it.
  if (ispublic_ && people.size() == 1 && people.front() && people.front()->isPublicAccount()) {
    auto person = JXDataBaseDao::sharedDatabaseDaoInstance()->queryPublicPersonSimple(people.front()->personId());
    if (person && !person->menu().empty()) group->setMenu(person->menu());
  }
  // An empty text keeps the items read earlier instead of clearing them. New items reach the
  // screen only when menuboardshow() rebuilds the bar.
  if (group->menu().empty()) return;
  menuarray_ = menuItemsOfText(group->menu());
}

bool JXChatViewController::ismenushow() const {
  // The participant count matters as well as the items: a conversation with two or more
  // participants shows no menu bar even if menuarray_ was filled.
  return group_ && group_->participant().size() == 1 && !menuarray_.empty();
}

// ---------------------------------------------------------------------------
// The bars

void JXChatViewController::menuboardshow() {
  using namespace platform::ui;
  // Both bars must exist, since the rebuild fills one and may add the switch to the other. After
  // this check the method can be run again at will: it empties the menu bar, the pop-ups and their
  // models before building them anew.
  if (!toolbarMenuview_ || !toolbarImageView_) return;
  auto me = self();
  for (const auto& v : toolbarMenuview_->subviews()) v->removeFromSuperview();
  toolbarBtnsArray_.clear();
  // The pop-ups are children of mainView_ and not of the menu bar, so emptying the bar above does
  // not remove them.
  for (auto& p : menuPopups_)
    if (p) p->removeFromSuperview();
  // Slots are indexed by the item's position. Clearing them all matters when the new menu is
  // shorter or a folder has become a plain item, because an old pop-up would otherwise answer for
  // the new button.
  menuPopups_ = {};
  menuSubs_ = {};
  toolbarMenuview_->setUserInteractionEnabled(true);

  // Makes a thin coloured strip. A grey one and a white one half a point apart are used in pairs
  // as a separator.
  auto line = [](double x, double y, double w, double h, const Color& c) {
    auto v = View::initWithFrame({x, y, w, h});
    v->setBackgroundColor(c);
    return v;
  };
  // The input bar's way back to the menu.
  if (!inputMenuButton_) {
    toolbarImageView_->addSubview(line(45.5, 1, 0.5, 48, chatMenuGrey(207)));
    toolbarImageView_->addSubview(line(46, 1, 0.5, 48, Color::whiteColor()));
    // This switch is created once and kept, because the input bar is not emptied on a rebuild and
    // a second run would stack another button on top.
    inputMenuButton_ = Button::buttonWithType(ButtonType::Custom);
    inputMenuButton_->setFrame({6, 6, 35, 35});
    // This switch and the one on the menu bar share a tag, so menu() handles both in one branch
    // and decides the direction from menukeyboard_, not from which one was tapped.
    inputMenuButton_->setTag(kMenuToggleTag);
    inputMenuButton_->setImageForState(JXImageUtil::imageNamed("menu_switch_2"), kControlStateNormal);
    inputMenuButton_->addTargetActionForControlEvents(me, &JXChatViewController::menu, kControlEventTouchUpInside, "menu:");
    toolbarImageView_->addSubview(inputMenuButton_);
    // The voice switch moves right of the menu switch.
    if (changeButton_) changeButton_->setFrame({50, 8, 32, 32});
  }
  // The list was cleared above, so the kept switch has to be put back. The menu bar's own switch
  // is not listed; tapping it just clears the selection of the listed buttons.
  toolbarBtnsArray_.push_back(inputMenuButton_);
  keyBoardBtn_ = Button::buttonWithType(ButtonType::Custom);
  keyBoardBtn_->setFrame({6, 6, 35, 35});
  keyBoardBtn_->setTag(kMenuToggleTag);
  keyBoardBtn_->setImageForState(JXImageUtil::imageNamed("menu_switch_1"), kControlStateNormal);
  keyBoardBtn_->addTargetActionForControlEvents(me, &JXChatViewController::menu, kControlEventTouchUpInside, "menu:");
  toolbarMenuview_->addSubview(keyBoardBtn_);

  const int n = static_cast<int>(menuarray_.size());
  // The items share 270 points in whole numbers, starting at x = 50. Three items get 90 each and
  // four get 67, which ends the row at 318. The test for zero avoids a division by zero when the
  // menu is empty.
  const int w = n > 0 ? 270 / n : 0;
  // Starting positions for the three possible pop-ups. showSecondaryMenuFromAnimated() works out x
  // again from the button, so these hold only until the first showing.
  static constexpr double kPopupX[3] = {40, 130, 204};
  const double screenBottom = platform::ui::Screen::mainScreen().bounds().size.height;
  for (int i = 0; i < n; ++i) {
    const auto& item = menuarray_[static_cast<size_t>(i)];
    auto b = Button::buttonWithType(ButtonType::Custom);
    b->setFrame({50.0 + i * w, 1, static_cast<double>(w), 49});
    // The tag carries the item's index: menu() and applyMenuSelection() subtract kMenuFirstItemTag
    // to find the model and the pop-up.
    b->setTag(kMenuFirstItemTag + i);
    b->addTargetActionForControlEvents(me, &JXChatViewController::menu, kControlEventTouchUpInside, "menu:");
    toolbarMenuview_->addSubview(b);
    toolbarBtnsArray_.push_back(b);
    auto label = Label::initWithFrame(b->frame());
    label->setText(item->name().value_or(""));
    label->setTextAlignment(TextAlignment::Center);
    label->setBackgroundColor(Color::clearColor());
    label->setTextColor(chatMenuGrey(122));
    label->setFont(Font::systemFontOfSize(16));
    // The label lies over the button with the same frame, so it must let touches through or the
    // button would never be tapped.
    label->setUserInteractionEnabled(false);
    toolbarMenuview_->addSubview(label);
    toolbarMenuview_->addSubview(line(i * w + 49.5, 1, 0.5, 48, chatMenuGrey(207)));
    toolbarMenuview_->addSubview(line(i * w + 50, 1, 0.5, 48, Color::whiteColor()));
    // The index test comes first and protects kPopupX, menuSubs_ and menuPopups_, which are used
    // with three slots. An item that is not a folder keeps a null pop-up, which the show and hide
    // methods ignore.
    if (i >= 3 || item->type() != std::optional<std::string>(JXmenuModel::kTypeMenu)) continue;
    auto& subs = menuSubs_[static_cast<size_t>(i)];
    for (const platform::Value& s : item->sub()) subs.push_back(JXMenuEachModel::initWithDictionary(s));
    const int rows = static_cast<int>(subs.size());
    // Each row takes 40 points and 8 are added below, so three rows give 128. A folder without
    // entries still gets a height of 48. The pop-up starts below the visible screen.
    auto popup = ImageView::initWithFrame({kPopupX[i], screenBottom, 113, rows > 0 ? 40.0 * rows + 8 : 48});
    if (auto image = JXImageUtil::imageNamed("menu_bottom")) popup->setImage(image->stretchableImageWithLeftCapWidthTopCapHeight(5, 20));
    popup->setBackgroundColor(Color::whiteColor());
    // Hidden is also the state that the show and hide methods test, so a new pop-up has to start
    // this way for its first showing to work.
    popup->setHidden(true);
    popup->setUserInteractionEnabled(true);
    for (int j = 0; j < rows; ++j) {
      auto row = Button::buttonWithType(ButtonType::Custom);
      row->setFrame({0, 40.0 * j, 113, 40});
      // The hundreds hold the item's position plus one and the rest holds the row. Tag 203 is row
      // index 3 of the second item, and serveraction() takes the number apart in the same way.
      row->setTag((i + 1) * 100 + j);
      row->addTargetActionForControlEvents(me, &JXChatViewController::serveraction, kControlEventTouchUpInside,
                                           "serveraction:");
      popup->addSubview(row);
      auto rowLabel = Label::initWithFrame(row->frame());
      rowLabel->setText(subs[static_cast<size_t>(j)]->name());
      rowLabel->setTextAlignment(TextAlignment::Center);
      rowLabel->setTextColor(chatMenuGrey(122));
      rowLabel->setFont(Font::systemFontOfSize(16));
      rowLabel->setBackgroundColor(Color::clearColor());
      rowLabel->setUserInteractionEnabled(false);
      popup->addSubview(rowLabel);
      // Separators go above every row but the first, straddling the edge between two rows.
      if (j > 0) {
        popup->addSubview(line(3, 40.0 * j - 0.5, 107, 0.5, chatMenuGrey(207)));
        popup->addSubview(line(3, 40.0 * j, 107, 0.5, Color::whiteColor()));
      }
    }
    // It goes into mainView_ because it is drawn above the bar, outside the bar's 49 points.
    mainView_->addSubview(popup);
    menuPopups_[static_cast<size_t>(i)] = popup;
  }
}

void JXChatViewController::showMenuBarInFront() {
  if (!toolbarMenuview_ || !toolbarImageView_) return;
  // True means that the menu bar is the one in front. menu() reads it to choose which bar to bring
  // up, so it must change together with the frames below.
  menukeyboard_ = true;
  const double W = platform::ui::Screen::mainScreen().bounds().size.width;
  toolbarMenuview_->setHidden(false);
  toolbarMenuview_->setAlpha(1);
  toolbarMenuview_->setFrame({0, toolbarImageViewStartY_, W, 49});
  platform::ui::Rect f = toolbarImageView_->frame();
  // The input bar is parked 200 points lower and fully transparent, the same resting place that
  // menu() animates it to. It is not hidden, and this method changes both bars without animation.
  f.origin.y = toolbarImageViewStartY_ + 200;
  toolbarImageView_->setFrame(f);
  toolbarImageView_->setAlpha(0);
}

void JXChatViewController::menu(platform::ui::Control& sender) {
  for (const auto& b : toolbarBtnsArray_) {
    // The old state is compared with the new one so that applyMenuSelection() runs only for
    // buttons that really change. Tapping an open folder again closes it, and tapping another
    // closes the first.
    const bool was = b->isSelected();
    const bool now = b.get() == &sender ? !was : false;
    if (now != was) {
      b->setSelected(now);
      applyMenuSelection(*b);
    }
  }
  const int tag = sender.tag();
  if (tag == kMenuToggleTag) {
    const double W = platform::ui::Screen::mainScreen().bounds().size.width;
    // The input bar's current height is kept through the move, whereas the menu bar is always
    // given 49 points.
    const double barHeight = toolbarImageView_->frame().size.height;
    if (menukeyboard_) {
      menukeyboard_ = false;
      // The bar is unhidden before the animation starts, otherwise its fade and its move would not
      // be seen.
      toolbarImageView_->setHidden(false);
      platform::ui::View::animateWithDurationAnimations(0.2, [this, W, barHeight] {
        toolbarImageView_->setAlpha(1);
        toolbarImageView_->setFrame({0, toolbarImageViewStartY_, W, barHeight});
        toolbarMenuview_->setAlpha(0);
        toolbarMenuview_->setFrame({0, toolbarImageViewStartY_ + 200, W, 49});
      });
    } else {
      menukeyboard_ = true;
      toolbarMenuview_->setHidden(false);
      platform::ui::View::animateWithDurationAnimations(0.2, [this, W, barHeight] {
        // The input board and the keyboard are put away inside the animation block, along with the
        // movement of the bars.
        if (inputBoardShow_) hideInputBoard();
        contentView_->resignFirstResponder();
        toolbarImageView_->setAlpha(0);
        toolbarImageView_->setFrame({0, toolbarImageViewStartY_ + 200, W, barHeight});
        toolbarMenuview_->setAlpha(1);
        toolbarMenuview_->setFrame({0, toolbarImageViewStartY_, W, 49});
      });
    }
    // A tap on the switch ends here and never reaches the menu entries.
    return;
  }
  // The tag is checked against the three supported positions and against the current menuarray_,
  // which reloadMenuData() may have replaced since the buttons were built.
  if (tag >= kMenuFirstItemTag && tag < kMenuFirstItemTag + 3 &&
      static_cast<size_t>(tag - kMenuFirstItemTag) < menuarray_.size()) {
    const auto& item = menuarray_[static_cast<size_t>(tag - kMenuFirstItemTag)];
    // Absent fields are passed on as empty texts. A folder takes this path too, but
    // dispatchMenuEntry() has no branch for kTypeMenu, so its tap has no effect beyond the pop-up.
    dispatchMenuEntry(item->type().value_or(""), item->key().value_or(""), item->name().value_or(""),
                      item->url().value_or(""), item->ID().value_or(""), item->appId().value_or(""),
                      item->ios().value_or(""));
  }
}

void JXChatViewController::serveraction(platform::ui::Control& sender) {
  // The pop-up is closed before the tag is examined, so it goes away even when the row leads
  // nowhere.
  cancelAllToolbarMenuSelection();
  const int tag = sender.tag();
  // Only the hundreds 1 to 3 are valid, which keeps the index tag / 100 - 1 between 0 and 2. Tag
  // 203 gives index 1 and row 3.
  if (tag < 100 || tag >= 400) return;
  const auto& subs = menuSubs_[static_cast<size_t>(tag / 100 - 1)];
  const size_t j = static_cast<size_t>(tag % 100);
  if (j >= subs.size()) return;
  const auto& e = subs[j];
  dispatchMenuEntry(e->type(), e->key(), e->name(), e->url(), e->ID(), e->appId(), e->ios());
}

// Top-level items and pop-up rows both end up here. A type that matches none of the branches is
// ignored without a message.
void JXChatViewController::dispatchMenuEntry(const std::string& type, const std::string& key, const std::string& name,
                                             const std::string& url, const std::string& menuId, const std::string& appId,
                                             const std::string& ios) {
  if (type == JXmenuModel::kTypeApp) openappWithurl(ios, url);
  else if (type == JXmenuModel::kTypeClick) menuclickWithname(key, name);
  else if (type == JXmenuModel::kTypeView) openwebMenuIdAppId(url, menuId, appId);
}

void JXChatViewController::cancelAllToolbarMenuSelection() {
  for (const auto& b : toolbarBtnsArray_) {
    // The switch is passed over because it has no pop-up, and buttons that are not selected need
    // no work.
    if (b->tag() == kMenuToggleTag || !b->isSelected()) continue;
    b->setSelected(false);
    applyMenuSelection(*b);
  }
}

void JXChatViewController::applyMenuSelection(platform::ui::Button& button) {
  const int tag = button.tag();
  // Tags outside the three pop-up slots stop here, before they can be used as an index.
  if (tag < kMenuFirstItemTag || tag >= kMenuFirstItemTag + 3) return;
  auto popup = menuPopups_[static_cast<size_t>(tag - kMenuFirstItemTag)];
  if (button.isSelected()) showSecondaryMenuFromAnimated(popup, button, true);
  else hideSecondaryMenuFromAnimated(popup, button, true);
}

void JXChatViewController::showSecondaryMenuFromAnimated(const std::shared_ptr<platform::ui::View>& menuView,
                                                         platform::ui::View& button, bool animated) {
  // A pop-up that is already visible is left where it is.
  if (!menuView || !menuView->isHidden() || !mainView_) return;
  // The button and the pop-up have different parents, so the button's rectangle is converted to
  // mainView_ coordinates before the two are compared.
  const platform::ui::Rect b = button.convertRectToView(button.bounds(), mainView_.get());
  platform::ui::Rect f = menuView->frame();
  f.origin.x = b.origin.x + b.size.width / 2 - f.size.width / 2;
  // The pop-up's lower edge is placed 8 points above the button.
  f.origin.y = b.origin.y - 8 - f.size.height;
  const double width = mainView_->bounds().size.width;
  // Keeps the pop-up 3 points inside the right edge. With three items and a width of 320, the last
  // button is centred at 275, so x starts at 218.5 and the right side reaches 331.5. It is moved
  // left by 11.5 + 3, to 204.
  if (f.origin.x + f.size.width > width) f.origin.x -= f.origin.x + f.size.width - width + 3;
  menuView->setHidden(false);
  platform::ui::View::animateWithDurationAnimations(animated ? 0 : 0.3, [menuView, f] { menuView->setFrame(f); });
}

void JXChatViewController::hideSecondaryMenuFromAnimated(const std::shared_ptr<platform::ui::View>& menuView,
                                                         platform::ui::View& button, bool animated) {
  if (!menuView || menuView->isHidden() || !mainView_) return;
  const platform::ui::Rect b = button.convertRectToView(button.bounds(), mainView_.get());
  platform::ui::Rect f = menuView->frame();
  // The pop-up moves down to the button's lower edge and keeps its x.
  f.origin.y = b.origin.y + b.size.height;
  // The completion holds the pop-up weakly, so it does nothing for one that has been released by
  // then.
  std::weak_ptr<platform::ui::View> weak = menuView;
  platform::ui::View::animateWithDurationAnimationsCompletion(
      animated ? 0 : 0.2, [menuView, f] { menuView->setFrame(f); },
      [weak](bool) {
        // Hidden is set in the completion and not before, so the pop-up stays drawn while its
        // frame changes.
        if (auto v = weak.lock()) v->setHidden(true);
      });
}

// ---------------------------------------------------------------------------
// Events, pages and applications

std::string JXChatViewController::menuEventParamWithKey(const std::string& key) {
  // The time is the device's own clock, taken when the item is tapped. The key and the time go
  // through the JSON writer, which adds the quotes and escapes special characters, so a key with a
  // quote in it cannot break the hand-built text.
  const std::string now = platform::DateFormatter(kChatMenuTimeFormat).stringFromDate(platform::Date::now());
  // Keys in this order, every value a text: written by hand, as the server reads it.
  return "{\"eventKey\":\"menu\",\"eventData\":{\"menuItem\":" + platform::json::write(platform::Value(key)).value_or("\"\"") +
         ",\"clientTime\":" + platform::json::write(platform::Value(now)).value_or("\"\"") + "}}";
}

void JXChatViewController::sendEventMessage(const std::string& name, const std::string& param) {
  // One event at a time: a tap made while an earlier event is open is dropped, not queued.
  // sending() clears the flag.
  if (issending_) return;
  std::string receiver;
  // The recipient is named only while the group has no id yet; otherwise the group id alone
  // addresses the message.
  if (group_ && group_->groupId().empty()) receiver = firstParticipantId().value_or("");
  if (!sendMessageClient_) sendMessageClient_ = ContactClient::initWithTargetAction({}, PUXAction{});
  // The length is counted in UTF-16 units, not bytes, so a name of two Chinese characters counts
  // as 2 although it takes 6 bytes. Each event gets a fresh client id.
  sendMessageClient_->toSendMsgWithGroupIDToUserIDMsgTypeContentMsgLentParamClientMsgId(
      group_ ? group_->groupId() : std::string(), receiver, RecordDataModel::kEvent, name,
      static_cast<int>(platform::text::toUtf16(name).size()), param, ContactUtils::uuid());
  issending_ = true;
  auto notice = noticeview();
  const double H = platform::ui::Screen::mainScreen().bounds().size.height;
  // The notice slides up from below the screen and stays there until sending() takes it down.
  platform::ui::View::animateWithDurationAnimations(0.7, [notice, H] {
    notice->setFrame({100, H - 160, 120, 40});
    notice->setAlpha(0.8);
  });
}

void JXChatViewController::menuclickWithname(const std::string& key, const std::string& name) {
  sendEventMessage(name, menuEventParamWithKey(key));
}

void JXChatViewController::eventclickWithname(const std::string& event, const std::string& name) {
  // Here eventData is a plain JSON text, unlike the object that menuEventParamWithKey() builds for
  // menu items.
  const std::string param = "{\"eventKey\":\"click\",\"eventData\":" +
                            platform::json::write(platform::Value(event)).value_or("\"\"") + "}";
  sendEventMessage(name, param);
}

const std::shared_ptr<platform::ui::View>& JXChatViewController::noticeview() {
  using namespace platform::ui;
  if (!noticeview_) {
    const double H = Screen::mainScreen().bounds().size.height;
    // Built on first use and then kept. It starts just below the screen and transparent, which is
    // where sending() returns it.
    noticeview_ = View::initWithFrame({100, H, 120, 40});
    noticeview_->setBackgroundColor(Color::colorWithWhiteAlpha(0.2, 1));
    noticeview_->layer()->setCornerRadius(6);
    noticeview_->setAlpha(0);
    auto spinner = ActivityIndicatorView::initWithActivityIndicatorStyle(ActivityIndicatorViewStyle::White);
    spinner->setCenter({20, 20});
    spinner->startAnimating();
    noticeview_->addSubview(spinner);
    auto label = Label::initWithFrame({36, 0, 84, 40});
    label->setText(kReceivingNotice);
    label->setTextColor(Color::whiteColor());
    label->setFont(Font::systemFontOfSize(14));
    label->setBackgroundColor(Color::clearColor());
    noticeview_->addSubview(label);
    if (view()) view()->addSubview(noticeview_);
  }
  return noticeview_;
}

void JXChatViewController::sending() {
  // Despite its name, this method ends the sending state. The flag is cleared before the check for
  // a notice, so that new events are accepted even if no notice was ever built.
  issending_ = false;
  if (!noticeview_) return;
  auto notice = noticeview_;
  const double H = platform::ui::Screen::mainScreen().bounds().size.height;
  platform::ui::View::animateWithDurationAnimations(0.7, [notice, H] {
    notice->setFrame({100, H, 120, 40});
    notice->setAlpha(0);
  });
}

void JXChatViewController::openwebMenuIdAppId(const std::string& url, const std::string& menuId, const std::string& appId) {
  // An entry with neither an address nor an application id has nothing to open.
  if (url.empty() && appId.empty()) return;
  std::shared_ptr<QZWebViewController> page;
  // The application id takes precedence over everything else. Without one, a public account
  // talking alone passes its person id and the menu id with the address, and any other
  // conversation opens the bare address.
  if (!appId.empty()) page = QZWebViewController::initWithUrlStringAppId(url, appId);
  else if (ispublic_ && group_ && group_->participant().size() == 1 && group_->participant().front())
    page = QZWebViewController::initWithUrlStringPubAccIdMenuId(url, group_->participant().front()->personId(), menuId);
  else page = QZWebViewController::initWithUrlString(url);
  page->setTitle(group_ ? group_->groupName() : std::string());
  page->setHidesBottomBarWhenPushed(true);
  if (auto nav = navigationController()) nav->pushViewControllerAnimated(page, true);
}

void JXChatViewController::openappWithurl(const std::string& ios, const std::string& url) {
  // Filled in by the scheme reader below. It stays 0 if the reader does not set it, and the code
  // then goes on to try the address as an application link.
  int kind = 0;
  // A menu's own address is no text to detect links in: the module's scheme is read as it is.
  const platform::Value info = ios.starts_with(NSString_Scheme::kModuleScheme)
                                   ? NSString_Scheme::vaporDenSchemeWithType(ios, kind)
                                   : NSString_Scheme::schemeInfoWithType(ios, kind);
  if (kind == kChatMenuLocalKind) {
    // A local entry runs a function of this screen, chosen by the func text: camera opens the
    // camera and gallery the album picker. Any other value does nothing, and no page is opened for
    // it.
    const std::string func = chatMenuText(info, "func");
    if (func == "camera") toImagePicker(0);
    else if (func == "gallery") toImagePicker(1);
    return;
  }
  // These three kinds end without opening an application or a page.
  if (kind == 6 || kind == 9 || kind == 10) return;
  auto& app = platform::ui::Application::sharedApplication();
  // The application is opened only if the system reports that something can handle the address.
  // Otherwise, or when the address is empty, the entry's web address opens as a page.
  if (!ios.empty() && app.canOpenURL(ios)) {
    app.openURL(ios);
    return;
  }
  auto page = QZWebViewController::initWithUrlString(url);
  page->setHidesBottomBarWhenPushed(true);
  if (auto nav = navigationController()) nav->pushViewControllerAnimated(page, true);
}

/*
 * Searches one conversation's stored pictures, documents or text and shows the hits as chat
 * bubbles over the chat. A tap on the strip picks the kind, and animate swaps the navigation bar
 * for the strip and then calls search, which starts the picture and document queries; text waits
 * for the return key. Queries run off the main thread and deliver on it, where a generation number
 * drops outdated answers. recordsList_ and bubbleArray_ run in parallel, one slot per record, and
 * must change together. mode_ decides the background, whether rows exist and whether a tap may
 * open the screen.
 */
#include "lorvist/Controller/Chat/JXChatSearchViewController.h"

#include "dazarur_common/Classes/View/JXImageUtil.h"
#include "foundation/QZEventAnalysis.h"
#include "lorvist/Controller/Chat/BubbleTableViewCell.h"
#include "lorvist/Controller/Chat/JXChatViewController.h"
#include "lorvist/Utils/JXDataBaseDao.h"
#include "lorvist_common/net/JXDeleteService.h"
#include "module/DIVadovOduZedorida.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Format.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressHud.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

#include <algorithm>

using platform::ui::Button;
using platform::ui::Color;
using platform::ui::Font;
using platform::ui::IndexPath;
using platform::ui::Label;
using platform::ui::Rect;
using platform::ui::View;

namespace {

constexpr double kChatSearchStatusBar = 20;
const Color kChatSearchGrey = Color::colorWithWhiteAlpha(109 / 255.0, 1);
const Color kChatSearchBlue = Color::colorWithRedGreenBlueAlpha(26 / 255.0, 133 / 255.0, 1.0, 1);
const Color kChatSearchPressed = Color::colorWithWhiteAlpha(247 / 255.0, 1);
const Color kChatSearchSeparator = Color::colorWithWhiteAlpha(221 / 255.0, 1);

// The list needs an opaque grey behind its bubbles, typing dims the chat with 30 percent black,
// and any other mode is transparent.
Color chatSearchBackground(int mode) {
  switch (mode) {
    case JXChatSearchViewController::kModeList: return Color::colorWithWhiteAlpha(237 / 255.0, 1);
    case JXChatSearchViewController::kModeTyping: return Color::colorWithWhiteAlpha(0, 0.3);
    default: return Color::clearColor();
  }
}

double chatSearchScreenWidth() { return platform::ui::Screen::mainScreen().bounds().size.width; }

// The navigation bar's height and the status bar above it.
double chatSearchBarsHeight(const std::shared_ptr<JXChatViewController>& chat) {
  // 44 stands in when there is no chat or no navigation controller, which gives 44 + 20 = 64 in
  // total.
  double bar = 44;
  if (chat)
    if (auto nav = chat->navigationController()) bar = nav->navigationBar()->frame().size.height;
  return bar + kChatSearchStatusBar;
}

}  // namespace

// The status bar style is remembered at creation, because opening the search changes it and
// dismissChatSearchView has to put it back.
std::shared_ptr<JXChatSearchViewController> JXChatSearchViewController::init() {
  auto screen = std::shared_ptr<JXChatSearchViewController>(new JXChatSearchViewController());
  screen->statusBarStyple_ = platform::ui::Application::sharedApplication().statusBarStyle();
  return screen;
}

void JXChatSearchViewController::viewDidLoad() {
  const double W = chatSearchScreenWidth();
  const auto bounds = platform::ui::Screen::mainScreen().bounds();
  view()->setFrame(bounds);
  view()->setBackgroundColor(Color::clearColor());
  auto tap = platform::ui::TapGestureRecognizer::init();
  // Lets the tap that closes the keyboard also reach the rows and bubbles beneath it.
  tap->setCancelsTouchesInView(false);
  tap->addTargetAction(self(), &JXChatSearchViewController::dismissKeyboard, "dismissKeyboard");
  view()->addGestureRecognizer(tap);

  // The content starts below the strip and the status bar. It stays hidden until the opening
  // animation has finished, so no empty labels show while the bars move.
  const double top = kStripHeight + kChatSearchStatusBar;
  contentView_ = View::initWithFrame({0, top, W, bounds.size.height - top});
  contentView_->setBackgroundColor(Color::clearColor());
  contentView_->setHidden(true);
  view()->addSubview(contentView_);

  describeLabel_ = Label::initWithFrame({0, 0, W, 24});
  describeLabel_->setFont(Font::systemFontOfSize(15));
  describeLabel_->setTextColor(kChatSearchGrey);
  searchLabel_ = Label::initWithFrame({5, 12, 310, 21});
  searchLabel_->setNumberOfLines(0);
  searchLabel_->setFont(Font::systemFontOfSize(17));
  searchLabel_->setTextColor(kChatSearchBlue);
  subDescribeLabel_ = Label::initWithFrame({5, 20, 310, 21});
  subDescribeLabel_->setNumberOfLines(0);
  subDescribeLabel_->setFont(Font::systemFontOfSize(18));
  subDescribeLabel_->setTextColor(kChatSearchGrey);
  for (const auto& label : {describeLabel_, searchLabel_, subDescribeLabel_}) {
    label->setBackgroundColor(Color::clearColor());
    contentView_->addSubview(label);
  }

  // The table is added last and lies above the labels. Its background is clear, so the labels show
  // through whenever it has no rows.
  tableView_ = platform::ui::TableView::initWithFrame(contentView_->bounds());
  tableView_->setBackgroundColor(Color::clearColor());
  tableView_->setSeparatorStyle(platform::ui::TableViewCellSeparatorStyle::None);
  tableView_->setDataSource(self());
  tableView_->setTableDelegate(self());
  contentView_->addSubview(tableView_);
}

// Builds the strip on first use and returns the same view afterwards. It is separate from view()
// because the chat shows it while the search is still closed.
const std::shared_ptr<View>& JXChatSearchViewController::topView() {
  if (topView_) return topView_;
  const double W = chatSearchScreenWidth();
  topView_ = View::initWithFrame({0, kChatSearchStatusBar, W, kStripHeight});
  topView_->setBackgroundColor(Color::whiteColor());
  topView_->setClipsToBounds(true);
  topView_->setAlpha(0.9);
  topView_->setAutoresizingMask(platform::ui::kAutoresizingFlexibleTopMargin);

  auto line = View::initWithFrame({0, 43.5, W, 1});
  line->setAutoresizingMask(platform::ui::kAutoresizingFlexibleTopMargin);
  line->setBackgroundColor(kChatSearchSeparator);
  topView_->addSubview(line);

  auto me = self();
  static const char* const kImages[] = {"dm_btn_tag_pic", "dm_btn_tag_text", "dm_btn_tag_search"};
  static const char* const kHighlighted[] = {"dm_btn_head_pic", "dm_btn_head_text", "dm_btn_head_search"};
  for (int tag = 0; tag < 3; ++tag) {
    auto b = Button::buttonWithType(platform::ui::ButtonType::Custom);
    // Three equal parts: on a 320 wide screen they start at 0, 106.7 and 213.3. The loop index
    // becomes the tag, which later selects the kind of query and the place to return to.
    b->setFrame({W / 3 * tag, 0, W / 3, 43.5});
    b->setTag(tag);
    // The strip grows upwards into the bars' place: its contents stay at its bottom.
    b->setAutoresizingMask(platform::ui::kAutoresizingFlexibleTopMargin);
    b->setBackgroundColor(Color::whiteColor());
    b->setImageForState(JXImageUtil::imageNamed(kImages[tag]), platform::ui::kControlStateNormal);
    b->setImageForState(JXImageUtil::imageNamed(kHighlighted[tag]), platform::ui::kControlStateHighlighted);
    // Pressing greys the button, and releasing outside or a cancelled touch restores it. A release
    // inside goes to buttonTapped, which restores the colour itself before anything else.
    b->addTargetActionForControlEvents(me, &JXChatSearchViewController::buttonTouchDown, platform::ui::kControlEventTouchDown,
                                       "buttonTouchDown:");
    b->addTargetActionForControlEvents(me, &JXChatSearchViewController::buttonTouchCancel,
                                       platform::ui::kControlEventTouchCancel | platform::ui::kControlEventTouchUpOutside,
                                       "buttonTouchCancel:");
    b->addTargetActionForControlEvents(me, &JXChatSearchViewController::buttonTapped,
                                       platform::ui::kControlEventTouchUpInside, "buttonTapped:");
    topView_->addSubview(b);
    buttons_.push_back(b);
  }

  // Added after the three buttons, so once it is unhidden it covers them. The field ends at 8 +
  // 258 = 266, which on a 320 wide screen leaves room for the close button starting at 270.
  searchBar_ = View::initWithFrame({0, 0, W, 43.5});
  searchBar_->setBackgroundColor(Color::whiteColor());
  searchBar_->setAutoresizingMask(platform::ui::kAutoresizingFlexibleTopMargin);
  searchBar_->setHidden(true);
  searchTextField_ = platform::ui::TextField::initWithFrame({8, 8, 258, 30});
  searchTextField_->setPlaceholder(kPlaceholder);
  searchTextField_->setAutocapitalizationType(platform::ui::TextAutocapitalizationType::None);
  if (auto image = JXImageUtil::imageNamed("dm_img_bg_search")) {
    // Half the image size as cap keeps the corners fixed and stretches only the middle: a width of
    // 41 gives a left cap of 20.
    const int w = static_cast<int>(image->size().width / 2), h = static_cast<int>(image->size().height / 2);
    searchTextField_->setBackground(image->stretchableImageWithLeftCapWidthTopCapHeight(w, h));
  }
  searchTextField_->setFont(Font::systemFontOfSize(14));
  searchTextField_->setClearButtonMode(platform::ui::TextFieldViewMode::WhileEditing);
  searchTextField_->setReturnKeyType(platform::ui::ReturnKeyType::Search);
  searchTextField_->setContentVerticalAlignment(platform::ui::ContentVerticalAlignment::Center);
  auto glass = platform::ui::ImageView::initWithFrame({0, 0, 30, 30});
  glass->setImage(JXImageUtil::imageNamed("dm_img_search"));
  glass->setContentMode(platform::ui::ContentMode::Center);
  searchTextField_->setLeftView(glass);
  searchTextField_->setLeftViewMode(platform::ui::TextFieldViewMode::Always);
  searchTextField_->setRightView(View::initWithFrame({0, 0, 20, 30}));
  searchTextField_->setRightViewMode(platform::ui::TextFieldViewMode::Always);
  searchTextField_->setDelegate(std::static_pointer_cast<platform::ui::TextFieldDelegate>(me));
  searchTextField_->addTargetActionForControlEvents(me, &JXChatSearchViewController::textChanged,
                                                    platform::ui::kControlEventEditingChanged, "textChanged:");
  searchBar_->addSubview(searchTextField_);
  topView_->addSubview(searchBar_);
  return topView_;
}

std::optional<std::string> JXChatSearchViewController::toUserId() const {
  auto g = group();
  // Only a conversation with exactly one participant has a single counterpart; in a larger group
  // the query has to rely on the group id alone.
  if (!g || g->participant().size() != 1 || !g->participant().front()) return std::nullopt;
  // The person's id as the store keeps it: an integer written in decimal.
  const std::string& id = g->participant().front()->personId();
  // An empty id or one with any other character than 0 to 9 gives no value, so it never reaches
  // the store as a bad number.
  if (id.empty() || !std::all_of(id.begin(), id.end(), [](unsigned char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  // Leading zeros are dropped to match the stored form: "007" becomes "7". An id made of zeros
  // only becomes "0" instead of an empty string.
  const auto first = id.find_first_not_of('0');
  return first == std::string::npos ? std::string("0") : id.substr(first);
}

// ---------------------------------------------------------------------------
// Opening and closing

void JXChatSearchViewController::buttonTouchDown(platform::ui::Control& sender) {
  sender.setBackgroundColor(kChatSearchPressed);
}

void JXChatSearchViewController::buttonTouchCancel(platform::ui::Control& sender) {
  sender.setBackgroundColor(Color::whiteColor());
}

void JXChatSearchViewController::buttonTapped(platform::ui::Control& sender) {
  sender.setBackgroundColor(Color::whiteColor());
  auto chat = controller();
  // Ignored without a chat, while the chat animates its strip, or when the search is already open.
  // A second opening would shift the bars by their height once more.
  if (!chat || chat->isTopViewAnimation() || mode_ != kModeClosed) return;
  auto button = std::dynamic_pointer_cast<Button>(sender.sharedView());
  if (!button) return;
  // The chat is told before anything is inserted or moved, so it can prepare for the search.
  chat->chatSearchViewWillPresent();
  selectedBtn_ = button;
  const int tag = button->tag();
  QZEventAnalysis::eventAttributes(kUsageEvent,
                                   platform::Value{{"filterType", tag == kTagPictures ? "图片" : tag == kTagFiles ? "文件" : "搜索"}});
  if (view()->superview() != chat->view()) chat->view()->addSubview(view());
  // This screen's view has just been put over the chat, so the strip is raised above it to stay
  // visible and tappable. The call to topView() also guarantees that topView_ exists for the lines
  // below.
  chat->view()->bringSubviewToFront(topView());

  // The close button and the loading header are made at the first opening and reused later; only
  // the button's title depends on the chosen kind.
  if (!closeBtn_) {
    closeBtn_ = Button::buttonWithType(platform::ui::ButtonType::Custom);
    closeBtn_->setFrame({topView_->frame().size.width - 50, 0, 50, topView_->frame().size.height});
    closeBtn_->setTitleColorForState(kChatSearchBlue, platform::ui::kControlStateNormal);
    closeBtn_->titleLabel()->setFont(Font::systemFontOfSize(18));
    closeBtn_->setHidden(true);
    closeBtn_->setAutoresizingMask(platform::ui::kAutoresizingFlexibleTopMargin | platform::ui::kAutoresizingFlexibleLeftMargin);
    closeBtn_->addTargetActionForControlEvents(self(), &JXChatSearchViewController::dismissChatSearchView,
                                               platform::ui::kControlEventTouchUpInside, "dismissChatSearchView");
    topView_->addSubview(closeBtn_);
    loadingView_ = View::initWithFrame({0, 0, tableView_->frame().size.width, 30});
    loadingView_->setBackgroundColor(Color::clearColor());
    lastPageIndicatorView_ =
        platform::ui::ActivityIndicatorView::initWithActivityIndicatorStyle(platform::ui::ActivityIndicatorViewStyle::Gray);
    lastPageIndicatorView_->setHidesWhenStopped(true);
    lastPageIndicatorView_->setCenter({loadingView_->frame().size.width / 2, 15});
    loadingView_->addSubview(lastPageIndicatorView_);
  }
  // Set on every opening, because the header is removed as soon as a query reports that no older
  // records remain.
  tableView_->setTableHeaderView(loadingView_);

  // The mode must be set before animate runs, since the background colour is taken from it. Text
  // search starts in typing mode with the keyboard up, the other two go straight to the list.
  if (tag == kTagSearch) {
    mode_ = kModeTyping;
    searchTextField_->becomeFirstResponder();
    closeBtn_->setTitleForState(std::string(kCancelTitle), platform::ui::kControlStateNormal);
  } else {
    mode_ = kModeList;
    closeBtn_->setTitleForState(std::string(kCloseTitle), platform::ui::kControlStateNormal);
  }
  platform::ui::Application::sharedApplication().setStatusBarStyleAnimated(platform::ui::StatusBarStyle::Default, true);
  // Taken before the bar starts to move; closing needs this resting position to slide the bar back
  // to it.
  if (auto nav = chat->navigationController()) barRestY_ = nav->navigationBar()->frame().origin.y;
  animate(true);
}

// Plays the transition in both directions. The strip grows over the place of the bars while the
// navigation bar slides out, and closing reverses this. Work that depends on the final positions
// is left to the completion block.
void JXChatSearchViewController::animate(bool opening) {
  auto chat = controller();
  if (!chat) return;
  const double bars = chatSearchBarsHeight(chat);
  const double W = chatSearchScreenWidth();
  auto chosen = selectedBtn();
  const int tag = chosen ? chosen->tag() : kTagPictures;
  auto me = self();
  std::weak_ptr<JXChatSearchViewController> weak = me;

  // The buttons: at once when opening.
  auto buttons = [this, opening, chosen, tag, W] {
    // The other buttons vanish and the chosen one moves to the middle third; closing returns it to
    // its own third. On a 320 wide screen the button with tag 2 goes from 213.3 to 106.7 and back.
    for (const auto& b : buttons_) {
      if (b == chosen) continue;
      b->setHidden(opening);
    }
    if (chosen) {
      auto f = chosen->frame();
      f.origin.x = opening ? W / 3 : W / 3 * tag;
      chosen->setFrame(f);
    }
    if (tag == kTagSearch) searchBar_->setHidden(!opening);
  };
  if (opening) buttons();
  else View::animateWithDurationAnimations(kAnimationDuration, buttons);

  View::animateWithDurationAnimations(kAnimationDuration, [this] { view()->setBackgroundColor(chatSearchBackground(mode_)); });

  auto nav = chat->navigationController();
  std::shared_ptr<platform::ui::NavigationBar> bar = nav ? nav->navigationBar() : nullptr;
  View::animateWithDurationAnimationsCompletion(
      kAnimationDuration,
      [bar, bars, opening] {
        // The shift is relative, so closing ends correctly only because dismissChatSearchView
        // first places the bar exactly one bars height above its rest.
        if (!bar) return;
        auto f = bar->frame();
        f.origin.y += opening ? -bars : bars;
        bar->setFrame(f);
      },
      [weak, opening, bars](bool) {
        auto screen = weak.lock();
        if (!screen) return;
        auto chat = screen->controller();
        if (opening) {
          if (chat) {
            // The bar is hidden only after it has slid out. Hiding it can move the chat's view, so
            // the change runs inside keepStripInPlace.
            screen->keepStripInPlace([&] {
              if (auto nav = chat->navigationController()) nav->setNavigationBarHidden(true);
            });
            // The view the chat offers for this purpose is fitted below the strip: with bars of
            // 64, a chat view 504 high gives it y 64 and height 440.
            if (auto main = chat->chatSearchViewPresentInMainView()) {
              auto f = chat->view()->bounds();
              f.origin.y = bars;
              f.size.height -= bars;
              main->setFrame(f);
            }
          }
          // The search starts once the animation is over, so filling the table does not compete
          // with it and the content already has its place.
          screen->contentView_->setHidden(false);
          screen->search();
        } else {
          // The chosen button is forgotten only here, because the closing animation still needs it
          // to know which button moves back and where to.
          screen->view()->removeFromSuperview();
          screen->selectedBtn_.reset();
        }
      });

  // Moving up by the bars height and growing to that height covers the space of the bars. With
  // bars of 64, a strip at y 0 goes to y -64; closing adds the 64 again and restores the normal
  // height.
  View::animateWithDurationAnimations(kAnimationDuration, [this, opening, bars] {
    auto f = topView_->frame();
    if (opening) {
      f.origin.y -= bars;
      f.size.height = bars;
    } else {
      f.origin.y += bars;
      f.size.height = kStripHeight;
    }
    topView_->setFrame(f);
    closeBtn_->setHidden(!opening);
  });
}

// Showing or hiding the navigation bar moves the chat's view under the
// strip; the strip stays where it is on the screen.
void JXChatSearchViewController::keepStripInPlace(const std::function<void()>& change) {
  // The change itself must happen even when there is no strip or chat to correct.
  auto chat = controller();
  if (!topView_ || !chat) {
    change();
    return;
  }
  // The frame is kept in window coordinates, which do not shift with the chat's view. Layout is
  // forced after the change so that converting back uses the view's new position and not the old
  // one.
  const auto before = chat->view()->convertRectToView(topView_->frame(), nullptr);
  change();
  chat->view()->layoutIfNeeded();
  topView_->setFrame(chat->view()->convertRectFromView(before, nullptr));
}

// The animation block reads mode_, so the assignment has to come first.
void JXChatSearchViewController::setModeAnimated(int mode) {
  mode_ = mode;
  View::animateWithDurationAnimations(kAnimationDuration, [this] { view()->setBackgroundColor(chatSearchBackground(mode_)); });
}

void JXChatSearchViewController::dismissKeyboard() {
  if (searchTextField_ && searchTextField_->isFirstResponder()) searchTextField_->resignFirstResponder();
}

// Undoes buttonTapped in a fixed order: tell the chat, empty the field, reset the state, bring the
// navigation bar back unseen, restore the chat's layout, then animate. The mode has to be closed
// before animate so that the background fades to clear.
void JXChatSearchViewController::dismissChatSearchView() {
  auto chat = controller();
  if (chat) chat->chatSearchViewWillDismiss();
  if (searchTextField_) {
    searchTextField_->setText("");
    dismissKeyboard();
  }
  // The next opening begins with the first page again, whatever page the user had scrolled back
  // to.
  pageIndex_ = 0;
  mode_ = kModeClosed;
  platform::ui::Application::sharedApplication().setStatusBarStyleAnimated(statusBarStyple_, true);
  if (chat) {
    if (auto nav = chat->navigationController()) {
      // Showing the bar and restoring the extended layout can both move the chat's view, so they
      // share one correction of the strip.
      keepStripInPlace([&] {
        nav->setNavigationBarHidden(false);
        DIVadovOduZedorida::setExtendedLayout(chat);
      });
      auto bar = nav->navigationBar();
      auto f = bar->frame();
      // Puts the bar just above its resting place, ready to slide in: with rest 20 and bars 64 it
      // starts at -44, and animate adds 64 to end at 20.
      f.origin.y = barRestY_ - chatSearchBarsHeight(chat);
      bar->setFrame(f);
    }
    if (auto main = chat->chatSearchViewPresentInMainView()) main->setFrame(chat->view()->bounds());
  }
  if (contentView_) contentView_->setHidden(true);
  // Both views exist only after a first opening; without them there is nothing to animate back.
  if (topView_ && closeBtn_) animate(false);
}

// ---------------------------------------------------------------------------
// Queries

JXChatSearchViewController::Records JXChatSearchViewController::queryPage(int tag, const std::string& text, int page,
                                                                           bool& atEnd) const {
  auto g = group();
  const std::string groupId = g ? g->groupId() : std::string();
  const auto to = toUserId();
  // Set before the early return, so a conversation that cannot be queried counts as finished and
  // no further pages are requested.
  atEnd = true;
  // Without a group id or a single person there is nothing to look in.
  if (groupId.empty() && !to) return {};
  auto dao = JXDataBaseDao::sharedDatabaseDaoInstance();
  // Called from worker threads, so it returns the records and the end flag and leaves the screen's
  // lists and views alone. Only the text search uses the text argument.
  switch (tag) {
    case kTagPictures: return dao->queryAllPicturesWithGroupIdToUserIdPageIndexIsAtEnd(groupId, to, page, atEnd);
    case kTagFiles: return dao->queryAllDocumentsWithGroupIdToUserIdPageIndexIsAtEnd(groupId, to, page, atEnd);
    default: return dao->queryAllContentWithGroupIdToUserIdContentPageIndexIsAtEnd(groupId, to, text, page, atEnd);
  }
}

void JXChatSearchViewController::runFirstQuery(int tag, const std::string& text) {
  // Each first query takes a new number. When two overlap, the answer of the earlier one finds a
  // different number on arrival and is dropped, so old hits cannot replace newer ones.
  const unsigned generation = ++generation_;
  auto window = view()->window();
  if (!window) window = platform::ui::Application::sharedApplication().keyWindow();
  // Carries the records and the end flag from the worker to the main thread. It is shared by both
  // lambdas and therefore outlives this call.
  auto result = std::make_shared<std::pair<Records, bool>>();
  std::weak_ptr<JXChatSearchViewController> weak = self();
  // Copied here, so a later change of pageIndex_ on the main thread does not affect the running
  // query.
  const int page = pageIndex_;
  auto work = [weak, result, tag, text, page] {
    if (auto screen = weak.lock()) result->first = screen->queryPage(tag, text, page, result->second);
  };
  ++pendingQueries_;
  auto deliver = [weak, result, tag, generation] {
    auto screen = weak.lock();
    if (!screen) return;
    // Counted down before the generation check, so dropped answers are balanced too and the
    // counter returns to zero.
    --screen->pendingQueries_;
    if (generation != screen->generation_) return;
    screen->showFirstPage(tag, std::move(result->first), result->second);
  };
  // Without a window there is no place for the progress hud, so the same two steps run on the
  // global queue without one.
  if (!window) {
    platform::dispatch::globalQueue().async([work, deliver] {
      work();
      platform::dispatch::mainQueue().async(deliver);
    });
    return;
  }
  auto hud = platform::ui::ProgressHud::initWithView(window);
  hud->setLabelText(kSearching);
  hud->setRemoveFromSuperViewOnHide(true);
  window->addSubview(hud);
  hud->showWhileExecutingAnimated(
      [work, deliver] {
        work();
        // The result goes back through the main queue because showFirstPage changes views and the
        // row lists.
        platform::dispatch::mainQueue().async(deliver);
      },
      true);
}

// Starts the chosen kind with an empty list. The table is reloaded right after the lists are
// cleared, so it does not ask for rows that are gone.
void JXChatSearchViewController::search() {
  recordsList_.clear();
  bubbleArray_.clear();
  tableView_->reloadData();
  auto chosen = selectedBtn();
  const int tag = chosen ? chosen->tag() : kTagPictures;
  describeLabel_->setText("");
  searchLabel_->setText("");
  subDescribeLabel_->setText("");
  // A text search has nothing to look for yet, so the table takes the whole content area and
  // textFieldShouldReturn runs the query later.
  if (tag == kTagSearch) {
    tableView_->setFrame(contentView_->bounds());
    return;
  }
  // The list begins under the title line, which sits at 0 and is 24 high, so the table starts at
  // 24 and is 24 shorter than the content.
  const double top = describeLabel_->frame().origin.y + describeLabel_->frame().size.height;
  tableView_->setFrame({0, top, contentView_->frame().size.width, contentView_->frame().size.height - top});
  runFirstQuery(tag, std::string());
}

void JXChatSearchViewController::showFirstPage(int tag, Records records, bool atEnd) {
  isAtEnd_ = atEnd;
  // Null records are skipped, and each kept one gets an empty bubble slot. Its layout is computed
  // when the table first asks for it, which spares work for rows not yet needed.
  for (auto& r : records) {
    if (!r) continue;
    recordsList_.push_back(std::move(r));
    bubbleArray_.push_back(nullptr);
  }
  // With no older records left, the loading header at the top has no further use.
  if (isAtEnd_) tableView_->setTableHeaderView(nullptr);
  auto g = group();
  const std::string name = g ? g->groupName() : std::string();
  if (tag == kTagSearch) {
    searchLabel_->setText("");
    dismissKeyboard();
    // The view jumps to the last row, since older pages are added in front and the newest hits are
    // at the bottom.
    if (!recordsList_.empty()) {
      tableView_->reloadData();
      tableView_->scrollToRowAtIndexPathAtScrollPositionAnimated(
          IndexPath::indexPathForRowInSection(static_cast<int>(bubbleArray_.size()) - 1, 0),
          platform::ui::TableViewScrollPosition::Bottom, false);
    } else {
      // Both outcomes share one label, so its height is set each time: 50 for a text search
      // without hits, 21 for a conversation without pictures or documents.
      auto f = subDescribeLabel_->frame();
      f.size.height = 50;
      subDescribeLabel_->setFrame(f);
      subDescribeLabel_->setText(kNothingFound);
    }
    return;
  }
  if (!recordsList_.empty()) {
    describeLabel_->setText(platform::format(tag == kTagPictures ? kPicturesTitle : kDocumentsTitle, {name}));
    tableView_->reloadData();
    tableView_->scrollToRowAtIndexPathAtScrollPositionAnimated(
        IndexPath::indexPathForRowInSection(static_cast<int>(bubbleArray_.size()) - 1, 0),
        platform::ui::TableViewScrollPosition::Bottom, false);
  } else {
    auto f = subDescribeLabel_->frame();
    f.size.height = 21;
    subDescribeLabel_->setFrame(f);
    subDescribeLabel_->setText(tag == kTagPictures ? kNoPictures : kNoDocuments);
    describeLabel_->setText("");
  }
}

void JXChatSearchViewController::textChanged(platform::ui::Control&) {
  // The hits belong to the previous text, so they go at the first edit. No query runs while
  // typing; the typed text is only echoed in searchLabel_ until return is pressed.
  recordsList_.clear();
  bubbleArray_.clear();
  tableView_->reloadData();
  subDescribeLabel_->setText("");
  const std::string text = searchTextField_->text();
  if (!text.empty()) {
    // The background animates just on the first character; further ones find list mode already
    // set. Emptying the field returns to the dimmed typing state.
    if (mode_ != kModeList) {
      contentView_->setHidden(false);
      setModeAnimated(kModeList);
    }
  } else {
    contentView_->setHidden(true);
    setModeAnimated(kModeTyping);
  }
  searchLabel_->setText(platform::format(kTypedFormat, {text}));
}

bool JXChatSearchViewController::textFieldShouldReturn(platform::ui::TextField& field) {
  const std::string text = field.text();
  // Empty text starts no query and leaves the list as it is.
  if (text.empty()) return true;
  recordsList_.clear();
  bubbleArray_.clear();
  // Must precede runFirstQuery, which reads the page number; otherwise a new text would start at
  // the page reached with the old one.
  pageIndex_ = 0;
  runFirstQuery(kTagSearch, text);
  return true;
}

void JXChatSearchViewController::scrollViewDidEndDecelerating(platform::ui::ScrollView& scrollView) {
  if (&scrollView != tableView_.get()) return;
  // Resting exactly at the top asks for older records. With a top inset of 0 that is offset 0,
  // with an inset of 10 it is -10.
  if (scrollView.contentOffset().y == -scrollView.contentInset().top) startLoading();
}

void JXChatSearchViewController::startLoading() {
  // One older page at a time, and none past the end. Without the loading flag, repeated scrolling
  // to the top could request several pages at once and insert them out of order.
  if (isAtEnd_ || loadingOlder_) return;
  auto chosen = selectedBtn();
  const int tag = chosen ? chosen->tag() : kTagPictures;
  if (lastPageIndicatorView_) lastPageIndicatorView_->startAnimating();
  ++pageIndex_;
  loadingOlder_ = true;
  ++pendingQueries_;
  const std::string text = searchTextField_ ? searchTextField_->text() : std::string();
  const int page = pageIndex_;
  // The current number is taken without raising it: an older page extends the present result,
  // while a first query started in the meantime makes it obsolete.
  const unsigned generation = generation_;
  std::weak_ptr<JXChatSearchViewController> weak = self();
  platform::dispatch::globalQueue().async([weak, tag, text, page, generation] {
    auto screen = weak.lock();
    if (!screen) return;
    bool atEnd = true;
    auto records = screen->queryPage(tag, text, page, atEnd);
    platform::dispatch::mainQueue().async([weak, records = std::move(records), atEnd, generation]() mutable {
      auto screen = weak.lock();
      if (!screen) return;
      --screen->pendingQueries_;
      // The flag and the spinner are reset before the generation check; otherwise a dropped answer
      // would block every later page.
      screen->loadingOlder_ = false;
      if (screen->lastPageIndicatorView_) screen->lastPageIndicatorView_->stopAnimating();
      if (generation != screen->generation_) return;
      std::erase(records, nullptr);
      screen->isAtEnd_ = atEnd;
      screen->recordsList_.insert(screen->recordsList_.begin(), records.begin(), records.end());
      // recordsList_ has already grown, so the difference is the number of new rows: 30 slots and
      // 50 records give 20. The same number of empty slots goes in front to keep the lists
      // aligned.
      const size_t added = screen->recordsList_.size() - screen->bubbleArray_.size();
      screen->bubbleArray_.insert(screen->bubbleArray_.begin(), added, nullptr);
      if (atEnd) screen->tableView_->setTableHeaderView(nullptr);
      screen->tableView_->reloadData();
      // Scrolls down by the height of the inserted rows, so the row that was at the top before
      // loading stays there. This lays out each new row at once through rowAt.
      double offset = 0;
      for (size_t i = 0; i < added; ++i) offset += screen->rowAt(i).cellHeight1;
      screen->tableView_->setContentOffset({0, offset});
    });
  });
}

// ---------------------------------------------------------------------------
// Rows

std::shared_ptr<BubbleDataInternal> JXChatSearchViewController::getDataInternaFromRecordModel(
    const std::shared_ptr<RecordDataModel>& record) const {
  // Computes a record's bubble layout and height. A record that must not show still yields a row,
  // but with height 0, so the row numbers keep matching recordsList_. A missing chat gives the
  // same empty row unless the record is a shared link.
  auto row = BubbleDataInternal::init();
  row->group = group();
  row->record = record;
  if (!record) return row;
  row->personNameLabelHidden = JXChatViewController::personNameLabelHiddenFor(*record, row->group.get(), chatMode_);
  const int type = record->msgType();
  if (type == 7) {
    // A shared link always has the titled bubble here.
    row->bubbleLabelSize = {192, 102};
    row->contentLabelFrame = {72, 42, 114, 55};
    row->cellHeight = 102 + 30;
  } else if (auto chat = controller(); !chat || !chat->layoutRow(*row)) {
    // A time-limited text whose time is over: an empty row, no header.
    row->cellHeight = row->cellHeight1 = 0;
    return row;
  }
  if (type == 6 && JXChatViewController::isTodoNews(*record)) {
    row->cellHeight = row->cellHeight1 = 0;
    return row;
  }
  if (auto header = JXChatViewController::sendTimeHeader(record->sendTime())) {
    row->header = *header;
    row->cellHeight += 35;
  }
  // cellHeight1 is the height the table uses, so it is copied after the header is added: a shared
  // link is 132 high, and 132 + 35 = 167 with a time header.
  row->cellHeight1 = row->cellHeight;
  return row;
}

// The layout is made on first access and kept in the slot. The index must be valid in both lists;
// the callers check this or count within the added rows.
BubbleDataInternal& JXChatSearchViewController::rowAt(size_t index) {
  auto& slot = bubbleArray_[index];
  if (!slot) slot = getDataInternaFromRecordModel(recordsList_[index]);
  return *slot;
}

// Outside list mode the table is empty even while records are held, so closing or typing hides the
// rows without clearing them.
int JXChatSearchViewController::tableViewNumberOfRowsInSection(platform::ui::TableView&, int) {
  return mode_ == kModeList ? static_cast<int>(bubbleArray_.size()) : 0;
}

std::optional<double> JXChatSearchViewController::tableViewHeightForRowAtIndexPath(platform::ui::TableView&,
                                                                                   const IndexPath& path) {
  // A path that no longer fits the lists, or lists of unequal length, gives height 0 instead of
  // reading out of range. The cell method guards the same way with a blank cell.
  if (path.row < 0 || static_cast<size_t>(path.row) >= bubbleArray_.size() || bubbleArray_.size() != recordsList_.size())
    return 0.0;
  return rowAt(static_cast<size_t>(path.row)).cellHeight1;
}

std::shared_ptr<platform::ui::TableViewCell> JXChatSearchViewController::tableViewCellForRowAtIndexPath(
    platform::ui::TableView& table, const IndexPath& path) {
  if (path.row < 0 || static_cast<size_t>(path.row) >= bubbleArray_.size() || bubbleArray_.size() != recordsList_.size())
    return platform::ui::TableViewCell::initWithStyleReuseIdentifier(platform::ui::TableViewCellStyle::Default, "");
  auto data = bubbleArray_[static_cast<size_t>(path.row)];
  if (!data) data = bubbleArray_[static_cast<size_t>(path.row)] = getDataInternaFromRecordModel(recordsList_[static_cast<size_t>(path.row)]);
  // The identifier depends on the record, so a cell is only reused for records that share it.
  const std::string identifier = BubbleTableViewCell::reuseIdentifierForRecord(*data->record);
  auto cell = std::dynamic_pointer_cast<BubbleTableViewCell>(table.dequeueReusableCellWithIdentifier(identifier));
  if (!cell) {
    cell = BubbleTableViewCell::initWithStyleReuseIdentifier(platform::ui::TableViewCellStyle::Default, identifier);
    cell->setBackgroundColor(Color::clearColor());
  }
  // Set for reused cells as well, because the search text to highlight may have changed since the
  // cell was last shown.
  cell->setMsgDeleteDelegate(std::static_pointer_cast<BubbleImageViewDelegate>(self()));
  cell->setChatViewController(controller());
  cell->highlightText = searchTextField_ ? searchTextField_->text() : std::string();
  cell->setDataInternal(data);
  cell->row_index = path.row;
  return cell;
}

void JXChatSearchViewController::bubbleDidDeleteMsgCell(BubbleImageView& bubble, BubbleTableViewCell* cell) {
  if (!cell) return;
  auto path = tableView_->indexPathForCell(cell);
  if (!path || path->row < 0 || static_cast<size_t>(path->row) >= bubbleArray_.size()) return;
  const size_t row = static_cast<size_t>(path->row);
  // The record is fetched before the lists shrink, as it is still needed for the animation, the
  // request and the chat.
  auto record = row < recordsList_.size() ? recordsList_[row] : bubble.record();
  // Both lists lose the row before the table is told to delete it, since the table compares its
  // row count with the data source afterwards.
  bubbleArray_.erase(bubbleArray_.begin() + static_cast<std::ptrdiff_t>(row));
  if (row < recordsList_.size()) recordsList_.erase(recordsList_.begin() + static_cast<std::ptrdiff_t>(row));
  if (!record) return;
  // The row leaves to the left for direction 0 and to the right otherwise.
  tableView_->deleteRowsAtIndexPathsWithRowAnimation(
      {*path}, record->msgDirection() == 0 ? platform::ui::TableViewRowAnimation::Left : platform::ui::TableViewRowAnimation::Right);
  auto g = group();
  const std::string groupId = g ? g->groupId() : std::string();
  // The request is asynchronous; the service keeps its clients on main.
  JXDeleteService::shareService()->deleteMessageWithGroupIdMsgId(groupId, record->msgId());
  // The chat gets the message id and the group id, so it can follow a deletion made in the search
  // results.
  if (auto chat = controller()) chat->chatMessageDeletedGroup(record->msgId(), groupId);
}

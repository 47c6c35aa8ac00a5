// The banner of the newest unseen mention at the top of the conversation,
// and the one-time guide of ordinary conversations.
#include "lorvist/Controller/Chat/JXChatViewController.h"
#include "lorvist/Utils/JXDataBaseDao.h"
#include "module/DIVadovOduZedorida.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/Application.h"
#include "platform/ui/Color.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

namespace {

// Keeps the stored mentions of the open conversation in mArrayNotifyRecords_ and shows the first
// of them on a lazily built banner. updateBannerView refills that array, and both banner buttons
// act on its front entry, so it has to run before they mean anything. Confirm goes to the message,
// loading the part of the history around it when it has no row. Delete marks it seen on a global
// queue, then rebuilds the rows and the banner on main. The guide is a separate overlay that a
// stored flag limits to one showing.
constexpr const char* kChatBannerTag = "JXChatViewController";
constexpr const char* kChatBannerFormat = "%@%@";

}  // namespace

// Built hidden on first use, so asking for the view never makes it appear; updateBannerView alone
// decides in this file whether it shows.
const std::shared_ptr<JXChatBannerView>& JXChatViewController::bannerView() {
  if (!bannerView_) {
    bannerView_ = JXChatBannerView::initWithFrame({0, 0, platform::ui::Screen::mainScreen().bounds().size.width, 45});
    bannerView_->setDelegate(std::static_pointer_cast<JXChatBannerViewDelegate>(self()));
    bannerView_->hide();
  }
  return bannerView_;
}

void JXChatViewController::updateBannerView() {
  if (!group_) return;
  mArrayNotifyRecords_ = JXDataBaseDao::sharedDatabaseDaoInstance()->queryNotifyRecordsWithGroupId(group_->groupId());
  auto& banner = bannerView();
  if (mArrayNotifyRecords_.empty()) {
    banner->hide();
    return;
  }
  const auto& newest = mArrayNotifyRecords_.front();
  const int index = rowOfTableView(newest->msgId());
  if (index >= 0 && bubbleTable_)
    for (const auto& path : bubbleTable_->indexPathsForVisibleRows())
      if (path.row == index - 1) return;
  banner->setText(platform::format(kChatBannerFormat, {newest->strNotifyDesc().value_or(""), newest->content()}));
  banner->show();
}

void JXChatViewController::goUpdateBannerView() {
  // The mentions are read for the banner before the store call below is made on the same group's
  // notices; the other way round, the banner would be filled from what that call leaves.
  updateBannerView();
  if (group_ && !group_->groupId().empty())
    JXDataBaseDao::sharedDatabaseDaoInstance()->updateNotifyToEmptyWithGroupId(group_->groupId());
}

void JXChatViewController::chatBannerViewButtonConfirmPressed() {
  if (mArrayNotifyRecords_.empty() || !bubbleTable_) return;
  // A copy of the shared pointer, not a reference: the record stays alive even if
  // mArrayNotifyRecords_ is refilled meanwhile.
  const auto newest = mArrayNotifyRecords_.front();
  const int row = rowOfTableView(newest->msgId());
  if (row >= 0) {
    bubbleTable_->scrollToRowAtIndexPathAtScrollPositionAnimated(platform::ui::IndexPath::indexPathForRowInSection(row, 0),
                                                                 platform::ui::TableViewScrollPosition::None, true);
    return;
  }
  bubbleTable_->setContentOffsetAnimated(bubbleTable_->contentOffset(), false);
  auto records = JXDataBaseDao::sharedDatabaseDaoInstance()->queryRecordsWithGroupIdToUserIdPublicIdFromMsgId(
      group_->groupId(), firstParticipantId(), std::nullopt, newest->msgId());
  recordsList_.clear();
  // Putting each record in front reverses the answer: r0, r1, r2 from the store becomes r2, r1,
  // r0. The last record given is therefore row 0, the row scrolled to once the list is rebuilt.
  for (const auto& r : records) recordsList_.insert(recordsList_.begin(), r);
  progressHud()->show(true);
  // The rows are measured on main (the measuring caches are main-thread
  // state); the new list replaces the shown one in one step.
  std::weak_ptr<JXChatViewController> weak = self();
  platform::dispatch::mainQueue().async([weak] {
    auto chat = weak.lock();
    if (!chat) return;
    chat->reloadData();
    platform::ui::ProgressHud::hideAllHudsForViewAnimated(chat->view(), false);
    if (!chat->bubbleArray_.empty())
      chat->bubbleTable_->scrollToRowAtIndexPathAtScrollPositionAnimated(
          platform::ui::IndexPath::indexPathForRowInSection(0, 0), platform::ui::TableViewScrollPosition::None, false);
  });
}

void JXChatViewController::chatBannerViewButtonDeletePressed() {
  if (mArrayNotifyRecords_.empty() || !bubbleTable_) return;
  const auto newest = mArrayNotifyRecords_.front();
  bubbleTable_->setContentOffsetAnimated(bubbleTable_->contentOffset(), false);
  progressHud()->show(true);
  std::weak_ptr<JXChatViewController> weak = self();
  // Plain strings are taken along, so the background write needs neither the record nor the chat.
  // A record without a group id of its own is written under the open conversation's.
  const std::string msgId = newest->msgId(), groupId = newest->groupId().empty() && group_ ? group_->groupId() : newest->groupId();
  // Counted up before the hand-off and down in the closing main-queue block, which runs whether or
  // not the write succeeded.
  ++pendingWork_;
  // The store's write runs on a global queue; the list shown is rebuilt and
  // swapped on main, never while the table reads it.
  platform::dispatch::globalQueue(platform::dispatch::Priority::High).async([weak, msgId, groupId] {
    if (!JXDataBaseDao::sharedDatabaseDaoInstance()->updateNotifyRecordStatusWithMsgIdGroupId(msgId, groupId))
      platform::log::warning(kChatBannerTag, "a mention could not be marked seen");
    platform::dispatch::mainQueue().async([weak, msgId] {
      auto chat = weak.lock();
      if (!chat) return;
      --chat->pendingWork_;
      // The loaded copies are brought to the seen state too.
      // tableViewWillDisplayCellForRowAtIndexPath acts on status 0, so these rows do not write the
      // same mention again.
      for (const auto& r : chat->recordsList_)
        if (r && r->msgId() == msgId) r->setStatus(1);
      chat->reloadData();
      platform::ui::ProgressHud::hideAllHudsForViewAnimated(chat->view(), false);
      // Asks the store again, so the next mention moves up into the banner, or the banner hides
      // when none is left.
      chat->updateBannerView();
    });
  });
}

bool JXChatViewController::shouldShowGuideView() const {
  auto defaults = platform::UserDefaults::standardUserDefaults();
  if (ispublic_) {
    const auto& people = group_ ? group_->participant() : std::vector<std::shared_ptr<PersonSimpleDataModel>>{};
    return !defaults->boolForKey(kPublicGuideKey) && !people.empty() && people.front() && people.front()->share();
  }
  return !defaults->boolForKey(kGuideKey);
}

void JXChatViewController::showGuideView() {
  if (ispublic_) return;
  // Written before a window is looked for: from this call on, shouldShowGuideView answers false
  // for ordinary conversations.
  platform::UserDefaults::standardUserDefaults()->setBoolForKey(true, kGuideKey);
  // The chat's own window; while it is not shown yet, the key window (the
  // one it is being pushed in), then the application's.
  std::shared_ptr<platform::ui::Window> window = view() ? view()->window() : nullptr;
  if (!window) window = platform::ui::Application::sharedApplication().keyWindow();
  if (!window) window = DIVadovOduZedorida::getAppDelegate()->window();
  if (!window) return;
  guideView_ = getPrivateGuideView();
  guideView_->setFrame(window->bounds());  // over the bars too
  window->addSubview(guideView_);
}

std::shared_ptr<platform::ui::View> JXChatViewController::getPrivateGuideView() {
  using namespace platform::ui;
  auto guide = View::initWithFrame(view()->bounds());
  guide->setBackgroundColor(Color::colorWithWhiteAlpha(0, 0.7));
  auto tips = ImageView::initWithImage(Image::imageNamed("task_tips_image"));
  Rect f = tips->frame();
  f.origin = {0, 100};
  tips->setFrame(f);
  guide->addSubview(tips);
  auto ok = Button::buttonWithType(ButtonType::Custom);
  ok->setImageForState(Image::imageNamed("tips_btn_ok"), kControlStateNormal);
  ok->setImageForState(Image::imageNamed("tips_btn_ok_press"), kControlStateHighlighted);
  ok->sizeToFit();
  // The button hangs 70 points under the picture. With a picture 300 high, bottom is 400; a button
  // 50 high is centred at 400 + 70 + 25 = 495, which puts its top edge at 470.
  const double bottom = f.origin.y + f.size.height;
  ok->setCenter({view()->bounds().size.width / 2, bottom + 70 + ok->frame().size.height / 2});
  ok->addTargetActionForControlEvents(self(), &JXChatViewController::guideViewButtonTap, kControlEventTouchUpInside,
                                      "guideViewButtonTap:");
  guide->addSubview(ok);
  return guide;
}

void JXChatViewController::guideViewButtonTap(platform::ui::Control& button) {
  // The button sits directly on the guide, so its superview is the whole overlay. Dropping
  // guideView_ as well releases the last reference held here.
  if (auto guide = button.superview()) guide->removeFromSuperview();
  guideView_.reset();
}

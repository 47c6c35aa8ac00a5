#include "feed/screens/QZTipView.h"

#include "dazarur_common/Classes/Model/V2/QZUnread.h"
#include "dazarur_common/Classes/Services/Model/QZManagerContext.h"
#include "dazarur_common/Classes/Services/Model/QZUnreadManager.h"
#include "dazarur_common/Classes/Views/QZRefreshTableView.h"
#include "platform/core/Bundle.h"
#include "platform/core/Format.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Testing.h"
#include "platform/device/Device.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

#include <algorithm>
#include <mutex>

using namespace platform::ui;

namespace {
const Rect kTipViewFrame{0, 44, 320, 42};

struct TipViewSlots {
  std::mutex lock;
  std::shared_ptr<QZTipView> shared, status;
};

TipViewSlots& tipViewSlots() {
  static TipViewSlots slots;
  static const bool registered = [] {
    platform::testing::registerSingletonReset("QZTipView", [] {
      std::lock_guard guard(tipViewSlots().lock);
      tipViewSlots().shared.reset();
      tipViewSlots().status.reset();
    });
    return true;
  }();
  (void)registered;
  return slots;
}

std::shared_ptr<Label> tipViewLabel(int tag) {
  auto label = Label::initWithFrame({});
  label->setBackgroundColor(Color::clearColor());
  label->setTextColor(Color::whiteColor());
  label->setFont(Font::systemFontOfSize(QZTipView::kFontSize));
  label->setTag(tag);
  return label;
}

std::shared_ptr<Image> tipViewStretched(const char* name) {
  auto image = Image::imageNamed(name);
  if (!image) return nullptr;
  Size s = image->size();
  return image->stretchableImageWithLeftCapWidthTopCapHeight(static_cast<int>(s.width / 2),
                                                             static_cast<int>(s.height / 2));
}

Size tipViewTextSize(const std::string& text) {
  return TextMeasurer::sizeWithFont(text, Font::systemFontOfSize(QZTipView::kFontSize));
}
}  // namespace

std::shared_ptr<QZTipView> QZTipView::sharedTipView() {
  auto& slots = tipViewSlots();
  std::lock_guard guard(slots.lock);
  if (!slots.shared) {
    Rect frame = kTipViewFrame;
    if (platform::device::Device::currentDevice().systemVersionFloat() >= 7.0) frame.origin.y += 20;
    slots.shared = initWithFrame(frame);
  }
  return slots.shared;
}

std::shared_ptr<QZTipView> QZTipView::dudizStatusTipView() {
  auto& slots = tipViewSlots();
  std::lock_guard guard(slots.lock);
  if (!slots.status) slots.status = initWithFrame(kTipViewFrame);
  return slots.status;
}

bool QZTipView::isShared() const { return tipViewSlots().shared.get() == this; }
bool QZTipView::isStatusTip() const { return tipViewSlots().status.get() == this; }

std::shared_ptr<QZTipView> QZTipView::initWithFrame(const Rect& frame) {
  auto v = std::make_shared<QZTipView>();
  v->setFrame(frame);
  v->setupView();
  v->observe();
  return v;
}

QZTipView::~QZTipView() { platform::NotificationCenter::defaultCenter().removeObserver(this); }

void QZTipView::observe() {
  auto self = std::static_pointer_cast<QZTipView>(sharedView());
  QZManagerContext::globalManagerContext().unreadManager().addUnreadListener(self);
  std::weak_ptr<QZTipView> weak = self;
  auto& center = platform::NotificationCenter::defaultCenter();
  center.addObserverOnMainQueue(this, kDraftSendNotification, {}, [weak](const platform::Notification& n) {
    if (auto tip = weak.lock()) tip->didPostDudiz(n.userInfo);
  });
  center.addObserverOnMainQueue(this, kQZRefreshTableViewBeginLoadingNotification, {},
                                [weak](const platform::Notification&) {
                                  if (auto tip = weak.lock()) tip->beginLoading();
                                });
  addTargetActionForControlEvents(self, &QZTipView::clickedMe, kControlEventTouchUpInside, "clickedMe:");
}

void QZTipView::setupView() {
  setBackgroundColor(Color(53 / 255.0, 53 / 255.0, 53 / 255.0, 0.95));
  addSubview(tipViewLabel(kNameTag));
  addSubview(tipViewLabel(kContentTag));
  auto badgeImage = ImageView::initWithImage(tipViewStretched("tip_view_badge_bg_v2.png"));
  badgeImage->setTag(kBadgeImageTag);
  addSubview(badgeImage);
  auto badge = tipViewLabel(kBadgeTag);
  badge->setTextAlignment(TextAlignment::Center);
  addSubview(badge);
  auto separator = ImageView::initWithImage(tipViewStretched("seperator_v3.png"));
  separator->setTag(kSeparatorTag);
  addSubview(separator);
  auto close = Button::buttonWithType(ButtonType::Custom);
  close->setImageForState(Image::imageNamed("close_btn_v3.png"), kControlStateNormal);
  close->setTag(kCloseTag);
  close->addTargetActionForControlEvents(std::static_pointer_cast<QZTipView>(sharedView()), &QZTipView::closeAction,
                                         kControlEventTouchUpInside, "closeAction:");
  addSubview(close);
  auto line = ImageView::initWithImage(Image::imageNamed("line.png"));
  line->setFrame({0, kBarHeight - 1, frame().width(), 1});
  line->setAutoresizingMask(kAutoresizingFlexibleWidth | kAutoresizingFlexibleTopMargin);
  addSubview(line);
  setHidden(true);
}

std::string QZTipView::currentContent() const {
  return platform::format("%@%@+%@", {name_, content_, badgeValue_.value_or("")});
}

void QZTipView::setName(const std::string& name) {
  if (name == name_) return;
  name_ = name;
  setNeedsDisplay();
}

void QZTipView::setContent(const std::string& content) {
  if (content == content_) return;
  content_ = content;
  setNeedsLayout();
}

void QZTipView::setBadgeValue(const std::optional<std::string>& badge) {
  if (badge == badgeValue_) return;
  badgeValue_ = badge;
  setNeedsLayout();
}

void QZTipView::setNameContentAndBadgeValue(const std::string& name, const std::string& content,
                                            const std::optional<std::string>& badge) {
  const bool changed = name != name_ || content != content_ || badge != badgeValue_;
  name_ = name;
  content_ = content;
  badgeValue_ = badge;
  if (changed) setNeedsLayout();
}

void QZTipView::clickedMe() {
  platform::NotificationCenter::defaultCenter().postNotification(
      kTapNotification, platform::ObjectRef(std::static_pointer_cast<QZTipView>(sharedView())));
  if (isStatusTip()) closeAction();
}

void QZTipView::closeAction() {
  {
    auto& slots = tipViewSlots();
    std::lock_guard guard(slots.lock);
    for (const auto& tip : {slots.shared, slots.status})
      if (tip) tip->setFrame(kTipViewFrame);
  }
  isVisible_ = false;
  lastContent_ = currentContent();
  removeFromSuperview();
}

void QZTipView::beginLoading() { setHidden(true); }

void QZTipView::updateVisibleForSharedInstance() {
  if (lastContent_ != currentContent()) isVisible_ = true;
}

std::optional<std::string> QZTipView::badgeForCount(int count) {
  if (count < 2) return std::nullopt;
  if (count >= 100) return std::string("99+");
  return platform::format("%d", {count});
}

void QZTipView::unreadManagerUnReadType(QZUnreadManager& manager, unsigned) {
  const auto& unread = manager.unread();
  const bool news = unread && unread->lastVisitType != 0 && unread->lastVisitCount() != 0;
  if (news && isShared()) {
    msgType_ = unread->lastVisitType;
    const std::string check = platform::Bundle::mainBundle()->localizedString(kClickCheckKey);
    const std::string content = platform::format("%@,%@", {unread->lastVisitMessage().value_or(""), check});
    setNameContentAndBadgeValue(unread->lastVisitorName.value_or(""), content, badgeForCount(unread->lastVisitCount()));
    setHidden(false);
    updateVisibleForSharedInstance();
    if (auto status = tipViewSlots().status) status->setHidden(true);
  } else if (isShared()) {
    setHidden(true);
  }
}

void QZTipView::didPostDudiz(const platform::Value& info) {
  if (!isStatusTip()) return;
  bool posted = false;
  if (info.is_object())
    if (auto it = info.find("isPost"); it != info.end() && it->is_boolean()) posted = it->get<bool>();
  if (posted) {
    isVisible_ = false;
    setHidden(true);
    return;
  }
  isVisible_ = true;
  msgType_ = kFailedPostType;
  setNameContentAndBadgeValue(" ", kFailedText, std::nullopt);
  setHidden(false);
  if (auto shared = tipViewSlots().shared) shared->setHidden(true);
}

void QZTipView::layoutSubviews() {
  Button::layoutSubviews();
  const double W = kTextWidth, H = kBarHeight;
  Size nameSize = tipViewTextSize(name_), contentSize = tipViewTextSize(content_);
  std::optional<Size> badgeSize;
  auto badgeImage = std::static_pointer_cast<ImageView>(viewWithTag(kBadgeImageTag));
  auto badge = std::static_pointer_cast<Label>(viewWithTag(kBadgeTag));
  if (badgeValue_) {
    Size measured = tipViewTextSize(*badgeValue_);
    Size image = badgeImage && badgeImage->image() ? badgeImage->image()->size() : Size{};
    badgeSize = Size{std::max(measured.width + 10, image.width), std::max(measured.height, image.height)};
  }
  const double nameWidth = std::max(0.0, std::min(nameSize.width, W - contentSize.width - 12));
  double x = std::max(12.0, (W - nameWidth - contentSize.width - (badgeSize ? badgeSize->width : 0)) / 2);
  auto name = std::static_pointer_cast<Label>(viewWithTag(kNameTag));
  auto content = std::static_pointer_cast<Label>(viewWithTag(kContentTag));
  name->setText(name_);
  name->setFrame({x, (H - nameSize.height) / 2, nameWidth, nameSize.height});
  x += nameWidth;
  content->setText(content_);
  content->setFrame({x, (H - contentSize.height) / 2, contentSize.width, contentSize.height});
  x += contentSize.width;
  if (badgeSize) {
    Rect r{std::min(x + 6, W - badgeSize->width), (H - badgeSize->height) / 2, badgeSize->width, badgeSize->height};
    badge->setText(*badgeValue_);
    badge->setFrame(r);
    badgeImage->setFrame(r);
  }
  badge->setHidden(!badgeSize);
  badgeImage->setHidden(!badgeSize);
  viewWithTag(kSeparatorTag)->setFrame({262, 0, 2, H});
  viewWithTag(kCloseTag)->setFrame({264, 0, frame().width() - 263, H});
}

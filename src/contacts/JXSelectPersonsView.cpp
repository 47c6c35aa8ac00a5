#include "contacts/JXSelectPersonsView.h"

#include "dazarur_common/Classes/View/JXImageUtil.h"
#include "platform/core/Format.h"

#include <algorithm>

using platform::ui::Color;
using platform::ui::View;

std::shared_ptr<JXSelectPersonsView> JXSelectPersonsView::initWithFrame(const platform::ui::Rect& frame) {
  auto v = std::make_shared<JXSelectPersonsView>();
  v->setFrame(frame);
  v->build();
  return v;
}

void JXSelectPersonsView::build() {
  if (auto pattern = JXImageUtil::tabBarBackgroundImage()) setBackgroundColor(Color::colorWithPatternImage(pattern));
  const auto b = bounds();
  scrollView_ = platform::ui::ScrollView::initWithFrame({2, 3, 211, b.height() - 5});
  scrollView_->setBackgroundColor(Color::clearColor());
  scrollView_->setShowsHorizontalScrollIndicator(false);
  scrollView_->setShowsVerticalScrollIndicator(false);
  addSubview(scrollView_);
  confirmButton_ = platform::ui::Button::buttonWithType(platform::ui::ButtonType::Custom);
  confirmButton_->setFrame({b.width() - 62, 7, 60, 30});
  confirmButton_->titleLabel()->setFont(platform::ui::Font::systemFontOfSize(14));
  if (auto image = JXImageUtil::imageNamed(kStartImage)) {
    const auto s = image->size();
    confirmButton_->setBackgroundImageForState(
        image->stretchableImageWithLeftCapWidthTopCapHeight(static_cast<int>(s.width / 2), static_cast<int>(s.height / 2)),
        platform::ui::kControlStateNormal);
  }
  confirmButton_->layer()->setCornerRadius(5);
  confirmButton_->setClipsToBounds(true);
  std::weak_ptr<JXSelectPersonsView> weak = std::static_pointer_cast<JXSelectPersonsView>(shared_from_this());
  confirmButton_->addActionForControlEvents(
      confirmButton_, [weak](platform::ui::Control&) { if (auto s = weak.lock()) s->confirmButtonPressed(); },
      platform::ui::kControlEventTouchUpInside, "confirmButtonPressed:");
  addSubview(confirmButton_);
  confirmButtonTitle();
}

bool JXSelectPersonsView::containsPerson(const PersonSimpleDataModel& person) const {
  return std::any_of(persons_.begin(), persons_.end(),
                     [&](const auto& p) { return p && p->personId() == person.personId(); });
}

template <class Call>
void JXSelectPersonsView::tellListeners(Call call) {
  if (auto d = dataSource()) call(*d);
  // A copy: a listener may add or remove listeners while it is told.
  const auto listeners = datasources_;
  for (const auto& weak : listeners)
    if (auto d = weak.lock()) call(*d);
}

void JXSelectPersonsView::addDataSource(const std::shared_ptr<JXSelectPersonsViewDataSource>& d) {
  if (!d) return;
  datasources_.erase(std::remove_if(datasources_.begin(), datasources_.end(), [](const auto& w) { return w.expired(); }),
                     datasources_.end());
  for (const auto& w : datasources_)
    if (w.lock() == d) return;
  datasources_.push_back(d);
}

void JXSelectPersonsView::removeDataSource(const std::shared_ptr<JXSelectPersonsViewDataSource>& d) {
  datasources_.erase(std::remove_if(datasources_.begin(), datasources_.end(),
                                    [&](const auto& w) { return w.expired() || w.lock() == d; }),
                     datasources_.end());
}

size_t JXSelectPersonsView::dataSourceCount() const {
  return static_cast<size_t>(std::count_if(datasources_.begin(), datasources_.end(), [](const auto& w) { return !w.expired(); }));
}

std::shared_ptr<JXPersonHeaderImageView> JXSelectPersonsView::avatarOfPerson(const PersonSimpleDataModel& person) const {
  for (const auto& c : avatars_)
    if (c.person && c.person->personId() == person.personId()) return c.avatar;
  return nullptr;
}

void JXSelectPersonsView::addPerson(std::shared_ptr<PersonSimpleDataModel> person) {
  if (!person || containsPerson(*person)) return;
  persons_.push_back(person);
  tellListeners([&](JXSelectPersonsViewDataSource& d) { d.selectPersonViewDidAddPerson(person); });
  auto avatar = JXPersonHeaderImageView::initWithFrameCheckStatus({-kStep, 0, kAvatar, kAvatar}, true);
  avatar->setPerson(person);
  avatar->setUserInteractionEnabled(true);
  avatar->setClipsToBounds(true);
  avatar->layer()->setBorderWidth(1);
  avatar->layer()->setBorderColor(Color::whiteColor());
  auto tap = platform::ui::TapGestureRecognizer::init();
  tap->addTargetAction(std::static_pointer_cast<JXSelectPersonsView>(shared_from_this()), &JXSelectPersonsView::tapHandle,
                       "tapHandle:");
  avatar->addGestureRecognizer(tap);
  scrollView_->addSubview(avatar);
  avatars_.push_back({person, avatar});
  // Every view moves from where it stands, so steps that overlap stay right.
  auto scroll = scrollView_;
  std::weak_ptr<JXSelectPersonsView> weak = std::static_pointer_cast<JXSelectPersonsView>(shared_from_this());
  View::animateWithDurationAnimationsCompletion(
      kAnimationSeconds,
      [scroll] {
        for (const auto& sub : scroll->subviews()) {
          auto f = sub->frame();
          f.origin.x += kStep;
          sub->setFrame(f);
        }
      },
      [weak](bool) { if (auto s = weak.lock()) s->refreshContent(); });
}

void JXSelectPersonsView::deletePerson(const std::shared_ptr<PersonSimpleDataModel>& person) {
  if (!person || !containsPerson(*person)) return;
  auto held = std::find_if(persons_.begin(), persons_.end(), [&](const auto& p) { return p && p->personId() == person->personId(); });
  auto removed = *held;
  persons_.erase(held);
  tellListeners([&](JXSelectPersonsViewDataSource& d) { d.selectPersonsViewDidDeletePerson(removed); });
  // The person's own avatar goes, whatever else the scroll view holds.
  auto chosen = std::find_if(avatars_.begin(), avatars_.end(),
                             [&](const Chosen& c) { return c.person && c.person->personId() == person->personId(); });
  std::vector<std::shared_ptr<JXPersonHeaderImageView>> older;
  if (chosen != avatars_.end()) {
    for (auto it = avatars_.begin(); it != chosen; ++it) older.push_back(it->avatar);
    chosen->avatar->removeFromSuperview();
    avatars_.erase(chosen);
  }
  const size_t count = persons_.size();
  auto placeholder = defaultImageView_;
  std::weak_ptr<JXSelectPersonsView> weak = std::static_pointer_cast<JXSelectPersonsView>(shared_from_this());
  View::animateWithDurationAnimationsCompletion(
      kAnimationSeconds,
      [older, placeholder, count] {
        for (const auto& a : older) {
          auto f = a->frame();
          f.origin.x -= kStep;
          a->setFrame(f);
        }
        if (placeholder) {
          auto f = placeholder->frame();
          f.origin.x = count >= 6 ? 217 : count * kStep + 2;
          placeholder->setFrame(f);
        }
      },
      [weak](bool) { if (auto s = weak.lock()) s->refreshContent(); });
}

void JXSelectPersonsView::removeAllPersons() {
  const auto all = persons_;
  for (const auto& p : all) deletePerson(p);
}

void JXSelectPersonsView::refreshContent() {
  const double count = static_cast<double>(persons_.size());
  scrollView_->setContentSize({std::max(0.0, count * kStep - 4), scrollView_->contentSize().height});
  confirmButtonTitle();
}

void JXSelectPersonsView::tapHandle(platform::ui::GestureRecognizer& recognizer) {
  if (recognizer.state() != platform::ui::GestureRecognizerState::Ended) return;
  auto avatar = recognizer.view();
  for (const auto& c : avatars_)
    if (c.avatar == avatar) {
      deletePerson(c.person);
      return;
    }
}

void JXSelectPersonsView::confirmButtonPressed() {
  if (auto d = delegate()) d->selectPersonViewDidConfirm(persons_);
}

void JXSelectPersonsView::confirmButtonTitle() {
  if (!confirmButton_) return;
  const int count = static_cast<int>(persons_.size());
  confirmButton_->setEnabled(count >= minCount_);
  confirmButton_->setTitleForState(count < minCount_ ? std::string(kStart)
                                                     : std::string(kStart) + platform::format(" (%d)", {count}),
                                   platform::ui::kControlStateNormal);
}

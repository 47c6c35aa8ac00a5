/*
 * Builds a wrapping grid of participant tiles for a group and, for the creator of a multi-person
 * group, a button that switches the tiles in and out of delete mode. The layout pass rebuilds the
 * subviews from the group and then sets the view's own height. Taps on a tile come back here as
 * delegate calls: deletions are forwarded to the weakly held delegate, while a plain tap pushes a
 * detail screen through the weakly held controller.
 */
#include "lorvist/Controller/Chat/JXGroupParticipantsView.h"

#include "dazarur_common/Classes/View/JXImageUtil.h"
#include "contacts/JXPersonDetailViewController.h"
#include "lorvist/Controller/Chat/JXChatDetailView.h"
#include "lorvist_common/net/PersonSimpleDataModel.h"
#include "lorvist_common/net/UserDataModel.h"
#include "lorvist_common/tool/PUXConfig.h"
#include "platform/ui/Color.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

// The frame and group must be set before the layout call, which reads both. The zero height is a
// placeholder that layout replaces.
std::shared_ptr<JXGroupParticipantsView> JXGroupParticipantsView::initWithGroup(std::shared_ptr<GroupDataModel> group) {
  auto v = std::make_shared<JXGroupParticipantsView>();
  const double width = platform::ui::Screen::mainScreen().bounds().size.width - 14;
  v->setFrame({7, 10, width, 0});
  v->setBackgroundColor(platform::ui::Color::colorWithRedGreenBlueAlpha(250.0 / 255, 250.0 / 255, 250.0 / 255, 1));
  v->group_ = std::move(group);
  v->layoutParticipantsView();
  return v;
}

void JXGroupParticipantsView::layoutParticipantsView() {
  // Iterates over a copy, because removing a subview changes the list being walked.
  for (const auto& sub : std::vector<std::shared_ptr<platform::ui::View>>(subviews())) sub->removeFromSuperview();
  deleteButton_.reset();
  const double width = bounds().size.width;
  double x = 11, y = 11;
  auto self = selfAs<JXGroupParticipantsView>();
  if (group_) {
    for (const auto& person : group_->participant()) {
      // Wraps on the tile's left edge. On a 320-point screen the width is 306 and the limit 299,
      // so tiles start at 11, 70, 129, 188 and 247; the next x, 306, opens a new row.
      if (x > width - 7) {
        x = 11;
        y += 77;
      }
      auto tile = JXPersonHeaderCanDeleteView::initWithFrame({x, y, 48, 64});
      tile->setTag(1);
      tile->setPerson(person);
      // Taking the type from the stored flag keeps delete mode on or off across a rebuild.
      tile->setType(deleteButtonHidden_ ? 0 : 1);
      tile->setDeleteDelegate(std::static_pointer_cast<JXPersonHeaderCanDeleteViewDelegate>(self));
      tile->setTapDelegate(std::static_pointer_cast<JXPersonHeaderViewDelegate>(self));
      addSubview(tile);
      x += 59;
    }
    auto user = PUXConfig::sharedConfig()->user();
    const std::string me = user ? user->userId().value_or("") : std::string();
    // A missing user or id leaves the string empty, and the empty check stops it from matching an
    // empty creator id.
    if (group_->groupType() == GroupDataModel::kMultiPerson && !me.empty() && me == group_->creator()) {
      if (x > width - 7) {
        x = 11;
        y += 75;
      }
      deleteButton_ = platform::ui::Button::buttonWithType(platform::ui::ButtonType::Custom);
      deleteButton_->setFrame({x, y, 48, 48});
      deleteButton_->setBackgroundImageForState(JXImageUtil::chatDetailDeleteImageWithState(0),
                                                platform::ui::kControlStateNormal);
      deleteButton_->setBackgroundImageForState(JXImageUtil::chatDetailDeleteImageWithState(1),
                                                platform::ui::kControlStateHighlighted);
      deleteButton_->addTargetActionForControlEvents(self, &JXGroupParticipantsView::deletePerson,
                                                     platform::ui::kControlEventTouchUpInside, "deletePerson:");
      addSubview(deleteButton_);
    }
  }
  platform::ui::Rect f = frame();
  // y is the top of the last row, so a single row gives 11 + 75 = 86, as does a null or empty
  // group.
  f.size.height = y + 75;
  setFrame(f);
  JXChatDetailView::addHairlines(*this);
  setNeedsLayout();
}

void JXGroupParticipantsView::layoutSubviews() { JXChatDetailView::placeHairlines(*this, false, false); }

void JXGroupParticipantsView::deletePerson() {
  for (const auto& sub : subviews()) {
    auto tile = std::dynamic_pointer_cast<JXPersonHeaderCanDeleteView>(sub);
    if (!tile) continue;
    const int old = tile->type();
    tile->setType(old == 0 ? 1 : 0);
    // Mirrors the type just set: old type 0 becomes 1 and the flag turns false. Without tiles the
    // flag stays unchanged.
    deleteButtonHidden_ = old != 0;
  }
}

void JXGroupParticipantsView::addPerson() {
  if (auto d = delegate_.lock()) d->groupParticipantsViewAddPerson();
}

void JXGroupParticipantsView::personHeaderDeleteButtonClickedPerson(JXPersonHeaderCanDeleteView&,
                                                                    const std::shared_ptr<PersonSimpleDataModel>& person) {
  // The tile stays on screen until layoutParticipantsView runs again, since nothing is removed
  // here.
  if (auto d = delegate_.lock()) d->groupParticipantsViewDeletePerson(person);
}

void JXGroupParticipantsView::personHeaderClickedPerson(JXPersonHeaderView&,
                                                        const std::shared_ptr<PersonSimpleDataModel>& person) {
  auto controller = controller_.lock();
  if (!controller || !person || !controller->navigationController()) return;
  auto detail = JXPersonDetailViewController::initWithSimplePersonWith(person, person->isPublicAccount());
  detail->setHidesBottomBarWhenPushed(true);
  controller->navigationController()->pushViewControllerAnimated(detail, true);
}

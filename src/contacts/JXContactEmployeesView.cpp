/*
 * Lays out one avatar per person id from left to right in a scroll view and pushes a detail screen
 * when one is tapped. A change of ids discards the avatars and builds them again from the
 * database, so no avatar outlives its list. The view is the delegate of its avatars, and it
 * reaches the navigation through a weakly held controller.
 */
#include "contacts/JXContactEmployeesView.h"

#include "contacts/JXPersonDetailViewController.h"
#include "dazarur_common/Classes/View/JXImageUtil.h"
#include "dazarur_common/Classes/View/UIColor+QZAddition.h"
#include "lorvist/Utils/JXDataBaseDao.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

std::shared_ptr<JXContactEmployeesView> JXContactEmployeesView::initWithPersonIds(const std::vector<std::string>& personIds) {
  auto v = std::make_shared<JXContactEmployeesView>();
  const double w = platform::ui::Screen::mainScreen().bounds().width();
  v->setFrame({0, 0, w, kHeight});
  v->setBackgroundColor(UIColor_QZAddition::colorWithRGB(0xF0F0F0));
  v->scrollView_ = platform::ui::ScrollView::initWithFrame({0, 0, w, kHeight});
  v->scrollView_->setShowsHorizontalScrollIndicator(false);
  v->scrollView_->setShowsVerticalScrollIndicator(false);
  v->addSubview(v->scrollView_);
  // Comes last because the rebuild it starts uses the scroll view and reads the bounds set above.
  v->setPersonIds(personIds);
  return v;
}

void JXContactEmployeesView::setPersonIds(const std::vector<std::string>& personIds) {
  personIds_ = personIds;
  rebuild();
}

// Five or fewer avatars stand 9 apart, more stand 5 apart. Three ids end at 15 + 3 * 60 = 195, six
// at 15 + 6 * 56 = 351; that end, trailing gap included, becomes the content width.
void JXContactEmployeesView::rebuild() {
  for (const auto& sub : scrollView_->subviews()) sub->removeFromSuperview();
  const double gap = personIds_.size() <= 5 ? 9 : 5;
  auto dao = JXDataBaseDao::sharedDatabaseDaoInstance();
  auto me = std::static_pointer_cast<JXContactEmployeesView>(shared_from_this());
  double x = kStartX;
  for (const auto& id : personIds_) {
    auto avatar = JXPersonHeaderView::initWithFrame({x, 6, kAvatarWidth, kAvatarHeight});
    avatar->setDelegate(std::static_pointer_cast<JXPersonHeaderViewDelegate>(me));
    // Without a database the avatar gets a null person but still takes its slot, so positions
    // follow the id list.
    avatar->setPerson(dao ? dao->queryPersonWithPersonId(id) : nullptr);
    scrollView_->addSubview(avatar);
    x += kAvatarWidth + gap;
  }
  scrollView_->setContentSize({x, bounds().height()});
  // The line belongs to the strip, not to the scroll view, so it stays put while the avatars
  // scroll; the old one is removed or they would pile up.
  if (line_) line_->removeFromSuperview();
  auto line = platform::ui::ImageView::initWithImage(JXImageUtil::cellSeparateLineImage());
  line->setFrame({15, bounds().height() - 1, bounds().width() - 30, 1});
  line_ = line;
  addSubview(line_);
}

void JXContactEmployeesView::personHeaderClickedPerson(JXPersonHeaderView&,
                                                       const std::shared_ptr<PersonSimpleDataModel>& person) {
  // An avatar without a person and a public account do not respond to the tap.
  if (!person || person->isPublicAccount()) return;
  auto c = controller();
  auto nav = c ? c->navigationController() : nullptr;
  if (!nav) return;
  auto detail = JXPersonDetailViewController::initWithSimplePersonWith(person, false);
  detail->setHidesBottomBarWhenPushed(true);
  nav->pushViewControllerAnimated(detail, true);
}

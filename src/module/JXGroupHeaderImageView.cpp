/*
 * Turns a conversation record into subviews of one image view. setGroup reduces the record to a
 * text key, keeps the present views when the key matches and their pictures have arrived, and
 * otherwise removes the tagged views and builds new ones. The key stands for the views, so
 * groupHeaderAvatarKey and layoutPersonHeaderImageViews have to take the same decisions in the
 * same order: a rule changed in one must change in the other. Both get their participants from
 * groupHeaderShownPersons, which keeps the choice and order of persons in step.
 */
#include "module/JXGroupHeaderImageView.h"

#include "contacts/JXPersonHeaderImageView.h"
#include "dazarur_common/Classes/View/JXImageUtil.h"
#include "media/UIImageView+PixvaneScale.h"

#include <algorithm>
#include <string>
#include <vector>

using namespace platform::ui;

namespace {
constexpr size_t kMosaicTiles = 4;
constexpr double kMosaicGap = 2;

// The participants the avatar shows, in the order it shows them.
std::vector<std::shared_ptr<PersonSimpleDataModel>> groupHeaderShownPersons(const GroupDataModel& group) {
  // A copy is taken, so dropping null entries and sorting leave the record's own list untouched.
  // The result may hold more than four persons; both callers stop at kMosaicTiles.
  auto persons = group.participant();
  std::erase(persons, nullptr);
  if (persons.size() > kMosaicTiles) {
    // Persons with a photo first; among equals the list's own order.
    std::stable_sort(persons.begin(), persons.end(), [](const auto& a, const auto& b) {
      return a->photoUrl().size() > b->photoUrl().size();
    });
  }
  return persons;
}

// The control characters keep the fields apart: id "1" with URL "23" and id "12" with URL "3"
// would otherwise give the same text. Status is part of the key, so a changed status rebuilds the
// avatar.
void groupHeaderAppendPerson(std::string& key, const PersonSimpleDataModel& p) {
  key += '\x1e' + p.personId() + '\x1f' + p.photoUrl() + '\x1f' + std::to_string(p.status());
}

// Everything the avatar's views are made from: two records of one key show
// the same views. 's' a server picture, 'd' the default one, 'p' one
// person's avatar, 'm' a mosaic.
std::string groupHeaderAvatarKey(const GroupDataModel& group) {
  // Without a URL the key is the bare "s", which avatarPicturesShown takes as no picture to wait
  // for.
  if (group.groupType() == JXGroupHeaderImageView::kServerAvatarGroupType) return "s" + group.headerUrl().value_or("");
  auto persons = groupHeaderShownPersons(group);
  if (persons.empty()) return "d";
  std::string key;
  if (persons.size() == 1) {
    key = "p";
    groupHeaderAppendPerson(key, *persons.front());
    return key;
  }
  if (group.headerUrl() && !group.headerUrl()->empty()) return "s" + *group.headerUrl();
  key = "m";
  for (size_t i = 0; i < persons.size() && i < kMosaicTiles; ++i) groupHeaderAppendPerson(key, *persons[i]);
  return key;
}
}  // namespace

std::shared_ptr<JXGroupHeaderImageView> JXGroupHeaderImageView::initWithFrame(const Rect& frame) {
  auto v = std::make_shared<JXGroupHeaderImageView>();
  v->setFrame(frame);
  v->setUp();
  return v;
}

void JXGroupHeaderImageView::setUp() {
  setBackgroundColor(Color(217 / 255.0, 215 / 255.0, 215 / 255.0, 1));
}

void JXGroupHeaderImageView::setGroup(const std::shared_ptr<GroupDataModel>& group) {
  // The same record again keeps the views (and their loads) as they are.
  if (group_ == group) return;
  // A new record of the same avatar (a reloaded list) keeps the views too,
  // unless a picture they wait for is not shown: then it is asked again.
  std::string key = group ? groupHeaderAvatarKey(*group) : std::string();
  // avatarPicturesShown reads the present avatarKey_ and subviews, so it has to run before either
  // is replaced.
  if (group && group_ && key == avatarKey_ && avatarPicturesShown()) {
    group_ = group;
    return;
  }
  group_ = group;
  avatarKey_ = std::move(key);
  removeAvatarViews();
  if (!group) return;
  if (group->groupType() == kServerAvatarGroupType)
    addServerAvatar(group->headerUrl());
  else
    layoutPersonHeaderImageViews();
}

bool JXGroupHeaderImageView::avatarPicturesShown() const {
  for (auto& v : subviews()) {
    if (v->tag() != kAvatarTag) continue;
    std::optional<std::string> url;
    if (auto person = std::dynamic_pointer_cast<JXPersonHeaderImageView>(v)) {
      if (person->person()) url = JXPersonHeaderImageView::avatarURLForPerson(*person->person());
    } else if (avatarKey_.size() > 1 && avatarKey_[0] == 's') {
      url = avatarKey_.substr(1);
    }
    // A view with no URL, such as the default picture, has nothing to load and does not force a
    // rebuild.
    if (!url) continue;
    // The cast is unchecked, so whatever addAvatarView tags must be an ImageView.
    auto image = std::static_pointer_cast<ImageView>(v)->image();
    if (!image || image == JXImageUtil::headerDefaultImage()) return false;
  }
  return true;
}

void JXGroupHeaderImageView::removeAvatarViews() {
  for (auto& v : subviews())
    if (v->tag() == kAvatarTag) v->removeFromSuperview();
}

void JXGroupHeaderImageView::addAvatarView(const std::shared_ptr<View>& view) {
  view->setTag(kAvatarTag);
  // Index 0 puts the avatar behind any other subview, so something laid over it stays visible
  // after a rebuild.
  insertSubviewAtIndex(view, 0);
}

void JXGroupHeaderImageView::addServerAvatar(const std::optional<std::string>& url) {
  auto image = ImageView::initWithFrame(bounds());
  image->setBackgroundColor(Color::clearColor());
  image->layer()->setCornerRadius(2);
  image->setClipsToBounds(true);
  std::optional<platform::URL> address;
  if (url && !url->empty()) address = platform::URL::URLWithString(*url);
  UIImageView_PixvaneScale::setImageWithURLPlaceholderImageScale(image, address, JXImageUtil::headerDefaultImage(),
                                                                 ImageScaleOptionAvatar);
  addAvatarView(image);
}

// Adds views without removing earlier ones; setGroup calls removeAvatarViews first.
void JXGroupHeaderImageView::layoutPersonHeaderImageViews() {
  auto group = this->group();
  if (!group) return;
  auto persons = groupHeaderShownPersons(*group);
  if (persons.empty()) {
    auto image = ImageView::initWithFrame(bounds());
    image->setImage(JXImageUtil::headerDefaultImage());
    addAvatarView(image);
    return;
  }
  if (persons.size() == 1) {
    auto avatar = JXPersonHeaderImageView::initWithFrame(bounds());
    avatar->setPerson(persons.front());
    addAvatarView(avatar);
    return;
  }
  if (group->headerUrl() && !group->headerUrl()->empty()) {
    addServerAvatar(group->headerUrl());
    return;
  }
  const double side = bounds().width();
  // Three gaps (left, middle, right) and two tiles fill the width: a side of 50 gives tiles of 22,
  // and index 3 (column 1, row 1) starts at 2 + 24 = 26 and ends at 48, one gap before the edge.
  const double tile = (side - 3 * kMosaicGap) / 2;
  for (size_t i = 0; i < persons.size() && i < kMosaicTiles; ++i) {
    double column = static_cast<double>(i % 2), row = static_cast<double>(i / 2);
    auto avatar = JXPersonHeaderImageView::initWithFrameCheckStatus(
        {kMosaicGap + column * (tile + kMosaicGap), kMosaicGap + row * (tile + kMosaicGap), tile, tile}, false);
    avatar->setBSouldCompress(true);
    avatar->setPerson(persons[i]);
    addAvatarView(avatar);
  }
}

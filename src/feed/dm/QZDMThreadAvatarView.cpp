/*
 * Draws the avatar of a thread or an inbox as one full picture or as a grid of two by two tiles.
 * Both setters reduce their record to URLs, a user count and a multi flag, and takeRecord passes
 * these on to reload, which decides how many tiles show and fills them with what the adapter
 * returns or with the default picture. Pictures that arrive later come in through
 * avatarDidFinishLoadForURLSucceed and are matched to a tile by URL. The tiles are made once and
 * reused for each record.
 */
#include "feed/dm/QZDMThreadAvatarView.h"

#include "dazarur_common/Classes/Services/Model/QZDudizServicesContext.h"
#include "dazarur_common/Classes/Services/Model/QZImageLoaderAdapter.h"
#include "platform/ui/Image.h"

#include <algorithm>

using namespace platform::ui;

namespace {
std::shared_ptr<QZImageLoaderAdapter> avatarAdapter() {
  auto context = QZDudizServicesContext::defaultContext();
  return context ? context->getImageLoaderAdapter() : nullptr;
}
}  // namespace

std::shared_ptr<QZDMThreadAvatarView> QZDMThreadAvatarView::dmThreadAvatarView() {
  auto v = std::make_shared<QZDMThreadAvatarView>();
  v->layoutOnce_ = false;
  v->reset();
  v->type_ = kTypeNone;
  v->stageView_ = View::initWithFrame({});
  // The stage covers the whole button, so it must not take touches itself.
  v->stageView_->setUserInteractionEnabled(false);
  v->stageView_->setClipsToBounds(false);
  v->addSubview(v->stageView_);
  for (unsigned i = 0; i < kTileCount; ++i) {
    auto tile = QZDMThreadAvatarRenderView::initWithFrame({});
    tile->setUserInteractionEnabled(false);
    v->stageView_->addSubview(tile);
    v->tiles_.push_back(tile);
  }
  return v;
}

QZDMThreadAvatarView::~QZDMThreadAvatarView() {
  // The adapter holds its loaders weakly and skips one that is gone, so no
  // late avatar reaches a freed view.
}

// The URL list is cut to the number of tiles, but the user count is kept in full. The tiles must
// exist by now, since reload indexes them.
void QZDMThreadAvatarView::takeRecord(std::vector<std::string> urls, unsigned users, bool multi) {
  if (urls.size() > kTileCount) urls.resize(kTileCount);
  urls_ = std::move(urls);
  userCount_ = users;
  multi_ = multi;
  reload();
}

// A null thread gives no URLs and no users, which hides every tile.
void QZDMThreadAvatarView::setDmThread(const std::shared_ptr<QZDMThread>& thread) {
  type_ = kTypeThread;
  if (thread == dmThread_) return;
  dmThread_ = thread;
  takeRecord(thread && thread->participantAvatarURLs ? *thread->participantAvatarURLs : std::vector<std::string>{},
             thread ? thread->participantsCount : 0, thread && thread->isPublic);
}

void QZDMThreadAvatarView::setDmInbox(const std::shared_ptr<QZInbox>& inbox) {
  type_ = kTypeInbox;
  if (inbox == dmInbox_) return;
  dmInbox_ = inbox;
  std::vector<std::string> photos;
  if (inbox && inbox->participantsPhoto.is_array())
    for (const auto& p : inbox->participantsPhoto)
      if (p.is_string()) photos.push_back(p.get<std::string>());
  // Read before the list is moved into takeRecord, which leaves it unspecified.
  const unsigned count = static_cast<unsigned>(photos.size());
  takeRecord(std::move(photos), count, count > 1);
}

void QZDMThreadAvatarView::setLoadingAvatars(bool loading) {
  if (loading == loadingAvatars_) return;
  loadingAvatars_ = loading;
  loadAvatarsFromNetwork(true);
}

bool QZDMThreadAvatarView::hasUnloadAvatars() const {
  return std::any_of(loadedMasks_.begin(), loadedMasks_.end(), [](unsigned m) { return m == 0; });
}

void QZDMThreadAvatarView::reset() {
  compositeMode_ = true;
  // Cleared so that setLoadingAvatars(true) counts as a change again and starts loading for the
  // new record.
  loadingAvatars_ = false;
  loadedMasks_.fill(0);
}

void QZDMThreadAvatarView::reload() {
  reset();
  avatarCount_ = static_cast<unsigned>(urls_.size());
  // Makes room for users without a URL: 2 URLs and 3 users give 3 tiles when multi is set, the
  // third with the default picture, and a single tile otherwise.
  if (avatarCount_ <= 3 && userCount_ > avatarCount_) avatarCount_ = multi_ ? std::min(userCount_, kTileCount) : 1;
  for (unsigned i = 0; i < kTileCount; ++i) tiles_[i]->setHidden(i >= avatarCount_);
  // Set before loading, as updateAvatarAtIndex hands the mode to each tile it fills.
  compositeMode_ = multi_;
  changeFirstAvatarViewAppearance();
  loadAvatarsFromNetwork(false);
  if (!(layoutOnce_ && compositeMode_)) setNeedsLayout();
  layoutOnce_ = true;
}

void QZDMThreadAvatarView::changeFirstAvatarViewAppearance() { tiles_[0]->layer()->setCornerRadius(0); }

// Passes this view as the loader, so it must be under a shared owner. A missing adapter counts as
// a null image and yields the default picture.
void QZDMThreadAvatarView::loadAvatarsFromNetwork(bool fromNetwork) {
  if (urls_.empty()) return;
  auto adapter = avatarAdapter();
  auto self = std::static_pointer_cast<QZDMThreadAvatarView>(sharedView());
  const unsigned n = std::min<unsigned>(static_cast<unsigned>(urls_.size()), kTileCount);
  for (unsigned i = 0; i < n; ++i)
    updateAvatarAtIndex(adapter ? adapter->avatarWithCompositeLoaderAtIndexFromNetwork(self, i, fromNetwork) : nullptr,
                        i);
  // Visible tiles beyond the URLs get the default picture in the first pass; the network pass
  // leaves them alone.
  if (!fromNetwork)
    for (unsigned i = n; i < avatarCount_ && i < kTileCount; ++i) updateAvatarAtIndex(nullptr, i);
}

void QZDMThreadAvatarView::updateAvatarAtIndex(const std::shared_ptr<Image>& image, unsigned index) {
  if (!isValidAvatarViewIndex(index)) return;
  // The default picture leaves the mask at 0, so the slot still counts as not loaded in
  // hasUnloadAvatars.
  loadedMasks_[index] = image ? 1 : 0;
  tiles_[index]->changeAvatarIsDefaultIsCompositeMode(image ? image : defaultAvatar(), !image, compositeMode_);
  setNeedsLayout();
}

// Finds the first match, so a repeated URL gives its lowest index. The index is written just on
// success and may be null.
bool QZDMThreadAvatarView::containsURLAtIndex(const std::string& url, unsigned* index) const {
  if (urls_.empty() || url.empty()) return false;
  auto it = std::find(urls_.begin(), urls_.end(), url);
  if (it == urls_.end()) return false;
  if (index) *index = static_cast<unsigned>(it - urls_.begin());
  return true;
}

// Both records can be stored at once, so the setter called last decides which one is returned.
std::shared_ptr<QZCompositeAvatarDataSource> QZDMThreadAvatarView::compositeAvatarDataSource() {
  if (type_ == kTypeInbox) return dmInbox_;
  if (type_ == kTypeThread) return dmThread_;
  return nullptr;
}

std::shared_ptr<Image> QZDMThreadAvatarView::defaultAvatar() { return Image::imageNamed(kDefaultAvatar); }

void QZDMThreadAvatarView::avatarDidFinishLoadForURLSucceed(const std::shared_ptr<Image>& image,
                                                            const std::string& url, bool succeed) {
  if (!image || !succeed) return;
  unsigned index = 0;
  // The lookup also drops a late picture whose URL is not part of the current record.
  if (containsURLAtIndex(url, &index)) updateAvatarAtIndex(image, index);
}

void QZDMThreadAvatarView::layoutSubviews() {
  Button::layoutSubviews();
  const Rect b = bounds();
  stageView_->setFrame(b);
  if (!compositeMode_) {
    tiles_[0]->setFrame({0, 0, b.width(), b.height()});
    return;
  }
  // Leaves 1 point at each edge and 2 between tiles: a width of 64 gives tiles of 30, at x = 1 and
  // x = 33.
  const double tw = (b.width() - 4) / 2, th = (b.height() - 4) / 2;
  const Point at[kTileCount] = {{1, 1}, {tw + 3, 1}, {1, th + 3}, {tw + 3, th + 3}};
  for (unsigned i = 0; i < kTileCount; ++i) tiles_[i]->setFrame({at[i].x, at[i].y, tw, th});
}

/*
 * Routes a tap on a member tile to one of two listeners, depending on the tile's mode. The tile
 * registers itself as the avatar's delegate, so an avatar tap returns through
 * personHeaderClickedPerson to tapHeaderView, which reads type_ and forwards it. Both listeners
 * are held weakly and skipped when gone.
 */
#include "lorvist/Controller/Chat/JXPersonHeaderCanDeleteView.h"

#include "contacts/JXPersonHeaderImageView.h"
#include "dazarur_common/Classes/View/JXImageUtil.h"
#include "lorvist_common/net/PersonSimpleDataModel.h"

std::shared_ptr<JXPersonHeaderCanDeleteView> JXPersonHeaderCanDeleteView::initWithFrame(const platform::ui::Rect& frame) {
  auto v = std::make_shared<JXPersonHeaderCanDeleteView>();
  v->setUpWithFrame(frame);
  // Needs an existing shared_ptr to the tile, so this cannot move into the constructor.
  v->JXPersonHeaderView::setDelegate(std::static_pointer_cast<JXPersonHeaderViewDelegate>(v));
  v->deleteView_ = platform::ui::ImageView::initWithImageHighlightedImage(
      JXImageUtil::chatDetailDeletePersonImageWithState(0), JXImageUtil::chatDetailDeletePersonImageWithState(1));
  // The badge overhangs the corner: on a tile 48 wide it spans x 33 to 56, 8 past the right edge,
  // and starts 7 above the top.
  v->deleteView_->setFrame({frame.size.width - 15, -7, 23, 23});
  v->addSubview(v->deleteView_);
  v->setType(0);
  return v;
}

// Requires deleteView_, which initWithFrame creates before its first call here.
void JXPersonHeaderCanDeleteView::setType(int type) {
  type_ = type;
  deleteView_->setHidden(type != 1);
}

// Delete mode skips the account check, so a member whose account is unavailable can still be
// offered for removal.
void JXPersonHeaderCanDeleteView::tapHeaderView() {
  if (type_ == 1) {
    if (auto d = deleteDelegate_.lock()) d->personHeaderDeleteButtonClickedPerson(*this, person());
    return;
  }
  if (!person() || !person()->accountAvailable()) return;
  if (auto d = tapDelegate_.lock()) d->personHeaderClickedPerson(*this, person());
}

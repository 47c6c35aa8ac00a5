/*
 * Keeps a thread or inbox record and a loading flag; a newly assigned record, compared by pointer,
 * asks for a redraw, while the flag changes without one. Setting one record leaves the other in
 * place.
 */
#include "feed/QZDMThreadAvatarView.h"

std::shared_ptr<QZDMThreadAvatarView> QZDMThreadAvatarView::dmThreadAvatarView() {
  return std::make_shared<QZDMThreadAvatarView>();
}

void QZDMThreadAvatarView::setDmThread(const std::shared_ptr<QZDMThread>& thread) {
  if (thread == dmThread_) return;
  dmThread_ = thread;
  setNeedsDisplay();
}

void QZDMThreadAvatarView::setDmInbox(const std::shared_ptr<QZInbox>& inbox) {
  if (inbox == dmInbox_) return;
  dmInbox_ = inbox;
  setNeedsDisplay();
}

void QZDMThreadAvatarView::setLoadingAvatars(bool loading) {
  if (loading == loadingAvatars_) return;
  loadingAvatars_ = loading;
}

bool QZDMThreadAvatarView::hasUnloadAvatars() const { return dmThread_ || dmInbox_; }

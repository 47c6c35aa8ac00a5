#pragma once
// Moving a view within the stacking order of its siblings.
#include "platform/ui/View.h"

#include <memory>

namespace UIView_Hierarchy {

using platform::ui::View;

// Index among the superview's subviews (0 is the back); 0 without a superview.
int getSubviewIndex(const View& v);
void bringToFront(View& v);
void sentToBack(View& v);
// Exchanges with the sibling just in front; nothing for the frontmost view.
void bringOneLevelUp(View& v);
// Exchanges with the sibling just behind; nothing for the backmost view.
void sendOneLevelDown(View& v);
bool isInFront(const View& v);
bool isAtBack(const View& v);
void swapDepthsWithView(View& v, const std::shared_ptr<View>& sibling);

}  // namespace UIView_Hierarchy

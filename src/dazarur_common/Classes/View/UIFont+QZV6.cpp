/*
 * Gives the system font at 19 minus the number in the name, so qzFont4 is 15 points and a higher
 * number means smaller text.
 */
#include "dazarur_common/Classes/View/UIFont+QZV6.h"

namespace UIFont_QZV6 {

Font qzFont1() { return Font::systemFontOfSize(18); }
Font qzFont2() { return Font::systemFontOfSize(17); }
Font qzFont3() { return Font::systemFontOfSize(16); }
Font qzFont4() { return Font::systemFontOfSize(15); }
Font qzFont5() { return Font::systemFontOfSize(14); }
Font qzFont6() { return Font::systemFontOfSize(13); }
Font qzFont7() { return Font::systemFontOfSize(12); }
Font qzFont8() { return Font::systemFontOfSize(11); }
Font qzFont9() { return Font::systemFontOfSize(10); }

}  // namespace UIFont_QZV6

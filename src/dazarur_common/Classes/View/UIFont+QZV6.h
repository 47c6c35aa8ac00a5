#pragma once
// The font scale: qzFont1 (18) down to qzFont9 (10), system font.
#include "platform/ui/Font.h"

namespace UIFont_QZV6 {

using platform::ui::Font;

Font qzFont1();
Font qzFont2();
Font qzFont3();
Font qzFont4();
Font qzFont5();
Font qzFont6();
Font qzFont7();
Font qzFont8();
Font qzFont9();

}  // namespace UIFont_QZV6

// The bar's offset, apart from its code.
#include "text/waku_bar.h"

int32_t g_WakuBarOffsetY = 0;

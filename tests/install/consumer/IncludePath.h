// Only the LayoutBox/ prefix is on the include path: no header of LayoutBox's lies at its top
// under a name of its own.
#pragma once

#if __has_include(<Layout.h>) || __has_include(<Toolkit.h>) || __has_include(<Controls.h>) || \
    __has_include(<Graphics.h>) || __has_include(<Label.h>) || __has_include(<TextUtil.h>) ||  \
    __has_include(<LayoutBoxWidget.h>)
#error "a LayoutBox header is on the include path without its LayoutBox/ prefix"
#endif
#if __has_include(<LayoutBox/QtBridge.h>) || __has_include(<LayoutBox/HostWidgets.h>) || \
    __has_include(<LayoutBox/LayoutPass.h>) || __has_include(<LayoutBox/SyntheticInput.h>) ||  \
    __has_include(<QtBridge.h>) || __has_include(<LayoutPass.h>) || __has_include(<LabelPool.h>)
#error "a private header or a test helper is on the include path"
#endif

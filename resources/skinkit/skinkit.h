#pragma once

// The skin kit's binary interface. The program never links the kit: it
// writes the library file beside itself and looks these two functions up
// by name after loading it (app/skin.cpp).

#define SKINKIT_API __attribute__((visibility("default")))

extern "C" {

// Results of the two functions.
enum SkinkitResult {
    SkinkitOk = 0,
    SkinkitNoSkin = -1,          // no bytes, or more than a skin file can hold
    SkinkitUnreadableSkin = -2,  // not a skin file of ours; nothing was changed
    SkinkitNoWindows = -3,       // the process has no widget application to style
};

// Styles every window of the process, present and future, with the skin
// file in bytes[0..count). text and a, b, c are reserved (the program passes
// "" and 0, 0, 0) and ignored. Returns a SkinkitResult.
SKINKIT_API int skinkitAttachResource(const void* bytes, int count, const char* text, int a, int b, int c);

// Switches the aero effect on (non-zero) or off. It shows while a skin is
// attached; switched on before, it shows from the next attach on.
SKINKIT_API int skinkitSetAero(int on);

using SkinkitAttachResourceFunction = int (*)(const void*, int, const char*, int, int, int);
using SkinkitSetAeroFunction = int (*)(int);

}

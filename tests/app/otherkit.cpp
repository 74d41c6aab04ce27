// Stands in for a "skinkit.dll" that is some other library with the kit's
// functions: loading it runs its constructor, which leaves a mark.
#include <cstdlib>

__attribute__((constructor)) static void markLoaded()
{
    ::setenv("VELMORA_OTHER_KIT_RAN", "loaded", 1);
}

extern "C" __attribute__((visibility("default"))) int skinkitAttachResource(const void*, int, const char*, int, int, int)
{
    ::setenv("VELMORA_OTHER_KIT_RAN", "attached", 1);
    return 0;
}

extern "C" __attribute__((visibility("default"))) int skinkitSetAero(int)
{
    ::setenv("VELMORA_OTHER_KIT_RAN", "aero", 1);
    return 0;
}

// Stands in for a "skinkit.dll" that loads but is some other library.
extern "C" __attribute__((visibility("default"))) int notTheSkinKit()
{
    return 0;
}

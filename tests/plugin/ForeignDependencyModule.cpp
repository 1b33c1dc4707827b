// A module with the plug-in's two entry points that needs a library outside every desktop's
// base set (libsndfile): what the module surface check must refuse.
#include <sndfile.h>

extern "C" __attribute__((visibility("default"))) const char* VSTPluginMain() { return sf_version_string(); }
extern "C" __attribute__((visibility("default"))) const char* main_entry() __asm__("main");
extern "C" const char* main_entry() { return sf_version_string(); }

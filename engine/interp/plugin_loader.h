// engine/interp/plugin_loader.h: the loading layer under the plug-in host. Without one installed
// the host calls the system loader itself; a program installs its own before start-up.
#pragma once

struct plugin_loader {
    void* (*open)(const char* path);             // lazy binding; null on failure
    void* (*sym)(void* lib, const char* name);   // the entry point's address, or null
    int (*close)(void* lib);                     // 0, or -1 on failure
    const char* (*error)();                      // the last failure's text, then none (null)
};

// The layer to use from now on (null: the system loader).
void set_plugin_loader(const plugin_loader* loader);

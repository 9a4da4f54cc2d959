// carbon/app/dl.h: nexum-carbon's dynamic-loading layer under the plug-in host: handles counted
// per file (device and inode), a search list for relative names, the last failure
// kept as text. Built on the system loader; ELF failures map onto the layer's own texts.
#pragma once

// Open flags.
enum : int {
    nxdl_lazy = 1, nxdl_now = 2, nxdl_local = 4, nxdl_global = 8, nxdl_noload = 16,
    nxdl_unshared = 64, nxdl_nodelete = 128, nxdl_nounload_reset = 256,
};

void* nxdlopen(const char* path, int mode);
void* nxdlsym(void* handle, const char* name);
// The last failure's text, then none (null) until the next failure.
const char* nxdlerror();
int nxdlclose(void* handle);

// The engine's file name made a path, then opened.
void* DLOPEN(const char* name, int mode);
// "_" and the name, the form the symbol services know; null when it does not fit the buffer.
const char* GetProcName(const char* name);

// Installs the layer under the engine's plug-in host.
void install_carbon_plugin_loader();

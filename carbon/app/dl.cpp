// carbon/app/dl.cpp: the dynamic-loading layer. The system loader already runs a library's own
// initialiser and finaliser on the first open and the last close, so they are not called again.
#include "carbon/app/dl.h"

#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "engine/base/frontend.h"
#include "engine/interp/plugin_loader.h"

namespace {

struct dl_handle {
    dev_t device = 0;
    ino_t inode = 0;
    int mode = 0;
    int count = 0;
    void* lib = nullptr;
    dl_handle* previous = nullptr;
    dl_handle* next = nullptr;
};

dl_handle* dlopen_handles = nullptr;
std::string error_text;
bool has_error = false;
// Stands for the program itself.
dl_handle main_program;

void set_error(const std::string& text)
{
    error_text = text;
    has_error = true;
}
void clear_error() { has_error = false; }

dl_handle* find_handle(void* h)
{
    for (dl_handle* p = dlopen_handles; p; p = p->next)
        if (p == h) return p;
    return nullptr;
}

// The first readable candidate along DYLD_LIBRARY_PATH, LD_LIBRARY_PATH and /usr/lib:/lib.
bool search_path(const char* name, std::string* found, struct stat* st)
{
    const char* lists[] = {std::getenv("DYLD_LIBRARY_PATH"), std::getenv("LD_LIBRARY_PATH"), "/usr/lib:/lib"};
    for (const char* list : lists) {
        if (!list) continue;
        std::string l = list;
        size_t start = 0;
        while (start <= l.size()) {
            size_t colon = l.find(':', start);
            std::string dir = l.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
            start = colon == std::string::npos ? l.size() + 1 : colon + 1;
            if (dir.empty()) continue;
            std::string cand = dir + (dir.back() == '/' ? "" : "/") + name;
            if (cand.size() > 1016) break;
            if (stat(cand.c_str(), st) == 0) {
                *found = cand;
                return true;
            }
        }
    }
    return false;
}

// What the object file is, in the layer's words; empty when it can be loaded here.
std::string check_object(const std::string& path)
{
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return "can't read object file";
    Elf64_Ehdr h{};
    ssize_t n = read(fd, &h, sizeof h);
    close(fd);
    if (n < EI_NIDENT || std::memcmp(h.e_ident, ELFMAG, SELFMAG) != 0) return "bad object file format";
    if (n < static_cast<ssize_t>(sizeof h)) return "bad object file format";
#if defined(__x86_64__)
    const int machine = EM_X86_64;
#elif defined(__aarch64__)
    const int machine = EM_AARCH64;
#else
    const int machine = h.e_machine;
#endif
    if (h.e_ident[EI_CLASS] != ELFCLASS64 || h.e_machine != machine) return "no object for this architecture";
    if (h.e_type != ET_DYN) return "not a Mach-O MH_BUNDLE file type";
    return "";
}

char procname[80];

}  // namespace

void* nxdlopen(const char* path, int mode)
{
    clear_error();
    if (!path) return &main_program;
    std::string file = path;
    struct stat st {};
    if (stat(path, &st) != 0) {
        set_error(std::strerror(errno));
        if (path[0] == '/' || !search_path(path, &file, &st)) return nullptr;
        clear_error();
    }
    if (!(mode & nxdl_unshared)) {
        for (dl_handle* p = dlopen_handles; p; p = p->next) {
            if ((p->mode & nxdl_unshared) || p->device != st.st_dev || p->inode != st.st_ino) continue;
            if ((p->mode & nxdl_local) && (mode & nxdl_global)) {
                if (!dlopen(file.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_GLOBAL)) {
                    set_error("can't promote handle from RTLD_LOCAL to RTLD_GLOBAL");
                    return nullptr;
                }
                p->mode = (p->mode & ~nxdl_local) | nxdl_global;
            }
            ++p->count;
            return p;
        }
    }
    if (mode & nxdl_noload) {
        set_error("no existing handle for path RTLD_NOLOAD test");
        return nullptr;
    }
    std::string why = check_object(file);
    if (!why.empty()) {
        set_error(why);
        return nullptr;
    }
    int flags = (mode & nxdl_now) ? RTLD_NOW : RTLD_LAZY;
    flags |= (mode & nxdl_global) ? RTLD_GLOBAL : RTLD_LOCAL;
    if (mode & nxdl_nodelete) flags |= RTLD_NODELETE;
    void* lib = dlopen(file.c_str(), flags);
    if (!lib) {
        set_error("object file setup failure");
        return nullptr;
    }
    auto* h = new (std::nothrow) dl_handle;
    if (!h) {
        dlclose(lib);
        set_error("can't allocate memory for the dlopen handle");
        return nullptr;
    }
    h->device = st.st_dev;
    h->inode = st.st_ino;
    h->mode = ((mode & nxdl_global) ? nxdl_global : nxdl_local) | (mode & (nxdl_unshared | nxdl_nodelete | nxdl_nounload_reset));
    h->count = 1;
    h->lib = lib;
    h->next = dlopen_handles;
    if (dlopen_handles) dlopen_handles->previous = h;
    dlopen_handles = h;
    return h;
}

void* nxdlsym(void* handle, const char* name)
{
    // GetProcName's underscore is the other system's symbol form; ELF names have none.
    if (name[0] == '_') ++name;
    void* lib = nullptr;
    if (handle == &main_program) lib = RTLD_DEFAULT;
    else if (dl_handle* h = find_handle(handle)) lib = h->lib;
    else {
        set_error("bad handle passed to dlsym()");
        return nullptr;
    }
    dlerror();
    void* p = dlsym(lib, name);
    if (dlerror() || !p) {
        set_error("symbol not found");
        return nullptr;
    }
    clear_error();
    return p;
}

const char* nxdlerror()
{
    if (!has_error) return nullptr;
    has_error = false;
    return error_text.c_str();
}

int nxdlclose(void* handle)
{
    clear_error();
    dl_handle* h = find_handle(handle);
    if (!h) {
        set_error("invalid handle passed to dlclose()");
        return -1;
    }
    if (--h->count > 0) return 0;
    if (dlclose(h->lib) != 0) {
        set_error("NSUnLinkModule() failed for dlclose()");
        return -1;
    }
    if (h->previous) h->previous->next = h->next;
    else dlopen_handles = h->next;
    if (h->next) h->next->previous = h->previous;
    delete h;
    return 0;
}

void* DLOPEN(const char* name, int mode)
{
    char path[1024];
    fe_path_of(name, path);
    return nxdlopen(path, mode);
}

const char* GetProcName(const char* name)
{
    int n = std::snprintf(procname, sizeof procname, "_%s", name);
    if (n < 0 || n >= static_cast<int>(sizeof procname)) return nullptr;
    return procname;
}

namespace {
void* open_plugin(const char* path) { return DLOPEN(path, nxdl_lazy); }
void* plugin_sym(void* lib, const char* name)
{
    const char* sym = GetProcName(name);
    if (!sym) {
        set_error("symbol not found");
        return nullptr;
    }
    return nxdlsym(lib, sym);
}
const plugin_loader carbon_loader{open_plugin, plugin_sym, nxdlclose, nxdlerror};
}  // namespace

void install_carbon_plugin_loader() { set_plugin_loader(&carbon_loader); }

// engine/base/build.cpp: the run-time switch between the current and the older engine build.
#include "engine/base/build.h"

#include <sys/utsname.h>

#include <algorithm>
#include <cstdio>

namespace {
bool older = false;
}  // namespace

bool older_build() { return older; }
void set_older_build(bool on) { older = on; }

long apple_sysver()
{
    utsname u{};
    if (uname(&u) != 0) return 0;
    int a = 0, b = 0, c = 0;
    std::sscanf(u.release, "%d.%d.%d", &a, &b, &c);
    auto bcd = [](int v) { return ((v / 10) % 10) << 4 | v % 10; };
    return static_cast<long>(bcd(a) << 8 | std::clamp(b, 0, 9) << 4 | std::clamp(c, 0, 9));
}

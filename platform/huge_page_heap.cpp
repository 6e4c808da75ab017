#include "platform/huge_page_heap.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr const char* kTunables = "GLIBC_TUNABLES";
constexpr const char* kHugePageHeap = "glibc.malloc.hugetlb=1";

} // namespace

void startWithHugePageHeap(char** argv)
{
    const char* tunables = std::getenv(kTunables);
    // A choice already made, by this game's first start or by the player,
    // stands.
    if (tunables && std::strstr(tunables, "glibc.malloc.hugetlb")) return;
    const std::string value =
        tunables && *tunables ? std::string(tunables) + ":" + kHugePageHeap : std::string(kHugePageHeap);
    if (setenv(kTunables, value.c_str(), 1) != 0) return;
    execv("/proc/self/exe", argv);
    // Not started anew: the heap stays in small pages, and the children the
    // game starts need not try again.
}

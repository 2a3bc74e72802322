// Mesa and SDL keep some of what they allocate while a context is made and while shaders are
// compiled (on the first draw, too) until the process ends, without a pointer that the leak
// checker of sanitizer builds can find: it would report them as our leaks. Calls into the driver
// run inside this scope, so the checker ignores what the driver allocates there and keeps
// reporting our own leaks everywhere else. Nothing in release builds.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define QB_LEAK_CHECKER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(leak_sanitizer)
#define QB_LEAK_CHECKER 1
#endif
#endif

#ifdef QB_LEAK_CHECKER
#include <sanitizer/lsan_interface.h>
#endif

namespace Engine {

class DriverAllocations {
public:
    DriverAllocations() {
#ifdef QB_LEAK_CHECKER
        __lsan_disable();
#endif
    }
    ~DriverAllocations() {
#ifdef QB_LEAK_CHECKER
        __lsan_enable();
#endif
    }
    DriverAllocations(const DriverAllocations&) = delete;
    DriverAllocations& operator=(const DriverAllocations&) = delete;
};

} // namespace Engine

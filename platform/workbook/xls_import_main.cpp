// The .xls reading program: reads one file under limits of its own and writes the book
// to stdout, so a damaged file can only end this process.
#include "platform/workbook/xls_import.h"

#include <QCoreApplication>

#include <cstdio>
#include <sys/resource.h>

// gcc and clang tell of the address sanitizer each in its own way.
#if defined(__SANITIZE_ADDRESS__)
#define XLS_UNDER_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define XLS_UNDER_ADDRESS_SANITIZER 1
#endif
#endif

#if defined(XLS_UNDER_ADDRESS_SANITIZER)
// The address sanitizer reserves far more address space than any limit would allow;
// its own allocator refuses large requests instead.
extern "C" const char* __asan_default_options() {
    return "allocator_may_return_null=1:max_allocation_size_mb=1024";
}
#endif

namespace {

constexpr rlim_t kMemoryBytes = rlim_t(1) << 30;
constexpr rlim_t kCpuSeconds = 20;

void limit(int resource, rlim_t value) {
    const rlimit l{value, value};
    setrlimit(resource, &l);
}

} // namespace

int main(int argc, char** argv) {
#if !defined(XLS_UNDER_ADDRESS_SANITIZER)
    limit(RLIMIT_AS, kMemoryBytes);
#endif
    limit(RLIMIT_CPU, kCpuSeconds);
    limit(RLIMIT_CORE, 0);
    if (argc != 2) {
        std::fputs("usage: 5172f1-xls FILE.xls\n", stderr);
        return 64;
    }
    QCoreApplication app(argc, argv);
    return platform::runXlsImport(QString::fromLocal8Bit(argv[1]));
}

/*
 * Rounds a buffer inward to whole 2 MB pages and advises the kernel to back just that span with
 * huge pages.
 */
#include "framework/LargeBuffer.h"

#include <sys/mman.h>

#include <cstdint>

void AdviseLargeBuffer(void* data, qsizetype size) {
    constexpr std::uintptr_t kHugePage = 2 * 1024 * 1024;
    // Under two huge pages, the inward rounding might leave no whole page to advise.
    if (size < qsizetype(2 * kHugePage)) {
        return;
    }
    const auto start = reinterpret_cast<std::uintptr_t>(data);
    // Start rounds up and end rounds down, so only aligned 2 MB pages lying wholly inside the
    // buffer are advised.
    const std::uintptr_t begin = (start + kHugePage - 1) & ~(kHugePage - 1);
    const std::uintptr_t end = (start + std::uintptr_t(size)) & ~(kHugePage - 1);
    if (end > begin) {
        madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
    }
}

#pragma once
// Counts heap allocations, so that a benchmark can tell how many a frame makes
// (a battle frame should make none once the scene has settled).
//
// Include this header in exactly one source file of a benchmark program: it
// replaces the program's global operator new and delete, which the game
// library never does. Counted: every operator new (all its forms), and the
// allocations Bullet and Detour make through their own allocator hooks,
// which the first AllocationCounter installs. Plain malloc calls elsewhere
// (C libraries) are not seen. Counting is one relaxed atomic add per call.
//
//   bench::AllocationCounter allocations;
//   engine.Step();
//   state.counters["allocs"] = double(allocations.count());
#include <DetourAlloc.h>
#include <LinearMath/btAlignedAllocator.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace ww::bench {

inline std::atomic<std::uint64_t> g_heapAllocations{0};

inline void* CountedAlloc(std::size_t size) {
    g_heapAllocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size == 0 ? 1 : size);
}

inline void* CountedAlignedAlloc(std::size_t size, std::size_t alignment) {
    g_heapAllocations.fetch_add(1, std::memory_order_relaxed);
    // aligned_alloc wants a size that is a multiple of the alignment.
    const std::size_t rounded = (size + alignment - 1) / alignment * alignment;
    return std::aligned_alloc(alignment, rounded == 0 ? alignment : rounded);
}

// Out of line, so that the compiler does not pair an inlined operator new
// with a bare free() and take it for a mismatch.
[[gnu::noinline]] inline void Release(void* p) noexcept {
    std::free(p);
}

namespace detail {
inline void* BulletAlloc(std::size_t size) {
    return CountedAlloc(size);
}
inline void* DetourAlloc(std::size_t size, dtAllocHint) {
    return CountedAlloc(size);
}
inline void Free(void* p) {
    std::free(p);
}
// Both libraries free with plain free(), so memory they took before the hooks
// went in is released correctly after.
inline bool InstallLibraryHooks() {
    btAlignedAllocSetCustom(&BulletAlloc, &Free);
    dtAllocSetCustom(&DetourAlloc, &Free);
    return true;
}
}  // namespace detail

// Allocations made since it was created (or last reset).
class AllocationCounter {
public:
    AllocationCounter() {
        static const bool hooked = detail::InstallLibraryHooks();
        (void)hooked;
        Reset();
    }
    void Reset() { start_ = g_heapAllocations.load(std::memory_order_relaxed); }
    std::uint64_t count() const {
        return g_heapAllocations.load(std::memory_order_relaxed) - start_;
    }

private:
    std::uint64_t start_ = 0;
};

}  // namespace ww::bench

// The replacements. Only the basic forms allocate; the others forward to them
// as the standard library's own defaults do.
void* operator new(std::size_t size) {
    if (void* p = ww::bench::CountedAlloc(size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return ::operator new(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return ww::bench::CountedAlloc(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return ww::bench::CountedAlloc(size);
}
void* operator new(std::size_t size, std::align_val_t alignment) {
    if (void* p = ww::bench::CountedAlignedAlloc(size, std::size_t(alignment))) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
    return ::operator new(size, alignment);
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return ww::bench::CountedAlignedAlloc(size, std::size_t(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return ww::bench::CountedAlignedAlloc(size, std::size_t(alignment));
}
void operator delete(void* p) noexcept {
    ww::bench::Release(p);
}
void operator delete[](void* p) noexcept {
    ww::bench::Release(p);
}
void operator delete(void* p, std::size_t) noexcept {
    ww::bench::Release(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    ww::bench::Release(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    ww::bench::Release(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    ww::bench::Release(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    ww::bench::Release(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    ww::bench::Release(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    ww::bench::Release(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    ww::bench::Release(p);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    ww::bench::Release(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    ww::bench::Release(p);
}

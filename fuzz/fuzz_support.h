#pragma once
// Shared by the fuzz targets: quiet logs, a fresh in-memory store per input,
// and a check that stops the run (as a crash the fuzzer keeps) when a reader
// breaks a promise its header makes.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "platform/engine/log.h"
#include "platform/services/key_value_store.h"
#include "platform/services/services.h"

namespace ww::fuzz {

inline std::string_view Bytes(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// Stops the run: a broken promise is a finding, like a crash.
[[noreturn]] inline void Fail(const char* what, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: fuzz check failed: %s\n", file, line, what);
    std::abort();
}

// A store holding only what the caller writes, installed as the current one.
inline MemoryKeyValueStore& FreshStore() {
    return Services::Install(std::make_unique<MemoryKeyValueStore>());
}

}  // namespace ww::fuzz

#define FUZZ_CHECK(condition) \
    ((condition) ? (void)0 : ::ww::fuzz::Fail(#condition, __FILE__, __LINE__))

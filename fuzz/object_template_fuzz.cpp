// The object templates (data/templates/*.template.json): the bytes as a
// template file's text, its animator looked up among the shipped ones.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "scenes/object_templates.h"

namespace {
constexpr const char* kSource = "fuzz.template.json";
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text(ww::fuzz::Bytes(data, size));
    auto loaded = ww::ParseObjectTemplate(text, kSource);
    // A refusal names the text first: "<file>: <section>: <problem>".
    if (!loaded) FUZZ_CHECK(loaded.error.rfind(kSource, 0) == 0);
    return 0;
}

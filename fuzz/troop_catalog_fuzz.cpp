// The troop data (data/troops/troops.json): the bytes as the file's text,
// its templates looked up among the shipped ones (read once for the run).
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "scenes/troop_pieces.h"

namespace {
constexpr const char* kSource = "fuzz.troops.json";
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static ww::TemplateShelf shelf;
    std::string text(ww::fuzz::Bytes(data, size));
    auto loaded = ww::ParseTroopCatalog(text, kSource, shelf.Lookup());
    // A refusal names the text first: "<file>: <section>: <problem>".
    if (!loaded) FUZZ_CHECK(loaded.error.rfind(kSource, 0) == 0);
    return 0;
}

// The input journal (--replay FILE): the bytes as a journal file's text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "platform/input/input_journal.h"

namespace {
constexpr const char* kSource = "fuzz.journal";
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text(ww::fuzz::Bytes(data, size));
    ww::InputJournal journal;
    std::string error;
    if (!ww::InputJournal::Parse(text, kSource, journal, error)) {
        // "<source>:<line>: <problem>"
        FUZZ_CHECK(error.rfind(std::string(kSource) + ":", 0) == 0);
        return 0;
    }
    for (std::size_t i = 1; i < journal.events.size(); ++i)
        FUZZ_CHECK(journal.events[i - 1].frame <= journal.events[i].frame);
    (void)journal.FrameTimes();

    // A parsed journal written out reads back as the same journal.
    std::string written = journal.ToText();
    ww::InputJournal reread;
    std::string rereadError;
    FUZZ_CHECK(ww::InputJournal::Parse(written, kSource, reread, rereadError));
    FUZZ_CHECK(reread.seed == journal.seed);
    FUZZ_CHECK(reread.startLevel == journal.startLevel);
    FUZZ_CHECK(reread.events.size() == journal.events.size());
    FUZZ_CHECK(reread.ToText() == written);
    return 0;
}

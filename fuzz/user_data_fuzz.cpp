// The saved match statistics ("userdata"): the bytes as the stored value and
// as the text it encodes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "profile/my_encriptation.h"
#include "profile/user_data.h"

namespace {

using ww::UserData;

void LoadAndCheck(const std::string& stored) {
    auto& store = ww::fuzz::FreshStore();
    store.SetString(UserData::prefs, stored);
    UserData loaded;
    loaded.Load();
    FUZZ_CHECK(loaded.isLoaded);
    // What was loaded is saved and read back unchanged.
    loaded.Save();
    UserData reread;
    reread.Load();
    FUZZ_CHECK(reread.matchesLost == loaded.matchesLost);
    FUZZ_CHECK(reread.matchesVictories == loaded.matchesVictories);
    FUZZ_CHECK(reread.enemiesKilled == loaded.enemiesKilled);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ww::LogCapture quiet;
    std::string_view bytes = ww::fuzz::Bytes(data, size);
    LoadAndCheck(std::string(bytes));
    LoadAndCheck(ww::MyEncriptation::Encript(bytes));
    return 0;
}

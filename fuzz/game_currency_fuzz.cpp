// The wallet's saved diamonds ("cds"): the bytes as the stored value and as
// the text it encodes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "economy/game_currency.h"
#include "fuzz_support.h"
#include "profile/my_encriptation.h"

namespace {

using ww::GameCurrency;

void LoadAndCheck(const std::string& stored) {
    ww::fuzz::FreshStore().SetString(GameCurrency::prefsKey, stored);
    GameCurrency wallet;
    GameCurrency::totalDiamonts = 12345;  // whatever the last battle left
    wallet.Load();
    int loaded = GameCurrency::totalDiamonts;
    // What was loaded is saved and read back unchanged.
    wallet.Save();
    GameCurrency::totalDiamonts = -1;
    wallet.Load();
    FUZZ_CHECK(GameCurrency::totalDiamonts == loaded);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ww::LogCapture quiet;
    std::string_view bytes = ww::fuzz::Bytes(data, size);
    LoadAndCheck(std::string(bytes));
    LoadAndCheck(ww::MyEncriptation::Encript(bytes));
    return 0;
}

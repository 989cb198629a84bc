/*
 * Checks the Services registry and the choice of the system language. The registry tests read
 * services through static accessors, install replacements and compare addresses or concrete types,
 * while a fixture resets the shared static state around each of them. The locale tests first pass
 * locale names straight to LanguageOfLocaleName, then drive EnvironmentLocale through the real
 * process environment. That environment outlives a test too, so a second fixture saves and
 * restores it.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>

#include "platform/engine/log.h"
#include "platform/services/ads.h"
#include "platform/services/analytics.h"
#include "platform/services/key_value_store.h"
#include "platform/services/loading_screen.h"
#include "platform/services/locale.h"
#include "platform/services/remote_config.h"
#include "platform/services/services.h"
#include "platform/services/toast.h"

namespace ww {
namespace {

class ServicesTest : public ::testing::Test {
protected:
    // The registry is static, so the reset before a test clears whatever ran earlier in the same
    // process, and the one afterwards keeps installed fakes from leaking into later tests.
    void SetUp() override { Services::ResetToDefaults(); }
    void TearDown() override { Services::ResetToDefaults(); }
};

TEST_F(ServicesTest, FirstUseInstallsTheHeadlessDefaultsAndKeepsThem) {
    // A pointer dynamic_cast gives null on a mismatch, so these lines check the concrete type
    // behind each interface reference.
    EXPECT_NE(dynamic_cast<MemoryKeyValueStore*>(&Services::store()), nullptr);
    EXPECT_NE(dynamic_cast<OfflineRemoteConfig*>(&Services::remoteConfig()), nullptr);
    EXPECT_NE(dynamic_cast<SimulatedAds*>(&Services::ads()), nullptr);
    // The cast above would also succeed for a class derived from SimulatedAds, so FakeAds is ruled
    // out separately.
    EXPECT_EQ(dynamic_cast<FakeAds*>(&Services::ads()), nullptr);
    EXPECT_NE(dynamic_cast<LogAnalytics*>(&Services::analytics()), nullptr);
    EXPECT_NE(dynamic_cast<HeadlessLoadingScreen*>(&Services::loadingScreen()), nullptr);
    EXPECT_NE(dynamic_cast<RecordingToast*>(&Services::toast()), nullptr);
    EXPECT_NE(dynamic_cast<EnvironmentLocale*>(&Services::locale()), nullptr);

    // The default stays: what was written to it is still there on the next use.
    LogCapture log;
    Services::store().SetInt("kept", 4);
    Services::toast().ShowToast("hello");
    EXPECT_EQ(Services::store().GetInt("kept"), 4);
    // Unlike the pointer casts above, a reference cast throws std::bad_cast if the toast service
    // is of another type.
    EXPECT_EQ(dynamic_cast<RecordingToast&>(Services::toast()).lastToast(), "hello");
}

TEST_F(ServicesTest, InstallReturnsTheServiceTheAccessorsThenAnswer) {
    // Install takes ownership through the unique_ptr and hands back a reference to the installed
    // object. The reference is valid only while that service stays installed, so it must not be
    // used after another Install of the same kind or a reset.
    auto& store = Services::Install(std::make_unique<MemoryKeyValueStore>());
    auto& config = Services::Install(std::make_unique<FakeRemoteConfig>());
    auto& ads = Services::Install(std::make_unique<FakeAds>());
    auto& analytics = Services::Install(std::make_unique<LogAnalytics>());
    auto& screen = Services::Install(std::make_unique<HeadlessLoadingScreen>(7));
    auto& toast = Services::Install(std::make_unique<RecordingToast>());
    auto& locale = Services::Install(std::make_unique<FixedLocale>("Portuguese"));
    // Comparing addresses proves that the accessor answers with the very object installed, not
    // merely one of the same type.
    EXPECT_EQ(&Services::store(), &store);
    EXPECT_EQ(&Services::remoteConfig(), &config);
    EXPECT_EQ(&Services::ads(), &ads);
    EXPECT_EQ(&Services::analytics(), &analytics);
    EXPECT_EQ(&Services::loadingScreen(), &screen);
    EXPECT_EQ(&Services::toast(), &toast);
    EXPECT_EQ(&Services::locale(), &locale);
    EXPECT_EQ(Services::locale().systemLanguage(), "Portuguese");
    EXPECT_EQ(screen.framesToLoad(), 7);
}

TEST_F(ServicesTest, ResetToDefaultsGoesBackToFreshDefaults) {
    Services::Install(std::make_unique<FakeRemoteConfig>()).SetInt("lives", 3);
    Services::Install(std::make_unique<FakeAds>());
    Services::Install(std::make_unique<FixedLocale>("Portuguese"));
    // The store is not replaced here but written to in its default form, so the reset has to
    // discard the contents of a default as well as swap out the replacements.
    Services::store().SetString("name", "Ana");
    Services::ResetToDefaults();

    EXPECT_NE(dynamic_cast<OfflineRemoteConfig*>(&Services::remoteConfig()), nullptr);
    EXPECT_FALSE(Services::remoteConfig().HasKey("lives"));
    // A fresh config has made no request yet, so its status is None.
    EXPECT_EQ(Services::remoteConfig().lastRequestStatus(), ConfigRequestStatus::None);
    EXPECT_EQ(dynamic_cast<FakeAds*>(&Services::ads()), nullptr);
    EXPECT_NE(dynamic_cast<EnvironmentLocale*>(&Services::locale()), nullptr);
    EXPECT_FALSE(Services::store().HasKey("name")) << "the default store starts empty";
}

TEST_F(ServicesTest, ReplacingAServiceDropsTheSubscriptionsToTheOldOne) {
    int oldHeard = 0, newHeard = 0;
    // These subscribe to the defaults, before anything is installed; both handlers raise the same
    // counter, so one call from either old service would show.
    Services::remoteConfig().fetchCompleted.Subscribe([&](const ConfigResponse&) { ++oldHeard; });
    Services::ads().adsRemoved.Subscribe([&] { ++oldHeard; });

    auto& config = Services::Install(std::make_unique<FakeRemoteConfig>());
    auto& ads = Services::Install(std::make_unique<FakeAds>());
    // The events are members of the service object, so a replacement starts without subscribers.
    // Code that listens to a service has to subscribe again after an Install.
    EXPECT_FALSE(config.fetchCompleted.HasSubscribers());
    EXPECT_FALSE(ads.adsRemoved.HasSubscribers());
    config.fetchCompleted.Subscribe([&](const ConfigResponse&) { ++newHeard; });

    // Only the new config has a subscriber by now: Answer raises newHeard to 1, and RemoveAds must
    // reach nobody.
    config.Answer(ConfigRequestStatus::Success);
    ads.RemoveAds();
    EXPECT_EQ(oldHeard, 0);
    EXPECT_EQ(newHeard, 1);
}

// ---------------------------------------------------------------- locale

struct LocaleName {
    const char* name;
    std::string_view language;
};

// The fixture is empty because the function under test depends on its argument alone; the
// parameter carries both input and expected answer.
class LanguageOfLocale : public ::testing::TestWithParam<LocaleName> {};

TEST_P(LanguageOfLocale, NamesPortugueseOnlyForThePtLanguage) {
    EXPECT_EQ(LanguageOfLocaleName(GetParam().name), GetParam().language) << GetParam().name;
}

// "pt" counts when it ends the name or is followed by "_", "." or "-". "ptx" shows that the prefix
// alone is not enough, "p" is shorter than the code, and "fr_FR@pt" has it in the wrong place.
// Other names, the empty one included, fall back to English.
INSTANTIATE_TEST_SUITE_P(
    Names, LanguageOfLocale,
    ::testing::Values(
        LocaleName{"pt", kLanguagePortuguese}, LocaleName{"pt_BR.UTF-8", kLanguagePortuguese},
        LocaleName{"pt_PT@euro", kLanguagePortuguese}, LocaleName{"pt.UTF-8", kLanguagePortuguese},
        LocaleName{"pt-BR", kLanguagePortuguese}, LocaleName{"en_US.UTF-8", kLanguageEnglish},
        LocaleName{"C", kLanguageEnglish}, LocaleName{"POSIX", kLanguageEnglish},
        LocaleName{"", kLanguageEnglish}, LocaleName{"ptx", kLanguageEnglish},
        LocaleName{"p", kLanguageEnglish}, LocaleName{"es_ES", kLanguageEnglish},
        LocaleName{"fr_FR@pt", kLanguageEnglish}));

// Sets the three locale variables for one test and puts them back afterwards.
class LocaleEnvironment : public ::testing::Test {
protected:
    static constexpr const char* kVariables[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    // The values are copied into strings because a later setenv may invalidate the pointer getenv
    // returned. A variable that was not set leaves its slot empty, which is kept apart from one
    // set to "".
    LocaleEnvironment() {
        for (int i = 0; i < 3; ++i)
            if (const char* v = getenv(kVariables[i])) saved_[i] = v;
    }
    ~LocaleEnvironment() override {
        // An empty slot is passed as null and unsets the variable, so the environment ends exactly
        // as it was found.
        for (int i = 0; i < 3; ++i) Set(kVariables[i], saved_[i] ? saved_[i]->c_str() : nullptr);
    }
    // Null means unset, while "" sets an empty value; the table below relies on that difference.
    // The final 1 tells setenv to overwrite.
    static void Set(const char* variable, const char* value) {
        if (value)
            setenv(variable, value, 1);
        else
            unsetenv(variable);
    }

private:
    std::optional<std::string> saved_[3];
};

TEST_F(LocaleEnvironment, ChoosesLcAllThenLcMessagesThenLangSkippingEmptyOnes) {
    struct Case {
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        std::string_view language;
    };
    // The first variable that is set and not empty decides, even if it names no Portuguese locale.
    // In {"C", "pt_BR", "pt_BR"} the "C" wins and gives English, while {"", "", "pt_BR"} passes
    // over two empty values and reaches LANG.
    const Case cases[] = {
        {nullptr, nullptr, nullptr, kLanguageEnglish},
        {nullptr, nullptr, "pt_BR.UTF-8", kLanguagePortuguese},
        {nullptr, "pt_PT", "en_US.UTF-8", kLanguagePortuguese},
        {nullptr, "en_GB", "pt_BR", kLanguageEnglish},
        {"pt_BR", "en_US", "en_US", kLanguagePortuguese},
        {"C", "pt_BR", "pt_BR", kLanguageEnglish},
        {"", "", "pt_BR", kLanguagePortuguese},
        {"", "pt", "en", kLanguagePortuguese},
    };
    // One object serves all rows, so the test also requires systemLanguage() to read the
    // environment afresh on each call; a cached answer would fail at the second row.
    EnvironmentLocale locale;
    for (const Case& c : cases) {
        // Each row writes or unsets all three, so nothing carries over from the row before or from
        // the machine running the test.
        Set("LC_ALL", c.lcAll);
        Set("LC_MESSAGES", c.lcMessages);
        Set("LANG", c.lang);
        // Unset variables print as "-" because a null char pointer must not be streamed.
        EXPECT_EQ(locale.systemLanguage(), c.language)
            << (c.lcAll ? c.lcAll : "-") << " / " << (c.lcMessages ? c.lcMessages : "-") << " / "
            << (c.lang ? c.lang : "-");
    }
}

}  // namespace
}  // namespace ww

#pragma once
// A fresh engine per test, with a manual clock and the game's class-wide
// state cleared (the engine's creation resets it); checks on the way out that
// the test left no routine and no object behind.
#include <gtest/gtest.h>

#include <memory>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/object.h"
#include "platform/engine/time.h"

namespace ww::test {

class EngineTest : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;
    void Step(int frames = 1, float dt = kFrame) { engine->RunFrames(frames, dt); }
    // Steps until `seconds` of real time have passed.
    void StepSeconds(float seconds, float dt = kFrame) {
        int frames = int(seconds / dt + 0.5f);
        Step(frames, dt);
    }
    void TearDown() override {
        engine.reset();
        EXPECT_EQ(ObjectRegistry::LiveCount(), 0u) << "objects outlived the engine";
    }
    std::unique_ptr<Engine> engine = MakeEngine();

private:
    static std::unique_ptr<Engine> MakeEngine();
};

}  // namespace ww::test

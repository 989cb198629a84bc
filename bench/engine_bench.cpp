// Cost of one engine frame per component: N components that each have an
// Update and one running routine (a loop that waits one frame at a time, the
// commonest shape of the game's routines).
#include <benchmark/benchmark.h>

#include "platform/engine/engine.h"

namespace {

class Ticker : public ww::Component {
public:
    int updates = 0;
    int ticks = 0;
    void Start() override { StartCoroutine(Tick()); }
    void Update() override { ++updates; }

private:
    ww::Routine Tick() {
        for (;;) {
            ++ticks;
            co_await ww::NextFrame();
        }
    }
};

void BM_FrameWithComponents(benchmark::State& state) {
    const int count = int(state.range(0));
    ww::Engine engine;
    for (int i = 0; i < count; ++i) ww::GameObject::Create("ticker")->AddComponent<Ticker>();
    engine.Step();  // Start runs, routines begin
    for (auto _ : state) engine.Step(1.0f / 60.0f);
    state.counters["ns_per_component"] = benchmark::Counter(
        double(count) * double(state.iterations()),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::kIs1000);
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_FrameWithComponents)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

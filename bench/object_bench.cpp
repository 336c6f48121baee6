// The engine's scene objects and the references to them: what making and removing an object costs (and
// allocates), and what reading and copying references costs.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "allocation_count.h"
#include "platform/component.h"
#include "platform/engine.h"
#include "platform/node.h"
#include "platform/object.h"

namespace {

class Tag : public platform::Component {};

// A node with two components, made in the scene and removed at the end of the frame: the pattern of an
// effect, an icon or an action.
void BM_MakeAndRemoveObject(benchmark::State& state) {
    platform::Engine engine;
    engine.scene().Load();
    engine.Frame(1.0f / 60.0f);  // the frame's own lists have their room
    long long made = 0;
    const bench::AllocationCount before = bench::AllocatedSoFar();
    for (auto _ : state) {
        platform::Node& node = engine.scene().CreateNode("effect");
        node.AddComponent<Tag>();
        node.AddComponent<Tag>();
        node.Destroy();
        engine.Frame(1.0f / 60.0f);
        made += 3;
    }
    const bench::AllocationCount after = bench::AllocatedSoFar();
    // Every allocation of the pattern (the node, its list of components, the components), shared out.
    state.counters["allocs/object"] =
        static_cast<double>(after.allocations - before.allocations) / static_cast<double>(made ? made : 1);
}

// `count` detached nodes and a reference to each.
struct Referenced {
    std::vector<std::unique_ptr<platform::Node>> nodes;
    std::vector<platform::Ref<platform::Node>> refs;

    explicit Referenced(std::size_t count) {
        for (std::size_t k = 0; k < count; ++k) {
            nodes.push_back(std::make_unique<platform::Node>("n"));
            refs.emplace_back(nodes.back().get());
        }
    }
};

// Reads a list of references of which every other one points at a removed object, the way the combat reads
// its party lists and its queue.
void BM_ReadRefs(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    Referenced list(count);
    for (std::size_t k = 0; k < count; k += 2) list.nodes[k].reset();
    for (auto _ : state) {
        std::size_t present = 0;
        for (const auto& ref : list.refs) present += ref ? 1 : 0;
        benchmark::DoNotOptimize(present);
    }
    state.counters["bytes/ref"] = static_cast<double>(sizeof(platform::Ref<platform::Node>));
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(count));
}

// Copies a list of references, the way a burst copies its caster's allies before it walks them.
void BM_CopyRefs(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    const Referenced list(count);
    std::vector<platform::Ref<platform::Node>> copy;
    copy.reserve(count);
    for (auto _ : state) {
        copy.assign(list.refs.begin(), list.refs.end());
        benchmark::DoNotOptimize(copy.data());
        copy.clear();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(count));
}

}  // namespace

BENCHMARK(BM_MakeAndRemoveObject);
BENCHMARK(BM_ReadRefs)->Arg(1024);
BENCHMARK(BM_CopyRefs)->Arg(8)->Arg(1024);

// The engine that game code runs in: its lifetime, platform services and free helpers.
#include "engine/engine.hpp"

#include "broad_phase.hpp"
#include "object_index.hpp"

namespace engine {

namespace {
Engine* g_current = nullptr;
}

Engine& Engine::current() {
    if (!g_current) throw Missing("no engine is running");
    return *g_current;
}
bool Engine::has_current() { return g_current != nullptr; }

Engine::Engine(EngineConfig cfg) : cfg_(std::move(cfg)), rng_(cfg_.seed), dt_(cfg_.delta_time), screen_(cfg_.screen) {
    index_ = std::make_unique<ObjectIndex>();
    broad_phase_ = std::make_unique<BroadPhase>();
    register_engine_components(registry_);
    previous_current_ = g_current;
    g_current = this;
}

Engine::~Engine() {
    // Routines first: their frames may hold Refs into the scene.
    for (auto& r : routines_)
        if (r.handle) r.handle.destroy();
    routines_.clear();
    services_.clear();
    if (g_current == this) g_current = previous_current_;
}

Prefs& Engine::prefs() {
    if (!prefs_) {
        auto dir = cfg_.data_dir.empty() ? default_data_dir() : cfg_.data_dir;
        prefs_ = std::make_unique<Prefs>(log_, dir / "prefs.json");
    }
    return *prefs_;
}

// ---- platform ----

int Engine::random_range(int min_inclusive, int max_exclusive) {
    if (max_exclusive <= min_inclusive) return min_inclusive;
    uint32_t span = static_cast<uint32_t>(static_cast<int64_t>(max_exclusive) - min_inclusive);
    return static_cast<int>(min_inclusive + static_cast<int64_t>(rng_() % span));
}

float Engine::random_value() { return static_cast<float>(rng_() >> 8) / static_cast<float>(1u << 24); }

void Engine::open_url(const std::string& url) { log_.emit("url", url); }

// ---- free helpers ----

void debug_log(std::string_view text) { Engine::current().log().debug(text); }

}  // namespace engine

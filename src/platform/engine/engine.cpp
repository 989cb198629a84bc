/*
 * Keeps the life cycle of objects, routines and scenes in step. Starts, deferred destroys and
 * scene loads are queued while game code runs, and Step drains each queue at its own point of the
 * frame. inFrame_ marks that the lists may be under a walk: a scene load then waits, and entries
 * of destroyed components are set to null instead of being erased. Objects own their components;
 * the update lists hold plain pointers, so a component must leave them before it is freed.
 */
#include "platform/engine/engine.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cstdlib>
#include <unordered_set>

#include "platform/engine/class_state.h"
#include "platform/engine/log.h"
#include "platform/engine/time.h"
#include "platform/input/input.h"

namespace ww {
namespace {
Engine* g_current = nullptr;
// Longest game time one frame may feed to physics, so a stall does not snowball.
constexpr float kMaximumDeltaTime = 1.0f / 3.0f;
}  // namespace

// One started routine. It lives behind a unique_ptr, so its address holds while tasks_ grows. dead
// means it must not be resumed again; running means its code is on the call stack, so its frames
// can't be destroyed yet.
struct Engine::Task {
    RoutineHandle handle;
    ObjectId host;
    Routine root;
    bool running = false;
    bool dead = false;

    // A routine waiting on another links to it through child. The innermost one holds the current
    // wait, so it is the one to test and resume. A dead task may have no frame left, so check dead
    // first.
    Routine::Handle Leaf() const {
        Routine::Handle h = root.handle();
        while (h.promise().child) h = h.promise().child;
        return h;
    }
};

// ---------------------------------------------------------------- scenes

void SceneManager::Register(const std::string& name, SceneBuilder builder) {
    if (!builders_.count(name)) order_.push_back(name);
    builders_[name] = std::move(builder);
}

bool SceneManager::HasScene(const std::string& name) const {
    return builders_.count(name) > 0;
}

bool SceneManager::LoadScene(const std::string& name) {
    if (!HasScene(name)) {
        Log::Error("Scene '" + name + "' couldn't be loaded: it is not in the scene list");
        return false;
    }
    // There is one slot: when several loads are asked for in a frame, the last one wins.
    pending_ = name;
    if (Engine::exists()) Engine::current().LoadPendingScene();
    return true;
}

bool SceneManager::LoadScene(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= int(order_.size())) {
        Log::Error("Scene with build index " + std::to_string(buildIndex) + " couldn't be loaded");
        return false;
    }
    return LoadScene(order_[buildIndex]);
}

int SceneManager::activeSceneBuildIndex() const {
    auto it = std::find(order_.begin(), order_.end(), active_);
    return it == order_.end() ? -1 : int(it - order_.begin());
}

// ---------------------------------------------------------------- engine

Engine::Engine() {
    if (g_current) {
        Log::Error("a second Engine was created while one is alive");
        std::abort();
    }
    g_current = this;
    Time::Reset();
    Input::ResetState();  // one run's (or test's) input never reaches the next
    ClassState::Reset(ClassStateSpan::Run);
}

std::uint64_t Engine::NextSystemsSerial() {
    // Counts from 1, so a fresh cache in GetSystem, whose serial is 0, never matches. The counter
    // is shared by all engines, so a later engine doesn't repeat a serial.
    static std::atomic<std::uint64_t> serial{0};
    return ++serial;
}

Engine::~Engine() {
    inFrame_ = true;  // scene loads asked for from OnDestroy are ignored now
    std::vector<GameObject*> all;
    for (auto& o : objects_) all.push_back(o.get());
    DestroyObjectsNow(all);
    tasks_.clear();
    spareTasks_.clear();
    // Systems go after the objects (components detach from them) in reverse order.
    systemsByType_.clear();
    // A fresh serial makes the answers cached by GetSystem stale, so a system asked for during the
    // teardown below reads as null rather than as a freed pointer.
    systemsSerial_ = NextSystemsSerial();
    while (!systems_.empty()) systems_.pop_back();
    g_current = nullptr;
}

Engine& Engine::current() {
    assert(g_current && "no Engine is alive");
    return *g_current;
}

bool Engine::exists() {
    return g_current != nullptr;
}

void Engine::RunFrames(int frames, float deltaTime) {
    for (int i = 0; i < frames && !quitRequested_; ++i) Step(deltaTime);
}

void Engine::Step(float deltaTime) {
    inFrame_ = true;
    ++frame_;
    Time::unscaledDeltaTime = deltaTime;
    Time::deltaTime = deltaTime * Time::timeScale;
    Time::time += double(deltaTime) * Time::timeScale;
    Time::unscaledTime += deltaTime;
    Time::realtimeSinceStartup += deltaTime;
    Time::timeSinceLevelLoad += double(deltaTime) * Time::timeScale;
    ++Time::frameCount;

    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->OnBeginFrame();
    RunStarts();
    RunFixedSteps();
    RunUpdates();
    // By index: a system may add another one (the first collider creates the physics world).
    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->OnUpdate();
    ResumeRoutines(false);
    RunLateUpdates();
    ResumeRoutines(true);
    FlushDestroys();
    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->OnEndOfFrame();
    // Must be cleared before the load, which returns at once while it is set. OnRender comes after
    // and so runs with the new scene in place.
    inFrame_ = false;
    LoadPendingScene();
    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->OnRender();
}

// The two lists trade buffers, so that components waiting to be enabled go
// back into storage that already has room for them.
void Engine::RunStarts() {
    // Components woken by a Start called here land in pendingStart_, not in the batch being
    // walked, so their own Start waits for the next frame.
    startBatch_.swap(pendingStart_);
    for (std::size_t i = 0; i < startBatch_.size(); ++i) {
        Component* c = startBatch_[i].get();
        // A component switched off and on before its Start may be queued more than once; started_
        // lets only one entry through.
        if (!c || c->started_ || c->destroyed_) continue;
        if (!c->isActiveAndEnabled()) {
            pendingStart_.push_back(startBatch_[i]);  // starts once it is enabled and active
            continue;
        }
        c->started_ = true;
        c->Start();
    }
    startBatch_.clear();
}

void Engine::RunFixedSteps() {
    // The remainder carries over between frames: with a step of 0.02, a frame of 0.05 runs two
    // steps and leaves 0.01. From an empty accumulator, a stall of 2 s counts as 1/3 s, which is
    // 16 steps.
    fixedAccumulator_ += std::min(Time::deltaTime, kMaximumDeltaTime);
    const float step = Time::fixedDeltaTime;
    // A zero step would never use up the accumulator, and the loop would not end.
    if (step <= 0) return;
    while (fixedAccumulator_ >= step) {
        fixedAccumulator_ -= step;
        Time::fixedTime += step;
        float frameDelta = Time::deltaTime;
        Time::deltaTime = step;  // FixedUpdate reads the fixed step as its delta
        // The count is taken first, so components added by a FixedUpdate wait. A destroy within
        // the frame nulls the slot and keeps the indexes valid, hence the null check.
        for (std::size_t i = 0, n = fixedUpdaters_.size(); i < n; ++i) {
            Component* c = fixedUpdaters_[i];
            if (c && c->started_ && c->isActiveAndEnabled()) c->FixedUpdate();
        }
        for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->OnFixedStep(step);
        Time::deltaTime = frameDelta;
    }
}

void Engine::RunUpdates() {
    for (std::size_t i = 0, n = updaters_.size(); i < n; ++i) {
        Component* c = updaters_[i];
        if (c && c->started_ && c->isActiveAndEnabled()) c->Update();
    }
}

void Engine::RunLateUpdates() {
    for (std::size_t i = 0, n = lateUpdaters_.size(); i < n; ++i) {
        Component* c = lateUpdaters_[i];
        if (c && c->started_ && c->isActiveAndEnabled()) c->LateUpdate();
    }
}

// ---------------------------------------------------------------- routines

RoutineHandle Engine::StartRoutine(Component* host, Routine routine) {
    if (!routine.valid()) return {};
    if (!host || !host->isActiveAndEnabled()) {
        Log::Error("Coroutine couldn't be started because the game object '" +
                   (host && host->gameObject() ? host->gameObject()->name() : std::string("?")) +
                   "' is inactive");
        return {};
    }
    host->startedRoutine_ = true;
    std::unique_ptr<Task> task;
    if (spareTasks_.empty()) {
        task = std::make_unique<Task>();
    } else {
        task = std::move(spareTasks_.back());
        spareTasks_.pop_back();
        *task = Task{};
    }
    // Tasks are reused but ids are not, so a handle to an ended routine can't stop the one that
    // took over its task.
    task->handle = RoutineHandle{++nextRoutineId_};
    task->host = host->id();
    task->root = std::move(routine);
    Task& t = *task;
    tasks_.push_back(std::move(task));
    ResumeTask(t);  // runs at once up to its first wait
    return t.handle;
}

void Engine::ResumeTask(Task& task) {
    // While this is set, StopRoutine and StopRoutinesOf only mark the task dead: a routine may
    // stop itself, and the frame it executes in can't be destroyed under it. The frames go once
    // resume() has returned.
    task.running = true;
    Routine::Handle leaf = task.Leaf();
    leaf.promise().ready = nullptr;
    leaf.promise().atEndOfFrame = false;
    leaf.resume();
    task.running = false;
    if (task.dead || task.root.done()) {
        task.dead = true;
        task.root = Routine{};  // destroys the frames
    }
}

void Engine::ResumeRoutines(bool endOfFrame) {
    // Routines started during this pass have already run to their first wait in StartRoutine, so
    // they are left for a later pass.
    for (std::size_t i = 0, n = tasks_.size(); i < n; ++i) {
        Task& t = *tasks_[i];
        if (t.dead || t.running) continue;
        Routine::Handle leaf = t.Leaf();
        auto& p = leaf.promise();
        if (p.atEndOfFrame != endOfFrame) continue;
        if (p.ready && !p.ready()) continue;
        if (t.dead) continue;  // the predicate itself may have stopped it
        ResumeTask(t);
    }
    // Ended tasks are kept for the next routines: starting one (a blink on
    // every blow) then needs no allocation.
    std::size_t kept = 0;
    // Closes the gaps and keeps the order: for A, dead B, C, the loop leaves A in place, hands B
    // to spareTasks_, moves C to index 1 and cuts the list to 2.
    for (std::size_t i = 0; i < tasks_.size(); ++i) {
        if (tasks_[i]->dead && !tasks_[i]->running)
            spareTasks_.push_back(std::move(tasks_[i]));
        else if (kept++ != i)
            tasks_[kept - 1] = std::move(tasks_[i]);
    }
    tasks_.resize(kept);
}

void Engine::StopRoutine(RoutineHandle handle) {
    if (!handle) return;
    for (auto& t : tasks_) {
        if (t->handle == handle && !t->dead) {
            // The task stays in the list, marked, until ResumeRoutines sweeps it, so a routine can
            // stop another while the list is being walked.
            t->dead = true;
            if (!t->running) t->root = Routine{};
            return;
        }
    }
}

void Engine::StopRoutinesOf(const Component* host) {
    if (!host || !host->startedRoutine_) return;
    ObjectId id = host->id();
    for (auto& t : tasks_) {
        if (t->host == id && !t->dead) {
            t->dead = true;
            // A running frame is destroyed when it suspends (see ResumeTask).
            if (!t->running) t->root = Routine{};
        }
    }
}

std::size_t Engine::routineCount() const {
    return std::count_if(tasks_.begin(), tasks_.end(), [](auto& t) { return !t->dead; });
}

// ---------------------------------------------------------------- objects

GameObject* Engine::CreateObject(std::string name, Transform* parent) {
    objects_.push_back(std::unique_ptr<GameObject>(new GameObject(std::move(name))));
    GameObject* o = objects_.back().get();
    if (parent) o->transform().SetParent(parent, false);
    return o;
}

std::size_t Engine::objectCount() const {
    return objects_.size();
}

const std::vector<GameObject*> Engine::allObjects() const {
    std::vector<GameObject*> out;
    out.reserve(objects_.size());
    for (auto& o : objects_) out.push_back(o.get());
    return out;
}

void Engine::ComponentAttached(Component* c) {
    if (c->hasFixedUpdate_) fixedUpdaters_.push_back(c);
    if (c->hasUpdate_) updaters_.push_back(c);
    if (c->hasLateUpdate_) lateUpdaters_.push_back(c);
    if (!c->gameObject()->activeInHierarchy()) return;  // wakes when first activated
    if (buildDepth_ > 0)
        pendingAwake_.push_back(c);
    else
        WakeComponent(c);
}

void Engine::EndBuild() {
    if (--buildDepth_ > 0) return;
    while (!pendingAwake_.empty()) {
        // The batch is moved out first, because an Awake may instantiate more objects, whose own
        // scope fills and empties pendingAwake_ during this walk.
        auto batch = std::move(pendingAwake_);
        pendingAwake_.clear();
        for (auto& ref : batch)
            if (Component* c = ref.get(); c && c->gameObject()->activeInHierarchy())
                WakeComponent(c);
    }
}

void Engine::WakeComponent(Component* c) {
    if (c->awoken_ || c->destroyed_) return;
    // Set before the call: if Awake switches its own object off and on, ObjectActivationChanged
    // sees a woken component and sends OnEnable rather than waking it again. The enableNotified_
    // test below keeps that OnEnable from being sent twice.
    c->awoken_ = true;
    c->Awake();
    if (c->isActiveAndEnabled() && !c->enableNotified_) {
        c->enableNotified_ = true;
        c->OnEnable();
    }
    if (!c->started_) pendingStart_.push_back(c);
}

// The components are listed first (a handler may add some to the object);
// the list sits on a stack of scratch room shared with the handlers' own
// changes, so that a pooled object switched on and off allocates nothing.
void Engine::ObjectActivationChanged(GameObject* object) {
    // Indexes are used rather than iterators, since a nested call may reallocate the list. With
    // base 0 and three components, a handler that switches an object of two uses slots 3 and 4,
    // then cuts the list back to 3.
    const std::size_t base = activationScratch_.size();
    for (auto& c : object->components_) activationScratch_.push_back(c.get());
    const std::size_t end = activationScratch_.size();
    if (object->activeInHierarchy()) {
        for (std::size_t i = base; i < end; ++i) {
            Component* c = activationScratch_[i];
            if (c->destroyed_) continue;
            if (!c->awoken_) {
                if (buildDepth_ > 0)
                    pendingAwake_.push_back(c);
                else
                    WakeComponent(c);
            } else if (c->enabled_ && !c->enableNotified_) {
                c->enableNotified_ = true;
                c->OnEnable();
                if (!c->started_) pendingStart_.push_back(c);
            }
        }
    } else {
        for (std::size_t i = base; i < end; ++i) NotifyDisabled(activationScratch_[i]);
    }
    activationScratch_.resize(base);
}

void Engine::ComponentEnabledChanged(Component* c) {
    if (!c->awoken_ || c->destroyed_) return;
    if (c->isActiveAndEnabled()) {
        if (!c->enableNotified_) {
            c->enableNotified_ = true;
            c->OnEnable();
        }
        if (!c->started_) pendingStart_.push_back(c);
    } else {
        NotifyDisabled(c);
    }
}

// Routines stop in any case, but OnDisable runs only to match an earlier OnEnable. The flag is
// dropped before the hook, so a handler that disables again doesn't recurse.
void Engine::NotifyDisabled(Component* c) {
    StopRoutinesOf(c);
    if (!c->enableNotified_) return;
    c->enableNotified_ = false;
    c->OnDisable();
}

void Engine::RequestDestroy(GameObject* object) {
    if (!object || object->pendingDestroy_) return;
    object->pendingDestroy_ = true;
    pendingDestroyObjects_.push_back(object);
}

void Engine::RequestDestroy(Component* component) {
    if (!component || component->destroyed_) return;
    pendingDestroyComponents_.push_back(component);
}

void Engine::DestroyImmediate(GameObject* object) {
    if (!object) return;
    DestroyObjectsNow({object});
}

// Single components go before whole objects. The queues are moved out before each walk because
// handlers may add to them, and the Refs are checked because an earlier destroy may have taken the
// target along.
void Engine::FlushDestroys() {
    // Destroys requested by OnDestroy handlers are flushed in the same pass.
    while (!pendingDestroyObjects_.empty() || !pendingDestroyComponents_.empty()) {
        auto comps = std::move(pendingDestroyComponents_);
        pendingDestroyComponents_.clear();
        for (auto& ref : comps)
            if (Component* c = ref.get()) DestroyComponentNow(c);
        auto objs = std::move(pendingDestroyObjects_);
        pendingDestroyObjects_.clear();
        std::vector<GameObject*> live;
        for (auto& ref : objs)
            if (GameObject* o = ref.get()) live.push_back(o);
        DestroyObjectsNow(live);
    }
}

namespace {
// Lists parents before their children. seen drops an object reached twice: roots A and its child B
// give A, B, with the second visit to B ignored.
void CollectSubtree(GameObject* o, std::vector<GameObject*>& out,
                    std::unordered_set<GameObject*>& seen) {
    if (!seen.insert(o).second) return;
    out.push_back(o);
    for (Transform* child : o->transform().children())
        CollectSubtree(child->gameObject(), out, seen);
}
}  // namespace

// Works in phases: the destroy hooks run while the whole doomed set still exists, so handlers can
// reach each other's objects. Then the objects are detached, dropped from the update lists and
// freed.
void Engine::DestroyObjectsNow(const std::vector<GameObject*>& roots) {
    std::vector<GameObject*> doomed;
    std::unordered_set<GameObject*> seen;
    for (GameObject* o : roots) CollectSubtree(o, doomed, seen);
    if (doomed.empty()) return;
    for (GameObject* o : doomed) {
        o->pendingDestroy_ = true;
        for (auto& c : std::vector<Component*>([&] {
                 std::vector<Component*> v;
                 for (auto& p : o->components_) v.push_back(p.get());
                 return v;
             }()))
            RunDestroyHooks(c);
    }
    for (GameObject* o : doomed) o->transform().SetParent(nullptr, false);
    DropDestroyedFromLists();
    std::erase_if(objects_,
                  [&](const std::unique_ptr<GameObject>& p) { return seen.count(p.get()); });
}

void Engine::DestroyComponentNow(Component* c) {
    RunDestroyHooks(c);
    DropDestroyedFromLists();
    auto& list = c->gameObject()->components_;
    std::erase_if(list, [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
}

// destroyed_ makes this run once per component, and OnDestroy goes only to those that woke.
// Routines are stopped again at the end because OnDisable runs while the component may still count
// as active and can start one; once destroyed_ is set, StartRoutine refuses.
void Engine::RunDestroyHooks(Component* c) {
    if (c->destroyed_) return;
    NotifyDisabled(c);
    c->destroyed_ = true;
    if (c->awoken_) c->OnDestroy();
    StopRoutinesOf(c);
}

void Engine::DropDestroyedFromLists() {
    auto drop = [](std::vector<Component*>& v) {
        for (auto& c : v)
            if (c && c->destroyed_) c = nullptr;
    };
    drop(fixedUpdaters_);
    drop(updaters_);
    drop(lateUpdaters_);
    listsDirty_ = true;
    // Erasing would shift entries under a pass that walks by index, so inside a frame the null
    // slots stay.
    if (!inFrame_) PruneLists();
}

void Engine::PruneLists() {
    if (!listsDirty_) return;
    listsDirty_ = false;
    std::erase(fixedUpdaters_, nullptr);
    std::erase(updaters_, nullptr);
    std::erase(lateUpdaters_, nullptr);
}

void Engine::LoadPendingScene() {
    // A load asked for while a scene is being built (a builder that gives up
    // and goes to the menu) waits until that build has finished.
    if (inFrame_ || loadingScene_ || scenes_.pending_.empty()) return;
    loadingScene_ = true;
    std::string name = std::exchange(scenes_.pending_, {});
    // Unload: everything that was not marked to survive scene changes.
    std::vector<GameObject*> doomed;
    for (auto& o : objects_) {
        GameObject* g = o.get();
        // Only roots are picked: DestroyObjectsNow takes their children along, and the children of
        // a marked root survive with it.
        if (!g->transform().parent() && !g->dontDestroyOnLoad_) doomed.push_back(g);
    }
    DestroyObjectsNow(doomed);
    ClassState::Reset(ClassStateSpan::Scene);
    Time::timeSinceLevelLoad = 0;
    scenes_.active_ = name;
    {
        BeginBuild();
        scenes_.builders_.at(name)();
        EndBuild();
    }
    scenes_.sceneLoaded.Raise(name);
    loadingScene_ = false;
    // Picks up a load asked for by the builder, an Awake or a sceneLoaded handler. loadingScene_
    // must be down first, or this returns at once.
    LoadPendingScene();
}

// ---------------------------------------------------------------- application

namespace {
// Each object's components are held as Refs and checked again before the call, since an earlier
// handler may have destroyed or disabled them.
template <typename F>
void Broadcast(Engine& e, F&& f) {
    for (GameObject* o : e.allObjects()) {
        std::vector<Ref<Component>> comps;
        for (auto& c : o->components()) comps.push_back(c.get());
        for (auto& r : comps)
            if (Component* c = r.get(); c && c->isActiveAndEnabled()) f(*c);
    }
}
}  // namespace

void Engine::SetApplicationPause(bool paused) {
    Broadcast(*this, [&](Component& c) { c.OnApplicationPause(paused); });
    applicationPaused.Raise(paused);
}

void Engine::SetApplicationFocus(bool focused) {
    applicationFocused.Raise(focused);
}

void Engine::Quit() {
    Broadcast(*this, [](Component& c) { c.OnApplicationQuit(); });
    applicationQuitting.Raise();
    quitRequested_ = true;
}

// ---------------------------------------------------------------- free functions

GameObject* Instantiate(const Prefab& prefab, const Vec3& position, const Quat& rotation,
                        Transform* parent) {
    // Holds back Awake until the return, so components wake with their parent, position and
    // rotation set. Inside an outer scope they wake when that one closes.
    BuildScope scope;
    GameObject* root = prefab();
    if (!root) return nullptr;
    if (parent) root->transform().SetParent(parent, false);
    root->transform().SetPosition(position);
    root->transform().SetRotation(rotation);
    return root;
}

// When asked for outside a frame, the destroy waits for the next Step.
void Destroy(GameObject* object) {
    Engine::current().RequestDestroy(object);
}
void Destroy(Component* component) {
    Engine::current().RequestDestroy(component);
}
void DestroyImmediate(GameObject* object) {
    Engine::current().DestroyImmediate(object);
}

void DontDestroyOnLoad(GameObject* object) {
    if (!object) return;
    // Only a root survives a load: a child is lifted out of its parent first.
    object->transform().SetParent(nullptr, true);
    object->dontDestroyOnLoad_ = true;
}

}  // namespace ww

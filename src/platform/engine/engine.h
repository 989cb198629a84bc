#pragma once
// The engine: owns every scene object, runs frames, resumes routines, loads
// scenes by name. One Engine lives at a time (the game's, or a test's).
//
// A frame, in order: systems' OnBeginFrame (input: the frame's events are
// applied, world taps and widget activations delivered) -> pending Start
// calls -> fixed steps (FixedUpdate, then each system's physics step) as many
// as the accumulator allows -> Update -> systems' OnUpdate (navigation) ->
// routines -> LateUpdate -> end-of-frame routines -> deferred destroys ->
// pending scene load -> systems' OnRender.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/engine/event.h"
#include "platform/engine/game_object.h"
#include "platform/engine/math.h"
#include "platform/engine/routine.h"

namespace ww {

// A world the engine drives (physics, navigation, rendering...).
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    // First thing in a frame, after the frame index and the clocks advanced,
    // before any component's Start or Update.
    virtual void OnBeginFrame() {}
    virtual void OnFixedStep(float /*fixedDeltaTime*/) {}
    virtual void OnUpdate() {}      // after the components' Update
    virtual void OnEndOfFrame() {}  // after deferred destroys
    virtual void OnRender() {}
};

// A prefab builds an object tree (with GameObject::Create) and returns its root.
using Prefab = std::function<GameObject*()>;
using SceneBuilder = std::function<void()>;

class SceneManager {
public:
    // Build indexes follow the order of registration, from 0.
    void Register(const std::string& name, SceneBuilder builder);
    bool HasScene(const std::string& name) const;
    // Outside a frame the scene loads at once; inside one, at the end of it.
    // An unknown name logs an error and returns false.
    bool LoadScene(const std::string& name);
    bool LoadScene(int buildIndex);
    const std::string& activeSceneName() const { return active_; }
    int activeSceneBuildIndex() const;
    const std::vector<std::string>& sceneNames() const { return order_; }
    bool loadPending() const { return !pending_.empty(); }

    Event<const std::string&> sceneLoaded;  // after the builder ran and every object woke

private:
    friend class Engine;
    std::unordered_map<std::string, SceneBuilder> builders_;
    std::vector<std::string> order_;
    std::string active_;
    std::string pending_;
};

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& current();
    static bool exists();

    // One frame of `deltaTime` real seconds.
    void Step(float deltaTime = 1.0f / 60.0f);
    void RunFrames(int frames, float deltaTime = 1.0f / 60.0f);
    int frameIndex() const { return frame_; }

    SceneManager& scenes() { return scenes_; }

    template <typename T>
    T* AddSystem(std::unique_ptr<T> system) {
        T* raw = system.get();
        systemsByType_[typeid(T)] = raw;
        systems_.push_back(std::move(system));
        systemsSerial_ = NextSystemsSerial();
        return raw;
    }
    // Components ask for their system on every call (an agent for its
    // crowd), so the last answer per type is kept; it is good while neither
    // the engine nor its list of systems changed (the serial is unique to
    // both across engines).
    template <typename T>
    T* GetSystem() const {
        struct Cached {
            std::uint64_t serial = 0;
            T* system = nullptr;
        };
        thread_local Cached cached;
        if (cached.serial == systemsSerial_) return cached.system;
        auto it = systemsByType_.find(typeid(T));
        T* found = it == systemsByType_.end() ? nullptr : static_cast<T*>(it->second);
        cached = {systemsSerial_, found};
        return found;
    }

    // Application notifications, broadcast to every live component.
    void SetApplicationPause(bool paused);
    void SetApplicationFocus(bool focused);
    void Quit();  // broadcasts OnApplicationQuit and asks the main loop to stop
    bool quitRequested() const { return quitRequested_; }
    Event<bool> applicationPaused;
    Event<bool> applicationFocused;
    Event<> applicationQuitting;

    // Objects created while a build scope is open get Awake when it closes,
    // so a builder can fill a component's fields before it wakes.
    void BeginBuild() { ++buildDepth_; }
    void EndBuild();

    std::size_t objectCount() const;
    std::size_t routineCount() const;
    const std::vector<GameObject*> allObjects() const;

    // Used by GameObject / Component; game code calls the free functions below.
    GameObject* CreateObject(std::string name, Transform* parent);
    void RequestDestroy(GameObject* object);
    void RequestDestroy(Component* component);
    void DestroyImmediate(GameObject* object);
    RoutineHandle StartRoutine(Component* host, Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopRoutinesOf(const Component* host);
    void ComponentAttached(Component* c);
    void ObjectActivationChanged(GameObject* object);
    void ComponentEnabledChanged(Component* c);

private:
    friend class SceneManager;
    friend class GameObject;  // borrows childrenScratch_
    struct Task;
    void WakeComponent(Component* c);
    void RunStarts();
    void RunFixedSteps();
    void RunUpdates();
    void RunLateUpdates();
    void ResumeRoutines(bool endOfFrame);
    void ResumeTask(Task& task);
    void FlushDestroys();
    void DestroyObjectsNow(const std::vector<GameObject*>& roots);
    void DestroyComponentNow(Component* c);
    void RunDestroyHooks(Component* c);
    void DropDestroyedFromLists();
    void NotifyDisabled(Component* c);
    void LoadPendingScene();
    void PruneLists();

    SceneManager scenes_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Ref<Component>> pendingAwake_;
    std::vector<Ref<Component>> pendingStart_;
    std::vector<Ref<Component>> startBatch_;  // the Start calls of the frame under way
    std::vector<Component*> fixedUpdaters_, updaters_, lateUpdaters_;
    // Room ObjectActivationChanged lists components in, used as a stack: a
    // handler that switches other objects lists theirs above.
    std::vector<Component*> activationScratch_;
    // The same for the children GameObject::RefreshActiveInHierarchy visits.
    std::vector<Transform*> childrenScratch_;
    std::vector<Ref<GameObject>> pendingDestroyObjects_;
    std::vector<Ref<Component>> pendingDestroyComponents_;
    std::vector<std::unique_ptr<Task>> tasks_;
    std::vector<std::unique_ptr<Task>> spareTasks_;  // ended, kept for reuse
    std::uint64_t nextRoutineId_ = 0;
    std::vector<std::unique_ptr<EngineSystem>> systems_;
    std::unordered_map<std::type_index, EngineSystem*> systemsByType_;
    static std::uint64_t NextSystemsSerial();
    std::uint64_t systemsSerial_ = NextSystemsSerial();
    float fixedAccumulator_ = 0;
    int buildDepth_ = 0;
    int frame_ = 0;
    bool inFrame_ = false;
    bool loadingScene_ = false;
    bool quitRequested_ = false;
    bool listsDirty_ = false;
};

// The engine's object operations, as game code writes them.
GameObject* Instantiate(const Prefab& prefab, const Vec3& position = {0, 0, 0},
                        const Quat& rotation = Quat{1, 0, 0, 0}, Transform* parent = nullptr);
void Destroy(GameObject* object);  // deferred to the end of the frame
void Destroy(Component* component);
void DestroyImmediate(GameObject* object);
void DontDestroyOnLoad(GameObject* object);

template <typename T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    std::vector<T*> out;
    for (GameObject* o : Engine::current().allObjects()) {
        if (o->isBeingDestroyed() || (!includeInactive && !o->activeInHierarchy())) continue;
        for (T* c : o->GetComponents<T>()) out.push_back(c);
    }
    return out;
}
template <typename T>
T* FindObjectOfType(bool includeInactive = false) {
    auto all = FindObjectsOfType<T>(includeInactive);
    return all.empty() ? nullptr : all.front();
}

// Opens a build scope for its lifetime (see Engine::BeginBuild).
class BuildScope {
public:
    BuildScope() { Engine::current().BeginBuild(); }
    ~BuildScope() { Engine::current().EndBuild(); }
    BuildScope(const BuildScope&) = delete;
    BuildScope& operator=(const BuildScope&) = delete;
};

}  // namespace ww

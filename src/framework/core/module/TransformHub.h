#pragma once

namespace engine {
class GameObject;
}

namespace Vrel {

// Shared scene anchors (kept in the process context's FrameworkRuntime). The window manager's
// layout step and the sound module set them; the two pool anchors are made on first access.
class TransformHub {
  public:
    static engine::GameObject* uiCamera();
    static engine::GameObject* eventSystem();
    static engine::GameObject* mainCanvas();
    static engine::GameObject* rootUI();
    static engine::GameObject* bottomUI();
    static engine::GameObject* middleUI();
    static engine::GameObject* topUI();
    static engine::GameObject* screenUI();
    static engine::GameObject* rootSound();

    // "PoolUI" under rootUI (none while rootUI is not set), and "PoolUI" kept across scenes.
    static engine::GameObject* poolUI();
    static engine::GameObject* poolScene();

    // Framework-internal setters.
    static void SetUiCamera(engine::GameObject* p);
    static void SetEventSystem(engine::GameObject* p);
    static void SetMainCanvas(engine::GameObject* p);
    static void SetRootUI(engine::GameObject* p);
    static void SetBottomUI(engine::GameObject* p);
    static void SetMiddleUI(engine::GameObject* p);
    static void SetTopUI(engine::GameObject* p);
    static void SetScreenUI(engine::GameObject* p);
    static void SetRootSound(engine::GameObject* p);
    // Forgets every anchor (the framework's detach step).
    static void Reset();
};

}  // namespace Vrel

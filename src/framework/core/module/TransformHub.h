#pragma once

namespace engine {
class GameObject;
}

namespace Vrel {

// Shared scene anchors. The window manager's layout step and the sound module set them; the two
// pool anchors are made on first access.
class TransformHub {
  public:
    static engine::GameObject* uiCamera() { return sUiCamera; }
    static engine::GameObject* eventSystem() { return sEventSystem; }
    static engine::GameObject* mainCanvas() { return sMainCanvas; }
    static engine::GameObject* rootUI() { return sRootUI; }
    static engine::GameObject* bottomUI() { return sBottomUI; }
    static engine::GameObject* middleUI() { return sMiddleUI; }
    static engine::GameObject* topUI() { return sTopUI; }
    static engine::GameObject* screenUI() { return sScreenUI; }
    static engine::GameObject* rootSound() { return sRootSound; }

    // "PoolUI" under rootUI (none while rootUI is not set), and "PoolUI" kept across scenes.
    static engine::GameObject* poolUI();
    static engine::GameObject* poolScene();

    // Framework-internal setters.
    static void SetUiCamera(engine::GameObject* p) { sUiCamera = p; }
    static void SetEventSystem(engine::GameObject* p) { sEventSystem = p; }
    static void SetMainCanvas(engine::GameObject* p) { sMainCanvas = p; }
    static void SetRootUI(engine::GameObject* p) { sRootUI = p; }
    static void SetBottomUI(engine::GameObject* p) { sBottomUI = p; }
    static void SetMiddleUI(engine::GameObject* p) { sMiddleUI = p; }
    static void SetTopUI(engine::GameObject* p) { sTopUI = p; }
    static void SetScreenUI(engine::GameObject* p) { sScreenUI = p; }
    static void SetRootSound(engine::GameObject* p) { sRootSound = p; }
    // Forgets every anchor (the framework's detach step).
    static void Reset();

  private:
    static inline engine::GameObject* sUiCamera = nullptr;
    static inline engine::GameObject* sEventSystem = nullptr;
    static inline engine::GameObject* sMainCanvas = nullptr;
    static inline engine::GameObject* sRootUI = nullptr;
    static inline engine::GameObject* sBottomUI = nullptr;
    static inline engine::GameObject* sMiddleUI = nullptr;
    static inline engine::GameObject* sTopUI = nullptr;
    static inline engine::GameObject* sScreenUI = nullptr;
    static inline engine::GameObject* sRootSound = nullptr;
    static inline engine::GameObject* sPoolUI = nullptr;
    static inline engine::GameObject* sPoolScene = nullptr;
};

}  // namespace Vrel

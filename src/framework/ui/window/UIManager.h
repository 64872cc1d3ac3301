#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/core/module/LuGameModule.h"
#include "framework/ui/window/UControllerBase.h"
#include "framework/ui/window/ULoadData.h"
#include "framework/ui/window/WindowFactoryHelper.h"
#include "framework/ui/window/WindowOrderHelper.h"

namespace engine {
class GameObject;
}

namespace Vrel {

class IBundleResponse;
class LoadManager;

// The framework's window module: opens, shows, hides and closes windows whose views are cloned
// from templates in "UIModule" bundles, stacked in four layers. Requests are queued and carried
// out once per frame on the agent's tick. Its Init builds the UI root under which the views live.
class UIManager : public LuGameModule {
  public:
    UIManager();
    ~UIManager() override;

    void OnEvent(ModuleState pState) override;

    // Where window bundles are read from. Without one given, the first window that needs its bundle
    // takes the asset module's loader.
    void UseLoader(LoadManager* pLoader) { mLoader = pLoader; }

    template <class T>
    std::shared_ptr<T> Open(int pTag = -1) {
        std::shared_ptr<T> window = Acquire<T>();
        if (!window->OnOpenRequest()) {
            return window;
        }
        window->tag = pTag;
        OpenWindow(*window);
        return window;
    }
    template <class T>
    std::shared_ptr<T> PreLoad() {
        std::shared_ptr<T> window = Acquire<T>();
        PreLoad(*window);
        return window;
    }
    void PreLoad(UControllerBase& pController) { Queue(pController, URequestState::PreLoad); }
    // The one controller of a window class, made (without a view) on first ask.
    template <class T>
    std::shared_ptr<T> Controller() {
        return Acquire<T>();
    }
    template <class T>
    void Hide() {
        if (UControllerBase* window = Find(WindowFactoryHelper::ClassName<T>())) {
            Hide(*window);
        }
    }
    void Hide(UControllerBase& pController);
    template <class T>
    void Close() {
        Close(WindowFactoryHelper::ClassName<T>());
    }
    void Close(std::string_view pName);
    template <class T>
    void Dispose() {
        Dispose(WindowFactoryHelper::ClassName<T>());
    }
    void Dispose(std::string_view pName);
    template <class T>
    void SendCommand(int pCmd) {
        UControllerBase* window = Find(WindowFactoryHelper::ClassName<T>());
        if (window && window->isInit) {
            window->OnCommand(pCmd);
        }
    }
    template <class T>
    std::shared_ptr<T> Get() const {
        auto found = mControllers.find(WindowFactoryHelper::ClassName<T>());
        return found == mControllers.end() ? nullptr : std::static_pointer_cast<T>(found->second);
    }

    // Shared fonts and pictures are not kept by this module: these answer none.
    const std::string* GetConmonFont(std::string_view /*pName*/) const { return nullptr; }
    const std::string* GetCommonSprite(std::string_view /*pName*/) const { return nullptr; }
    const std::string* GetCommonTexture(std::string_view /*pName*/) const { return nullptr; }

    const WindowOrderHelper& Orders(UViewLayer pLayer) const { return mOrders[LayerIndex(pLayer)]; }
    engine::GameObject* LayerNode(UViewLayer pLayer) const { return mLayerNodes[LayerIndex(pLayer)]; }
    bool IsModuleLoaded(std::string_view pUiName) const { return mLoaded.contains(pUiName); }
    std::size_t pendingRequests() const { return mWaitList.size(); }

  private:
    template <class T>
    std::shared_ptr<T> Acquire() {
        const std::string name = WindowFactoryHelper::ClassName<T>();
        if (auto found = mControllers.find(name); found != mControllers.end()) {
            return std::static_pointer_cast<T>(found->second);
        }
        auto created = std::make_shared<T>();
        created->name = name;
        mControllers.emplace(name, created);
        return created;
    }
    UControllerBase* Find(std::string_view pName) const;
    bool IsCached(const UControllerBase& pController) const;

    void BuildRoot();
    void Clear();
    void OpenWindow(UControllerBase& pController);
    void Queue(UControllerBase& pController, URequestState pRequest);
    void OnUpdate();
    void Process(UControllerBase& pController);

    void LoadWindow(UControllerBase& pController, URequestState pRequest);
    void OnBundle(const std::string& pUiName, IBundleResponse* pResponse);
    void FailModule(const std::string& pUiName, const std::string& pWhy);
    void AfterLoad(UControllerBase& pController, URequestState pRequest);
    bool MakeView(UControllerBase& pController, const ULoadData& pData);
    bool Registered(const UControllerBase& pController) const;

    void ShowStep(UControllerBase& pController);
    void HideStep(UControllerBase& pController, LuGameAction<> pThen);
    void CloseStep(UControllerBase& pController);
    void DestroyView(UControllerBase& pController);
    bool TweenApplies(const UControllerBase& pController) const;

    LoadManager* mLoader = nullptr;
    std::array<WindowOrderHelper, 4> mOrders{
        WindowOrderHelper(UViewLayer::Bottom), WindowOrderHelper(UViewLayer::Middle),
        WindowOrderHelper(UViewLayer::Top), WindowOrderHelper(UViewLayer::Screen)};
    std::array<engine::GameObject*, 4> mLayerNodes{};
    std::map<std::string, std::shared_ptr<UControllerBase>, std::less<>> mControllers;
    std::vector<std::shared_ptr<UControllerBase>> mWaitList;
    std::vector<std::shared_ptr<UControllerBase>> mProcessing;
    std::map<std::string, std::unique_ptr<ULoadData>, std::less<>> mLoading;
    std::map<std::string, std::unique_ptr<ULoadData>, std::less<>> mLoaded;
    // Bundle answers arriving after this module is gone find the token expired.
    std::shared_ptr<UIManager*> mAlive;
};

}  // namespace Vrel

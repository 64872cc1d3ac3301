/*
 * Takes windows through loading, showing, hiding and closing by way of a queue. A call such as
 * OpenWindow or Hide marks the controller and queues it, and OnUpdate later runs the step its
 * requestState asks for. Loading gets the bundle module once for all windows that wait on it,
 * makes their views and queues the show. Being registered in a layer's order list means "opened
 * and not hidden since", and the later steps check it before showing anything. Dispose is the
 * exception: it works at once, on every cached window of the module.
 */
#include "framework/ui/window/UIManager.h"

#include <algorithm>
#include <exception>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "framework/core/agent/MonoManager.h"
#include "framework/core/log/TLogger.h"
#include "framework/core/module/LumbraApp.h"
#include "framework/core/module/ModuleHub.h"
#include "framework/core/util/TransUtil.h"
#include "framework/ui/bundle/IBundleResponse.h"
#include "framework/ui/bundle/LoadManager.h"
#include "framework/ui/load/AssetManager.h"
#include "framework/ui/window/IUITweenEffect.h"
#include "framework/ui/window/UCompBase.h"
#include "framework/ui/window/UIRoot.h"

namespace Vrel {
namespace {

// Local x where a view is parked from its making until it is shown, and again after it is hidden.
constexpr float kHiddenX = -5000;

// Runs one step of a window, logging what a controller's code throws so the queue goes on.
template <class Call>
void Guarded(const UControllerBase& pController, std::string_view pWhat, Call pCall) {
    // Catches std::exception and what derives from it; anything else thrown passes on to the
    // caller.
    try {
        pCall();
    } catch (const std::exception& error) {
        TLogger::LogEx(error, "UI " + pController.name + " " + std::string(pWhat));
    }
}

// Calls a once-only callback and clears it first, so it is gone even when it throws.
void CallOnce(UControllerBase::Callback& pSlot, UControllerBase& pController, std::string_view pWhat) {
    UControllerBase::Callback callback = std::move(pSlot);
    // Emptied before the call, so a new callback set from inside the old one is kept.
    pSlot = UControllerBase::Callback();
    Guarded(pController, pWhat, [&] { callback(pController); });
}

}  // namespace

// Bundle answers hold a weak_ptr to this cell instead of the manager, so one that arrives after
// the manager is gone finds nothing to call.
UIManager::UIManager() : mAlive(std::make_shared<UIManager*>(this)) {}

UIManager::~UIManager() {
    *mAlive = nullptr;
}

void UIManager::OnEvent(ModuleState pState) {
    if (pState == ModuleState::Init) {
        BuildRoot();
        ModuleHub::Mono().AddUpdate(LuGameAction<>::From(this, &UIManager::OnUpdate));
    } else if (pState == ModuleState::Launch) {
        // A launch drops every window without running its OnHide or OnClose.
        Clear();
    }
}

void UIManager::BuildRoot() {
    engine::World* world = LumbraApp::World();
    if (!world) {
        TLogger::Error("UI root not built: the framework is not attached to a world");
        return;
    }
    RegisterWindowComponents(*world);
    mLayerNodes = UIRoot::Build();
}

void UIManager::Clear() {
    for (WindowOrderHelper& orders : mOrders) {
        orders.Clear();
    }
    for (engine::GameObject* layer : mLayerNodes) {
        if (layer) {
            TransUtil::ClearChild(*layer);
        }
    }
    // Controllers may outlive the cache through pointers held elsewhere, so their pointers into
    // the destroyed views are cleared first. The modules in mLoaded stay, and a window opened
    // later can use them without a new load.
    for (auto& [name, controller] : mControllers) {
        controller->gameObject = nullptr;
        controller->transform = nullptr;
        controller->rectTransform = nullptr;
        controller->comp = nullptr;
        controller->mTween = nullptr;
    }
    mControllers.clear();
    mWaitList.clear();
}

UControllerBase* UIManager::Find(std::string_view pName) const {
    auto found = mControllers.find(pName);
    return found == mControllers.end() ? nullptr : found->second.get();
}

bool UIManager::IsCached(const UControllerBase& pController) const {
    // Compares the object and not just the name: after a close, a new controller may be cached
    // under the same name while the old one is still held somewhere.
    return Find(pController.name) == &pController;
}

bool UIManager::Registered(const UControllerBase& pController) const {
    const auto& list = Orders(pController.layer).list();
    return std::find(list.begin(), list.end(), &pController) != list.end();
}

void UIManager::OpenWindow(UControllerBase& pController) {
    switch (pController.state) {
        case ULifeState::Showed:
            // Already on screen, so nothing is queued: the window comes to the top of its layer
            // and OnShow runs again inside this call.
            mOrders[LayerIndex(pController.layer)].MoveToTop(pController);
            Guarded(pController, "OnShow", [&] { pController.OnShow(); });
            return;
        case ULifeState::Showing:
        case ULifeState::Hiding:
        case ULifeState::Closing:
            return;
        default:
            // Registered now and not when the load ends, so that a Hide made in between can take
            // it back; AfterLoad and ShowStep both look at this registration.
            mOrders[LayerIndex(pController.layer)].Register(pController);
            Queue(pController, URequestState::Load);
    }
}

void UIManager::Hide(UControllerBase& pController) {
    // Relies on the order of ULifeState: a window still showing, or in any state after Showed,
    // ignores the call.
    if (pController.state == ULifeState::Showing || pController.state > ULifeState::Showed) {
        return;
    }
    // State and order list change at once, though the hiding itself waits for the queue. Hidden
    // while its bundle is being read, a window is no longer Loading, so OnBundle makes no view for
    // it, and no longer registered, so AfterLoad does not show it.
    pController.state = ULifeState::Hiding;
    mOrders[LayerIndex(pController.layer)].Remove(pController);
    Queue(pController, URequestState::Hide);
}

void UIManager::Close(std::string_view pName) {
    UControllerBase* window = Find(pName);
    if (!window || window->state == ULifeState::Closing) {
        return;
    }
    if (window->state == ULifeState::Hiding) {
        TLogger::Error("UI Is Hiding, You Can Close Directly");
        return;
    }
    // The order entry stays until HideStep removes it. A show tween still running finds the state
    // changed and ends without calling OnShow.
    window->state = ULifeState::Closing;
    Queue(*window, URequestState::Close);
}

void UIManager::Dispose(std::string_view pName) {
    UControllerBase* window = Find(pName);
    if (!window) {
        return;
    }
    // Copied with the controllers below before anything is removed: CloseStep erases entries from
    // mControllers, which would break a loop running over that map.
    const std::string uiName(window->uiName());
    std::vector<std::shared_ptr<UControllerBase>> module;
    for (const auto& [name, controller] : mControllers) {
        if (controller->uiName() == uiName) {
            module.push_back(controller);
        }
    }
    for (const std::shared_ptr<UControllerBase>& controller : module) {
        // At once: a tween would finish after the view is gone.
        controller->isChangeTween = true;
        controller->tweenChangeValue = false;
        if (controller->hasView()) {
            // With the tween off, the whole hide and close runs inside this call, so OnHide and
            // OnClose are done before the module's data is released. A window without a view gets
            // neither.
            CloseStep(*controller);
        } else {
            mOrders[LayerIndex(controller->layer)].Remove(*controller);
        }
        DestroyView(*controller);
        controller->state = ULifeState::None;
        // A window disposed during OnUpdate may still stand in mProcessing; with None its entry
        // does nothing when its turn comes.
        controller->requestState = URequestState::None;
        mControllers.erase(controller->name);
        std::erase(mWaitList, controller);
    }
    // A bundle still being read finds no record when it arrives, and OnBundle then deletes it.
    mLoading.erase(uiName);
    if (auto loaded = mLoaded.find(uiName); loaded != mLoaded.end()) {
        // Released only after all views of the module are gone, because their UCompBase scripts
        // point to this data.
        loaded->second->Release();
        mLoaded.erase(loaded);
        if (mLoader) {
            mLoader->DelBundle(AssetSubType::UIModule, uiName);
        }
    }
}

void UIManager::Queue(UControllerBase& pController, URequestState pRequest) {
    // One request per window: a newer one replaces one not yet run. The list holds only the
    // controller, so what runs is decided when its turn comes. Open and then Hide before the
    // update, for example, leaves Hide.
    pController.requestState = pRequest;
    mWaitList.push_back(pController.shared_from_this());
}

void UIManager::OnUpdate() {
    if (mWaitList.empty()) {
        return;
    }
    // Works on a swapped-out list, so requests made by the steps themselves go to mWaitList and
    // run on the next update instead of growing the list being walked.
    mProcessing.swap(mWaitList);
    mWaitList.clear();
    for (std::size_t i = 0; i < mProcessing.size(); ++i) {
        // This copy keeps the controller alive while its own step erases it from the cache.
        std::shared_ptr<UControllerBase> controller = mProcessing[i];
        Guarded(*controller, "request", [&] { Process(*controller); });
    }
    mProcessing.clear();
}

void UIManager::Process(UControllerBase& pController) {
    switch (pController.requestState) {
        case URequestState::PreLoad:
        case URequestState::Load:
            LoadWindow(pController, pController.requestState);
            return;
        case URequestState::Show:
            ShowStep(pController);
            return;
        case URequestState::Hide:
            HideStep(pController, {});
            return;
        case URequestState::Close:
            CloseStep(pController);
            return;
        // None is left by Dispose, which does its work directly and not through the queue.
        case URequestState::None:
        case URequestState::Dispose:
            return;
    }
}

void UIManager::LoadWindow(UControllerBase& pController, URequestState pRequest) {
    if (pController.state == ULifeState::Loading) {
        return;
    }
    // A view kept from an earlier showing is used again: a hidden window that is reopened needs no
    // load and no new view.
    if (pController.hasView() && pController.state >= ULifeState::Instatiated) {
        AfterLoad(pController, pRequest);
        return;
    }
    const std::string uiName(pController.uiName());
    // The module is already in memory, so the view is made within this update. When MakeView fails
    // there is no view, and AfterLoad deals with that.
    if (auto loaded = mLoaded.find(uiName); loaded != mLoaded.end()) {
        pController.state = ULifeState::Loaded;
        MakeView(pController, *loaded->second);
        AfterLoad(pController, pRequest);
        return;
    }
    std::weak_ptr<UControllerBase> weak = pController.weak_from_this();
    // Holds the window weakly, so a waiting load does not rely on it still being there. The
    // request is the one that started this load, and it decides in AfterLoad whether the window is
    // shown.
    LuGameAction<> done([this, weak, pRequest] {
        if (std::shared_ptr<UControllerBase> window = weak.lock()) {
            AfterLoad(*window, pRequest);
        }
    });
    pController.state = ULifeState::Loading;
    if (auto loading = mLoading.find(uiName); loading != mLoading.end()) {
        ULoadData& data = *loading->second;
        // Joins the load under way: two windows of one module lead to a single LoadBundle and two
        // entries here. Both lists grow together, since OnBundle pairs callback i with window i.
        if (std::find(data.uiObjList.begin(), data.uiObjList.end(), pController.shared_from_this()) ==
            data.uiObjList.end()) {
            data.uiObjList.push_back(pController.shared_from_this());
            data.callback.push_back(std::move(done));
        }
        return;
    }
    auto data = std::make_unique<ULoadData>();
    data->abName = uiName;
    data->uiObjList.push_back(pController.shared_from_this());
    data->callback.push_back(std::move(done));
    // Recorded before the loader is asked, so that an answer given straight away already finds its
    // record.
    mLoading.emplace(uiName, std::move(data));
    if (!mLoader) {
        mLoader = &ModuleHub::Asset().Loader();
    }
    std::weak_ptr<UIManager*> alive = mAlive;
    mLoader->LoadBundle(AssetSubType::UIModule, uiName, [alive, uiName](IBundleResponse* pResponse) {
        if (std::shared_ptr<UIManager*> self = alive.lock(); self && *self) {
            (*self)->OnBundle(uiName, pResponse);
        }
    });
}

void UIManager::FailModule(const std::string& pUiName, const std::string& pWhy) {
    auto loading = mLoading.find(pUiName);
    if (loading == mLoading.end()) {
        return;
    }
    // Taken out of mLoading before any callback runs, so a callback that opens a window of this
    // module again starts a fresh load instead of joining the failed one.
    std::unique_ptr<ULoadData> data = std::move(loading->second);
    mLoading.erase(loading);
    TLogger::Error("UI module " + pUiName + " not loaded: " + pWhy);
    for (const std::shared_ptr<UControllerBase>& window : data->uiObjList) {
        // A window hidden or closed in the meantime keeps its state; only one still waiting goes
        // back to None.
        if (window->state == ULifeState::Loading) {
            window->state = ULifeState::None;
        }
        mOrders[LayerIndex(window->layer)].Remove(*window);
        // A preload waiting on this window counts it as done, loaded or not, instead of waiting on.
        if (window->preloadCallback) {
            CallOnce(window->preloadCallback, *window, "preload callback");
        }
    }
}

void UIManager::OnBundle(const std::string& pUiName, IBundleResponse* pResponse) {
    auto loading = mLoading.find(pUiName);
    // No record means the module was disposed while its bundle was read, so a bundle that did
    // arrive is given back.
    if (loading == mLoading.end()) {
        if (pResponse && mLoader) {
            mLoader->DelBundle(*pResponse);
        }
        return;
    }
    if (!pResponse) {
        FailModule(pUiName, "its bundle could not be read");
        return;
    }
    ULoadData& data = *loading->second;
    pResponse->LoadAllAssetAsync([&data](IBundleResponse& pBundle) {
        for (const std::string& asset : pBundle.GetAllAssets()) {
            if (const std::string* bytes = pBundle.GetAsset(asset)) {
                data.File(asset, *bytes);
            }
        }
    });
    if (mLoader) {
        mLoader->UnloadBundleLink(*pResponse);
    }
    // The record enters mLoaded before any view is made: the views keep a pointer to it, and a
    // window of this module opened from a callback finds it there.
    ULoadData& record = *mLoaded.insert_or_assign(pUiName, std::move(loading->second)).first->second;
    mLoading.erase(pUiName);
    // Moved into locals, so the loops do not depend on the record, which a callback may remove by
    // disposing the module.
    std::vector<std::shared_ptr<UControllerBase>> windows = std::move(record.uiObjList);
    std::vector<LuGameAction<>> callbacks = std::move(record.callback);
    record.uiObjList.clear();
    record.callback.clear();
    for (const std::shared_ptr<UControllerBase>& window : windows) {
        // One hidden, closed or disposed while its bundle was read gets no view now.
        if (window->state == ULifeState::Loading && IsCached(*window)) {
            window->state = ULifeState::Loaded;
            MakeView(*window, record);
        }
    }
    // Runs for every window, with or without a view, so that AfterLoad can fire each preload
    // callback.
    for (std::size_t i = 0; i < callbacks.size(); ++i) {
        Guarded(*windows[i], "load callback", [&] { callbacks[i](); });
    }
}

bool UIManager::MakeView(UControllerBase& pController, const ULoadData& pData) {
    const std::string templateName(pController.templateName());
    const engine::Template* source = pData.GetTemplate(templateName);
    if (!source) {
        TLogger::Error("找不到预设 " + templateName + " (UI module " + pData.abName + ", window " +
                       pController.name + ")");
        return false;
    }
    engine::GameObject* parent = LayerNode(pController.layer);
    engine::World* world = LumbraApp::World();
    if (!parent || !world) {
        TLogger::Error("UI " + pController.name + " has no layer node to be placed under");
        return false;
    }
    engine::GameObject* view = nullptr;
    try {
        // Only this call is caught here; a template that cannot be built is logged and leaves the
        // controller without a view.
        view = &world->Instantiate(*source, parent);
    } catch (const std::exception& error) {
        TLogger::Error("UI template " + templateName + " of module " + pData.abName +
                       " cannot be built: " + error.what());
        return false;
    }
    view->SetActive(true);
    view->SetName(templateName);
    TransUtil::ResetTransform(*view);
    pController.gameObject = view;
    pController.transform = &view->GetTransform();
    pController.rectTransform = &view->GetTransform();
    pController.comp = view->GetComponent<UCompBase>();
    if (pController.comp) {
        pController.comp->Register(pController, pData);
    }
    // Out of sight until ShowStep moves it to 0, though it is active already.
    TransUtil::SetLocalPositionX(*view, kHiddenX);
    pController.mTween = nullptr;
    if (view->ChildCount() > 0) {
        // Only the first child is searched, and the first component that is an IUITweenEffect is
        // taken.
        for (const auto& component : view->Child(0).Components()) {
            if (auto* tween = dynamic_cast<IUITweenEffect*>(component.get())) {
                pController.mTween = tween;
                break;
            }
        }
    }
    if (pController.mTween) {
        // Finding a tween turns animation on, even over a SwitchTween(false) made before the view
        // existed; ChangeTween still goes before it.
        pController.tweenSwitch = true;
        pController.mTween->Init(pController);
    }
    pController.isLayerDirty = true;
    pController.state = ULifeState::Instatiated;
    return true;
}

void UIManager::AfterLoad(UControllerBase& pController, URequestState pRequest) {
    // Comes before the view check, so whoever waits on the preload hears of it even when no view
    // was made.
    if (pController.preloadCallback) {
        CallOnce(pController.preloadCallback, pController, "preload callback");
    }
    if (!pController.hasView()) {
        // Only a window that was asked to open is reported and taken off its layer; a preload, or
        // a window hidden since, ends quietly.
        if (pRequest == URequestState::Load && Registered(pController)) {
            TLogger::Error("UI " + pController.name + " has no view and is not shown");
            mOrders[LayerIndex(pController.layer)].Remove(pController);
        }
        return;
    }
    // A window opened and not hidden since is shown; any other view waits, hidden.
    if (pRequest == URequestState::Load && Registered(pController)) {
        Queue(pController, URequestState::Show);
    } else if (pController.state < ULifeState::Showing || pController.state > ULifeState::Showed) {
        pController.gameObject->SetActive(false);
    }
}

bool UIManager::TweenApplies(const UControllerBase& pController) const {
    // A ChangeTween value wins over the standing switch. With tweenSwitch true and
    // ChangeTween(false), this show or hide is immediate; finishing it clears isChangeTween, so
    // the next one animates again.
    const bool on = pController.isChangeTween ? pController.tweenChangeValue : pController.tweenSwitch;
    return on && pController.mTween != nullptr;
}

void UIManager::ShowStep(UControllerBase& pController) {
    if (pController.state == ULifeState::Showing) {
        return;
    }
    if (pController.state == ULifeState::Showed) {
        pController.OnShow();
        return;
    }
    // Hidden or disposed between the load and this step, the window is left alone.
    if (!pController.hasView() || !Registered(pController)) {
        return;
    }
    pController.state = ULifeState::Showing;
    pController.gameObject->SetActive(true);
    TransUtil::SetLocalPositionX(*pController.gameObject, 0);
    if (!pController.isInit) {
        // Set before the call, so an OnInit that throws is not tried again for this view.
        pController.isInit = true;
        pController.OnInit();
    }
    mOrders[LayerIndex(pController.layer)].ApplyOrder(pController);
    const bool tween = TweenApplies(pController);
    std::weak_ptr<UControllerBase> weak = pController.weak_from_this();
    auto finish = [weak, tween] {
        std::shared_ptr<UControllerBase> window = weak.lock();
        // The tween may end late. If the window is gone, or Close has moved it to Closing in the
        // meantime, its showing no longer counts.
        if (!window || window->state != ULifeState::Showing) {
            return;
        }
        window->isChangeTween = false;
        Guarded(*window, "show", [&] {
            if (tween) {
                window->OnAnimInEnd();
            }
            window->OnShow();
        });
        // Reached even when a hook throws a std::exception, as Guarded logs it, so the window does
        // not stay stuck in Showing.
        window->state = ULifeState::Showed;
    };
    if (!tween) {
        finish();
        return;
    }
    pController.OnAnimInBegin();
    pController.mTween->PlayIn(finish);
}

void UIManager::HideStep(UControllerBase& pController, LuGameAction<> pThen) {
    // Close has not taken the window off its layer yet, so it is done here.
    mOrders[LayerIndex(pController.layer)].Remove(pController);
    const bool tween = pController.hasView() && TweenApplies(pController);
    std::weak_ptr<UControllerBase> weak = pController.weak_from_this();
    // The whole end of the hide lives here, so it is the same with or without a tween: called at
    // once when there is none, handed to PlayOut otherwise.
    auto finish = [weak, tween, pThen] {
        std::shared_ptr<UControllerBase> window = weak.lock();
        if (!window) {
            return;
        }
        Guarded(*window, "hide", [&] {
            if (tween) {
                window->OnAnimOutEnd();
            }
        });
        window->isChangeTween = false;
        if (window->gameObject) {
            window->gameObject->SetActive(false);
            TransUtil::SetLocalPositionX(*window->gameObject, kHiddenX);
        }
        Guarded(*window, "OnHide", [&] { window->OnHide(); });
        // Set before the hide callback, so a callback that opens the window again gets past
        // OpenWindow, which ignores one in Hiding or Closing.
        window->state = ULifeState::Hided;
        CallOnce(window->hideCallback, *window, "hide callback");
        pThen();
    };
    if (!tween) {
        finish();
        return;
    }
    pController.OnAnimOutBegin();
    pController.mTween->PlayOut(finish);
}

void UIManager::CloseStep(UControllerBase& pController) {
    std::weak_ptr<UControllerBase> weak = pController.weak_from_this();
    // A close is a hide with more to do after it: this part runs last in HideStep's finish, so
    // OnHide and the hide callback come before OnClose.
    HideStep(pController, LuGameAction<>([this, weak] {
                 std::shared_ptr<UControllerBase> window = weak.lock();
                 if (!window) {
                     return;
                 }
                 // OnClose runs while the view still exists, inactive and parked; only then is it
                 // destroyed.
                 Guarded(*window, "OnClose", [&] { window->OnClose(); });
                 DestroyView(*window);
                 // The module's data stays loaded, so only the view has to be made again if this
                 // controller is reopened.
                 window->state = ULifeState::Loaded;
                 if (IsCached(*window)) {
                     mControllers.erase(window->name);
                 }
             }));
}

void UIManager::DestroyView(UControllerBase& pController) {
    // Does nothing more to a window whose view is already gone, so Dispose can call it again after
    // CloseStep.
    if (pController.gameObject) {
        TransUtil::Destory(*pController.gameObject);
    }
    pController.gameObject = nullptr;
    pController.transform = nullptr;
    pController.rectTransform = nullptr;
    // The script and the tween are components of the destroyed view, so these pointers must go
    // with it.
    pController.comp = nullptr;
    pController.mTween = nullptr;
    pController.isInit = false;
}

}  // namespace Vrel

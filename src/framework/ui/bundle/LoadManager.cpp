/*
 * Reads bundle files on worker threads and shares each loaded bundle by counted references. An
 * operation waits in mRequestDic while its dependencies, then its own file, are loaded, and moves
 * to mOperationCache once read. Control runs from Load through Create, RegisterDependencies,
 * Start, BeginRead and OnRead to ReportLoaded or Fail. The maps and counts belong to the main
 * thread; the worker gets a path and a result object. Refresh should come before the first load,
 * since it supplies the patch names and the dependency lists.
 */
#include "framework/ui/bundle/LoadManager.h"

#include <system_error>
#include <utility>

#include "framework/core/agent/ThreadManager.h"
#include "framework/core/log/LuGameException.h"
#include "framework/core/log/TLogger.h"
#include "framework/core/module/LumbraApp.h"
#include "framework/core/timer/TimerManager.h"
#include "framework/ui/asset/LoadHelper.h"

namespace Vrel {

struct LoadManager::ReadResult {
    std::optional<BundleFile> file;
    std::string error;
};

// The timer module is held by reference, so it must exist before the loader and outlast it: the
// destructor still removes timers from it.
LoadManager::LoadManager(BundleFolders pFolders)
    : mFolders(std::move(pFolders)),
      mTimers(LumbraApp::Timer()),
      mAlive(std::make_shared<LoadManager*>(this)) {}

// Timer callbacks capture a bare `this` and do not test mAlive, so they must be removed here.
LoadManager::~LoadManager() {
    Clear();
}

bool LoadManager::Refresh() {
    // The scan comes first because LoadPathOf consults it: a patched manifest is found only once
    // its name is in mPatchMap.
    RescanPatch();
    return ReadManifest();
}

void LoadManager::RescanPatch() {
    // Old names are dropped first, so a patch file deleted since the last scan falls back to the
    // built-in one.
    mPatchMap.clear();
    if (mFolders.patch.empty()) {
        return;
    }
    std::error_code error;
    if (!std::filesystem::exists(mFolders.patch, error)) {
        std::filesystem::create_directories(mFolders.patch, error);
        if (error) {
            TLogger::Error("bundle patch folder " + mFolders.patch.string() +
                           " cannot be made: " + error.message());
        }
        return;
    }
    for (const auto& entry : std::filesystem::directory_iterator(mFolders.patch, error)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file(error) && BundleManifest::IsBundleName(name)) {
            mPatchMap.insert(name);
        }
    }
    if (error) {
        TLogger::Error("bundle patch folder " + mFolders.patch.string() +
                       " cannot be listed: " + error.message());
    }
}

bool LoadManager::ReadManifest() {
    const std::filesystem::path path = LoadPathOf(LoadHelper::ManifestAbName());
    try {
        const BundleFile file = BundleFile::ReadFile(path);
        const BundleEntry* entry = file.Find(BundleManifest::kEntryName);
        if (!entry) {
            throw BundleFormatError("bundle " + path.string() + ": holds no " +
                                    std::string(BundleManifest::kEntryName));
        }
        // A Parse that throws never reaches the assignment, which is how the earlier manifest
        // survives.
        mManifest = BundleManifest::Parse(entry->data, path.string());
        return true;
    } catch (const BundleFormatError& error) {
        TLogger::Error(error.what());
        return false;
    }
}

std::filesystem::path LoadManager::LoadPathOf(std::string_view pAbName) const {
    // Patch files are read from the folder that was scanned for them.
    return (mPatchMap.contains(pAbName) ? mFolders.patch : mFolders.builtIn) / pAbName;
}

const BundleOperation* LoadManager::Cached(std::string_view pAbName) const {
    const auto found = mOperationCache.find(pAbName);
    return found == mOperationCache.end() ? nullptr : found->second.get();
}

BundleOperation* LoadManager::Find(std::string_view pAbName) {
    if (const auto found = mRequestDic.find(pAbName); found != mRequestDic.end()) {
        return found->second.get();
    }
    if (const auto found = mOperationCache.find(pAbName); found != mOperationCache.end()) {
        return found->second.get();
    }
    return nullptr;
}

void LoadManager::LoadBundle(AssetSubType pSubType, std::string_view pAssetName, BundleCallback pCallback) {
    Load({LoadHelper::GetAbName(pAssetName, pSubType), std::string(pAssetName), pSubType, false,
          std::move(pCallback)});
}

void LoadManager::LoadAsset(AssetSubType pSubType, std::string_view pAssetName, BundleCallback pCallback) {
    Load({LoadHelper::GetAbName(pAssetName, pSubType), std::string(pAssetName), pSubType, true,
          std::move(pCallback)});
}

void LoadManager::LoadBundleByName(std::string_view pAbName, BundleCallback pCallback) {
    if (!BundleManifest::IsBundleName(pAbName)) {
        TLogger::Error("bundle name '" + std::string(pAbName) +
                       "' is not a plain bundle file name; not loaded");
        if (pCallback) {
            pCallback(nullptr);
        }
        return;
    }
    Load({std::string(pAbName), std::string(pAbName), AssetSubType::Thing, false, std::move(pCallback)});
}

// Takes one reference, then acts by state: a loading bundle queues the callback, a cached one runs
// it before this returns, and an unknown one starts a load. Callers must therefore be ready for
// their callback to run inside their own LoadBundle call.
void LoadManager::Load(Request pRequest) {
    if (const auto loading = mRequestDic.find(pRequest.abName); loading != mRequestDic.end()) {
        BundleOperation& operation = *loading->second;
        ++operation.referenceCount;
        // isAssetFirst and mLoadName belong to the request that created the operation, so a later
        // one brings its own asset step, run just before its callback.
        if (pRequest.assetFirst) {
            // Answered with the bundle's list, so a failed read answers it too (with none).
            operation.mBundleLoadedCallback.push_back(
                [name = pRequest.loadName,
                 callback = std::move(pRequest.callback)](IBundleResponse* pResponse) {
                    if (pResponse) {
                        pResponse->LoadAssetAsync(name, nullptr);
                    }
                    if (callback) {
                        callback(pResponse);
                    }
                });
        } else {
            operation.mBundleLoadedCallback.push_back(std::move(pRequest.callback));
        }
        return;
    }
    if (const auto cached = mOperationCache.find(pRequest.abName); cached != mOperationCache.end()) {
        BundleOperation& operation = *cached->second;
        // Not a bare increment: a cached bundle may be counting down to its close, and that timer
        // must be cancelled.
        AddReference(operation);
        if (pRequest.assetFirst) {
            operation.mLoadedAsset = operation.GetAsset(pRequest.loadName);
        }
        operation.mBundleLoadedCallback.push_back(std::move(pRequest.callback));
        ReportLoaded(operation);
        return;
    }
    BundleOperation& operation =
        Create(pRequest.abName, pRequest.loadName, pRequest.subType, pRequest.assetFirst);
    ++operation.referenceCount;
    operation.mBundleLoadedCallback.push_back(std::move(pRequest.callback));
    // Dependencies are counted before Start, which would otherwise see zero and read this file
    // ahead of them.
    RegisterDependencies(operation);
    Start(operation);
}

// Callers check both maps first, since emplace keeps an existing entry. The returned reference
// stays valid when the operation moves to the cache, because the maps hold it by pointer.
BundleOperation& LoadManager::Create(std::string pAbName, std::string pLoadName, AssetSubType pSubType,
                                     bool pAssetFirst) {
    auto operation = std::make_unique<BundleOperation>();
    operation->mAbName = pAbName;
    operation->mLoadName = std::move(pLoadName);
    operation->mSubType = pSubType;
    operation->isAssetFirst = pAssetFirst;
    // The path is fixed here, so a patch rescan during the load does not change which file is
    // read.
    operation->loadPath = LoadPathOf(pAbName).string();
    return *mRequestDic.emplace(std::move(pAbName), std::move(operation)).first->second;
}

// Takes a reference on each dependency and counts those still loading. If A needs B and C and only
// B is cached, A holds both but its dependencesCount is 1; when C has loaded, the count drops to 0
// and A is started.
void LoadManager::RegisterDependencies(BundleOperation& pOperation) {
    for (const std::string& dependency : mManifest.GetAllDependencies(pOperation.mAbName)) {
        // Recorded for cached and loading dependencies alike, because Fail and DisposeBundle work
        // from this list.
        pOperation.mHeld.push_back(dependency);
        if (const auto cached = mOperationCache.find(dependency); cached != mOperationCache.end()) {
            AddReference(*cached->second);
            continue;
        }
        BundleOperation* loading = nullptr;
        if (const auto found = mRequestDic.find(dependency); found != mRequestDic.end()) {
            loading = found->second.get();
        } else {
            loading = &Create(dependency, dependency, AssetSubType::Thing, false);
            // Its own dependencies are registered first, so the Start below waits for them.
            RegisterDependencies(*loading);
            Start(*loading);
        }
        ++loading->referenceCount;
        loading->mParents.push_back(pOperation.mAbName);
        ++pOperation.dependencesCount;
    }
}

// Does nothing while dependencies are outstanding, a read is running or a start is already
// scheduled, so callers need not check these before calling.
void LoadManager::Start(BundleOperation& pOperation) {
    if (pOperation.dependencesCount != 0 || pOperation.reading || !pOperation.mStartTimer.IsNone()) {
        return;
    }
    // The timer keeps the name and not the operation, which may be gone by then; BeginRead looks
    // it up again.
    pOperation.mStartTimer =
        mTimers.Action([this, name = pOperation.mAbName] { BeginRead(name); }).SetLoop(1);
}

void LoadManager::BeginRead(const std::string& pAbName) {
    const auto found = mRequestDic.find(pAbName);
    if (found == mRequestDic.end()) {
        return;
    }
    BundleOperation& operation = *found->second;
    operation.reading = true;
    ++mReadCount;
    auto result = std::make_shared<ReadResult>();
    std::weak_ptr<LoadManager*> alive = mAlive;
    ThreadManager& threads = LumbraApp::Thread();
    // The worker uses copies of the path and name and never touches the operation. It fills
    // `result` before posting to the main thread, so the two do not use it at once. The token is
    // tested on the main thread, where the loader lives, so the loader cannot go between test and
    // call.
    threads.RunAsync(
        [&threads, alive, result, path = std::filesystem::path(operation.loadPath), name = pAbName] {
            try {
                result->file = BundleFile::ReadFile(path);
            } catch (const std::exception& error) {
                result->error = error.what();
            }
            threads.RunInMainThread([alive, result, name] {
                if (const std::shared_ptr<LoadManager*> owner = alive.lock()) {
                    (*owner)->OnRead(name, result);
                }
            });
        });
}

void LoadManager::OnRead(const std::string& pAbName, std::shared_ptr<ReadResult> pResult) {
    const auto found = mRequestDic.find(pAbName);
    if (found == mRequestDic.end()) {
        return;
    }
    BundleOperation& operation = *found->second;
    operation.reading = false;
    if (!pResult->file) {
        Fail(pAbName, pResult->error);
        return;
    }
    operation.mHandle = std::move(pResult->file);
    if (operation.isAssetFirst) {
        operation.mLoadedAsset = operation.GetAsset(operation.mLoadName);
    }
    ReportLoaded(operation);
}

void LoadManager::ReportLoaded(BundleOperation& pOperation) {
    StopTimers(pOperation);
    if (auto loading = mRequestDic.find(pOperation.mAbName); loading != mRequestDic.end()) {
        // Cached before parents or callbacks run, so a callback that asks for or releases this
        // bundle finds it. Moving the pointer leaves pOperation valid.
        mOperationCache.insert_or_assign(pOperation.mAbName, std::move(loading->second));
        mRequestDic.erase(loading);
    }
    const std::vector<std::string> parents = std::exchange(pOperation.mParents, {});
    for (const std::string& parent : parents) {
        if (const auto found = mRequestDic.find(parent); found != mRequestDic.end()) {
            if (--found->second->dependencesCount == 0) {
                Start(*found->second);
            }
        }
    }
    const std::string name = pOperation.mAbName;
    // Taken out first: a callback that asks for this bundle again adds to a fresh list and is
    // answered by a nested call, without disturbing this loop.
    const auto callbacks = std::exchange(pOperation.mBundleLoadedCallback, {});
    // A callback may release the bundle; it stays cached until its dispose timer, so the
    // operation outlives this loop.
    for (const BundleCallback& callback : callbacks) {
        try {
            if (callback) {
                callback(&pOperation);
            }
        } catch (const LuGameException& error) {
            TLogger::LogEx(error, "bundle " + name + ": a loaded callback failed");
        }
    }
}

// Fails a bundle and, by recursion, whatever waits for it. If A waits for B and B cannot be read,
// A's callbacks get none first, then B's. A parent reached a second time is no longer in
// mRequestDic and is skipped.
void LoadManager::Fail(const std::string& pAbName, const std::string& pWhy) {
    const auto found = mRequestDic.find(pAbName);
    if (found == mRequestDic.end()) {
        return;
    }
    std::unique_ptr<BundleOperation> operation = std::move(found->second);
    mRequestDic.erase(found);
    StopTimers(*operation);
    TLogger::Error("bundle " + pAbName + " not loaded: " + pWhy);
    // What the failed bundle held of its dependencies is given back.
    for (const std::string& dependency : operation->mHeld) {
        if (const auto cached = mOperationCache.find(dependency); cached != mOperationCache.end()) {
            SubReference(*cached->second);
        } else if (const auto loading = mRequestDic.find(dependency); loading != mRequestDic.end()) {
            --loading->second->referenceCount;
            // A stale entry could lower the count of a later load of the same name.
            std::erase(loading->second->mParents, pAbName);
        }
    }
    for (const std::string& parent : operation->mParents) {
        Fail(parent, "its dependency " + pAbName + " was not loaded");
    }
    for (const BundleCallback& callback : operation->mBundleLoadedCallback) {
        try {
            if (callback) {
                callback(nullptr);
            }
        } catch (const LuGameException& error) {
            TLogger::LogEx(error, "bundle " + pAbName + ": a failure callback failed");
        }
    }
}

void LoadManager::AddReference(BundleOperation& pOperation) {
    ++pOperation.referenceCount;
    if (!pOperation.mTimerVo.IsNone()) {
        mTimers.Remove(pOperation.mTimerVo);
        pOperation.mTimerVo = {};
    }
}

// With two holders the count is 2; the first release leaves 1, the second reaches 0 and starts the
// kDelayTime countdown. A release at zero is ignored, so the count cannot go negative.
void LoadManager::SubReference(BundleOperation& pOperation) {
    if (pOperation.referenceCount <= 0) {
        return;
    }
    if (--pOperation.referenceCount == 0 && pOperation.mTimerVo.IsNone()) {
        pOperation.mTimerVo =
            mTimers.WaitAction(kDelayTime, [this, name = pOperation.mAbName] { DisposeBundle(name); });
    }
}

void LoadManager::DisposeBundle(const std::string& pAbName) {
    const auto found = mOperationCache.find(pAbName);
    if (found == mOperationCache.end() || found->second->referenceCount > 0) {
        return;
    }
    std::unique_ptr<BundleOperation> operation = std::move(found->second);
    mOperationCache.erase(found);
    // This runs from that very timer, so its handle is dropped before StopTimers could try to
    // remove it.
    operation->mTimerVo = {};
    StopTimers(*operation);
    // A closed bundle lets go of its dependencies, which go in turn when nothing else holds them.
    for (const std::string& dependency : operation->mHeld) {
        if (const auto cached = mOperationCache.find(dependency); cached != mOperationCache.end()) {
            SubReference(*cached->second);
        }
    }
}

void LoadManager::DelBundle(AssetSubType pSubType, std::string_view pAssetName) {
    DelBundleByName(LoadHelper::GetAbName(pAssetName, pSubType));
}

void LoadManager::DelBundle(IBundleResponse& pResponse) {
    DelBundleByName(pResponse.abName());
}

void LoadManager::DelBundleByName(std::string_view pAbName) {
    const auto found = mOperationCache.find(pAbName);
    if (found == mOperationCache.end()) {
        return;
    }
    // Only the caller's own reference: the bundle's hold on its dependencies lasts until it closes,
    // so a dependency another caller also asked for is not closed under that caller.
    SubReference(*found->second);
}

void LoadManager::UnloadBundleLink(IBundleResponse& pResponse) {
    if (const auto found = mOperationCache.find(pResponse.abName()); found != mOperationCache.end()) {
        found->second->UnLink();
    }
}

void LoadManager::StopTimers(BundleOperation& pOperation) {
    // Pointers, so the reset below reaches the operation's own handles and not copies.
    for (ITimerOperation* timer : {&pOperation.mStartTimer, &pOperation.mTimerVo}) {
        if (!timer->IsNone()) {
            mTimers.Remove(*timer);
        }
        *timer = {};
    }
}

void LoadManager::Clear() {
    for (auto* map : {&mRequestDic, &mOperationCache}) {
        for (auto& [name, operation] : *map) {
            // Timers go first, because the handles needed to remove them are destroyed with the
            // operations.
            StopTimers(*operation);
        }
        map->clear();
    }
}

}  // namespace Vrel

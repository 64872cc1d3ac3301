#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "framework/ui/asset/AssetTypes.h"
#include "framework/ui/bundle/BundleManifest.h"
#include "framework/ui/bundle/BundleOperation.h"

namespace Vrel {

class TimerManager;

// Where bundle files are: the built-in folder shipped with the program and the patch folder
// (downloaded replacements, which win over built-in files of the same name).
struct BundleFolders {
    std::filesystem::path builtIn;
    std::filesystem::path patch;
};

// Loads bundles on the framework's worker threads, resolves their dependencies from the manifest
// and shares each loaded bundle among its users by reference counting: every load request and
// every bundle depending on it holds one reference (a bundle until it closes), and a bundle is
// closed kDelayTime frames after its last reference goes, unless it is asked for again meanwhile. Lives on
// the main thread, inside the attached framework (it uses its timer and thread modules).
class LoadManager {
  public:
    static constexpr int kDelayTime = 5;

    explicit LoadManager(BundleFolders pFolders);
    ~LoadManager();
    LoadManager(const LoadManager&) = delete;
    LoadManager& operator=(const LoadManager&) = delete;

    // Rescans the patch folder, then reads the manifest bundle. A manifest that cannot be read is
    // logged and the one read before stays; false then.
    bool Refresh();
    void RescanPatch();
    bool ReadManifest();
    const BundleManifest& manifest() const { return mManifest; }

    void LoadBundle(AssetSubType pSubType, std::string_view pAssetName, BundleCallback pCallback);
    void LoadAsset(AssetSubType pSubType, std::string_view pAssetName, BundleCallback pCallback);
    // By bundle file name; a name that is not a plain bundle file name fails (callback with none).
    void LoadBundleByName(std::string_view pAbName, BundleCallback pCallback);

    void DelBundle(AssetSubType pSubType, std::string_view pAssetName);
    void DelBundle(IBundleResponse& pResponse);
    void DelBundleByName(std::string_view pAbName);
    void UnloadBundleLink(IBundleResponse& pResponse);
    // Forgets every bundle and pending request; their callbacks are not called.
    void Clear();

    std::filesystem::path LoadPathOf(std::string_view pAbName) const;
    // The cached operation, if any (tests and tools look at reference counts through it).
    const BundleOperation* Cached(std::string_view pAbName) const;
    bool IsLoading(std::string_view pAbName) const { return mRequestDic.contains(pAbName); }
    // How many bundle files were read: shows that shared and re-asked bundles are not reread.
    int readCount() const { return mReadCount; }

  private:
    struct Request {
        std::string abName;
        std::string loadName;
        AssetSubType subType;
        bool assetFirst;
        BundleCallback callback;
    };
    struct ReadResult;

    void Load(Request pRequest);
    BundleOperation& Create(std::string pAbName, std::string pLoadName, AssetSubType pSubType,
                            bool pAssetFirst);
    void RegisterDependencies(BundleOperation& pOperation);
    void Start(BundleOperation& pOperation);
    void BeginRead(const std::string& pAbName);
    void OnRead(const std::string& pAbName, std::shared_ptr<ReadResult> pResult);
    void ReportLoaded(BundleOperation& pOperation);
    void Fail(const std::string& pAbName, const std::string& pWhy);
    void AddReference(BundleOperation& pOperation);
    void SubReference(BundleOperation& pOperation);
    void DisposeBundle(const std::string& pAbName);
    void StopTimers(BundleOperation& pOperation);
    BundleOperation* Find(std::string_view pAbName);

    BundleFolders mFolders;
    TimerManager& mTimers;
    BundleManifest mManifest;
    std::set<std::string, std::less<>> mPatchMap;
    std::map<std::string, std::unique_ptr<BundleOperation>, std::less<>> mOperationCache;
    std::map<std::string, std::unique_ptr<BundleOperation>, std::less<>> mRequestDic;
    int mReadCount = 0;
    // Reads finishing after this loader is gone find the token expired and do nothing.
    std::shared_ptr<LoadManager*> mAlive;
};

}  // namespace Vrel

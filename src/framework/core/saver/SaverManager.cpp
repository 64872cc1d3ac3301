/*
 * Owns the named savers in one map and drives their writes from a repeating timer and from the
 * application's quit and pause callbacks. Init hooks these up; Dispose unhooks the application
 * callbacks and drops the savers. Callers obtain a saver by name and mark it with Save, and a
 * later Check writes it. The timed and the full write both go through EachSaver, which keeps one
 * failure from stopping the rest.
 */
#include "framework/core/saver/SaverManager.h"

#include <exception>

#include "framework/core/agent/MonoManager.h"
#include "framework/core/log/TLogger.h"
#include "framework/core/module/ModuleEntry.h"
#include "framework/core/module/ModuleHub.h"
#include "framework/core/saver/EncryptedJsonSaver.h"
#include "framework/core/saver/TransformSaver.h"
#include "framework/core/timer/TimerManager.h"

namespace Vrel {

SaverManager::SaverManager() = default;

SaverManager::~SaverManager() {
    // The check calls into this module: it must not outlive it.
    if (TimerManager* timer = ModuleEntry::FindModule<TimerManager>()) {
        timer->Remove(mCheckTimer);
    }
}

void SaverManager::OnEvent(ModuleState state) {
    if (state == ModuleState::Init) {
        MonoManager& mono = ModuleHub::Mono();
        mono.AddApplicationQuit(LuGameAction<>::From(this, &SaverManager::OnQuit));
        mono.AddApplicationPause(LuGameAction<bool>::From(this, &SaverManager::OnPause));
        mCheckTimer = ModuleHub::Timer().Second(LuGameAction<>::From(this, &SaverManager::Check));
        mCheckTimer.SetGap(kCheckSeconds);
    } else if (state == ModuleState::Dispose) {
        // ExistingMono can be null, and then there is nothing to unhook. The object and method
        // pairs must match those registered on Init.
        if (MonoManager* mono = ModuleHub::ExistingMono()) {
            mono->RemoveApplicationQuit(LuGameAction<>::From(this, &SaverManager::OnQuit));
            mono->RemoveApplicationPause(LuGameAction<bool>::From(this, &SaverManager::OnPause));
        }
        // Pointers handed out by CreateSaver and FindSaver end here. The timer is removed only in
        // the destructor, so a check in between walks an empty map.
        mSavers.clear();
    }
}

FileSaver* SaverManager::CreateSaver(const std::string& pName, SaverType pType) {
    if (FileSaver* existing = FindSaver(pName)) {
        return existing;
    }
    std::unique_ptr<FileSaver> saver;
    switch (pType) {
        case SaverType::File:
            saver = std::make_unique<FileSaver>(pName);
            break;
        case SaverType::Encraypted:
            saver = std::make_unique<EncryptedJsonSaver>(pName);
            break;
        case SaverType::Transform:
            saver = std::make_unique<TransformSaver>(pName);
            break;
        default:
            return nullptr;
    }
    // The reference is taken before the move empties the unique_ptr. The saver itself does not
    // move, so the returned pointer holds until mSavers is cleared.
    FileSaver& created = *saver;
    mSavers.emplace(pName, std::move(saver));
    return &created;
}

FileSaver* SaverManager::FindSaver(const std::string& pName) const {
    const auto found = mSavers.find(pName);
    return found == mSavers.end() ? nullptr : found->second.get();
}

std::vector<SaverTranformData> SaverManager::LoadTransform(const std::string& pName,
                                                           const std::vector<engine::GameObject*>& pNodes) {
    // CreateSaver returns an existing saver whatever its type, so the cast is what tells a
    // transform saver from another kind.
    auto* saver = dynamic_cast<TransformSaver*>(CreateSaver(pName, SaverType::Transform));
    if (saver == nullptr) {
        TLogger::Error("saver '" + pName + "' keeps a record, not transforms; no transforms are loaded");
        return {};
    }
    saver->SetNodes(pNodes);
    return saver->ReadRecords();
}

void SaverManager::Save(const std::string& pName) {
    if (FileSaver* saver = FindSaver(pName)) {
        saver->Save();
    }
}

void SaverManager::Delete(const std::string& pName) {
    // File is one of the handled types, so CreateSaver cannot return null here and the call needs
    // no check.
    CreateSaver(pName, SaverType::File)->Delete();
}

template <class Write>
void SaverManager::EachSaver(Write pWrite) {
    for (const auto& [name, saver] : mSavers) {
        try {
            pWrite(*saver);
        } catch (const std::exception& failure) {
            TLogger::LogEx(failure, "saver '" + name + "' was not written (it stays marked):");
            // Marks the saver again so that the next check retries it. After SaveAll this also
            // applies to a saver that had no mark before.
            saver->Save();
        } catch (...) {
            TLogger::Error("saver '" + name + "' was not written (it stays marked): unknown error");
            saver->Save();
        }
    }
}

void SaverManager::Check() {
    EachSaver([](FileSaver& saver) { saver.Checker(); });
}

void SaverManager::SaveAll() {
    EachSaver([](FileSaver& saver) { saver.SaveImmediately(); });
}

void SaverManager::OnQuit() {
    SaveAll();
}

void SaverManager::OnPause(bool pPaused) {
    if (pPaused) {
        SaveAll();
    }
}

}  // namespace Vrel

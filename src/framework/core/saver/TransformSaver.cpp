/*
 * Turns a list of live nodes into a transform file and reads such a file back as plain records.
 * SetNodes fills the shared list and registers it with each node's world, which removes destroyed
 * nodes from it, so SaveImmediately can dereference every entry.
 */
#include "framework/core/saver/TransformSaver.h"

#include <exception>
#include <system_error>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/storage/Files.h"
#include "framework/core/log/TLogger.h"
#include "framework/core/saver/SaverFormats.h"

namespace Vrel {

TransformSaver::TransformSaver(std::string pFileName) : FileSaver(std::move(pFileName)) {}

void TransformSaver::SaveImmediately() {
    if (mAllData->empty()) {
        return;
    }
    std::vector<SaverTranformData> records;
    records.reserve(mAllData->size());
    for (const engine::GameObject* node : *mAllData) {
        records.push_back(TransformOf(*node));
    }
    engine::WriteFileAtomic(mFilePath, EncodeTransformFile(records));
}

void TransformSaver::SetNodes(const std::vector<engine::GameObject*>& pNodes) {
    // Cleared in place rather than replaced, because the worlds watch this very list object.
    mAllData->clear();
    for (engine::GameObject* node : pNodes) {
        if (node != nullptr) {
            mAllData->push_back(node);
            // Done per node since the nodes may live in different worlds; repeats for the same
            // world add nothing.
            node->GetWorld().Get<SaverNodeWatch>().Watch(mAllData);
        }
    }
}

std::vector<SaverTranformData> TransformSaver::ReadRecords() {
    const std::optional<std::string> bytes = engine::ReadFileIfExists(mFilePath);
    if (!bytes) {
        return {};
    }
    try {
        std::vector<SaverTranformData> records = ParseTransformFile(*bytes, mFilePath.string());
        mCount = static_cast<int>(records.size());
        return records;
    } catch (const SaverFileError& failure) {
        TLogger::LogEx(failure, "JsonServer Load Error");
    }
    // Reached only after a parse failure, since the successful path has returned.
    KeepAside();
    return {};
}

}  // namespace Vrel

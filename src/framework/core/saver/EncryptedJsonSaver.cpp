/*
 * Stores a record as scrambled JSON by putting one extra pass between the text and the file. The
 * same pass serves both directions, since XOR with the same key undoes itself. The inherited Load
 * reaches LoadImmediately through the virtual call.
 */
#include "framework/core/saver/EncryptedJsonSaver.h"

#include <span>
#include <stdexcept>

#include "engine/storage/Files.h"
#include "framework/core/tool/DeviceStorage.h"
#include "framework/core/tool/MixTool.h"
#include "framework/core/tool/Utf8Text.h"

namespace Vrel {
namespace {

void ScrambleRecord(std::string& pBytes, const std::string& pKey) {
    MixTool::StreamMixByteData(std::span(reinterpret_cast<std::uint8_t*>(pBytes.data()), pBytes.size()),
                               pKey);
}

}  // namespace

EncryptedJsonSaver::EncryptedJsonSaver(std::string pFileName)
    : FileSaver(std::move(pFileName)), mKey(DeviceStorage::Of().SaverKey()) {
    // The message uses mFileName because pFileName has already been moved into the base.
    if (mKey.empty()) {
        throw std::runtime_error("scrambled saver '" + mFileName +
                                 "': the build gives no scrambling key (the saverKey setting)");
    }
}

void EncryptedJsonSaver::SaveImmediately() {
    if (!mCurData) {
        return;
    }
    std::string bytes = RecordText();
    ScrambleRecord(bytes, mKey);
    engine::WriteFileAtomic(mFilePath, bytes);
    MarkWritten();
}

std::string EncryptedJsonSaver::LoadImmediately() {
    std::string bytes = engine::ReadFile(mFilePath);
    ScrambleRecord(bytes, mKey);
    // Decoding must follow unscrambling, as the stored bytes need not be valid UTF-8.
    return DecodeUtf8(bytes);
}

}  // namespace Vrel

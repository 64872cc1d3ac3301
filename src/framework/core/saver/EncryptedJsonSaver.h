#pragma once

#include <string>

#include "framework/core/saver/FileSaver.h"

namespace Vrel {

// A FileSaver whose file holds the record's UTF-8 bytes XORed with the build's scrambling key
// (DeviceStorage::SaverKey), no header, no length. Files written under one key do not read under
// another.
class EncryptedJsonSaver : public FileSaver {
  public:
    // Raises std::runtime_error when the build gives no scrambling key.
    explicit EncryptedJsonSaver(std::string pFileName);

    void SaveImmediately() override;
    std::string LoadImmediately() override;

  private:
    std::string mKey;  // secret: never logged
};

}  // namespace Vrel

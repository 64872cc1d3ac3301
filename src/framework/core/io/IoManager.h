#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "framework/core/callback/LuGameAction.h"
#include "framework/core/module/LuGameModule.h"

namespace Vrel {

// The file-reading module: each path is read by one operation at a time; a second request for
// a path still being read is refused with a log line.
class IoManager : public LuGameModule {
  public:
    static constexpr std::string_view kAlreadyReading = " 已经在加载";

    void OnEvent(ModuleState state) override;

    void Read(std::string pPath, LuGameAction<std::string> pCallback);
    // Writing is not offered: always a framework error.
    [[noreturn]] void Write(std::string_view pName, std::string_view pText);

    bool IsReading(std::string_view pPath) const;
    // A finished read gives its path back, so the file can be read again later (a reload).
    void Release(std::string_view pPath);

  private:
    std::vector<std::string> mReading;
};

}  // namespace Vrel

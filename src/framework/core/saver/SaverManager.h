#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/module/LuGameModule.h"
#include "framework/core/saver/FileSaver.h"
#include "framework/core/saver/SaverTranformData.h"
#include "framework/core/saver/SaverType.h"
#include "framework/core/timer/TimerOperation.h"

namespace engine {
class GameObject;
}

namespace Vrel {

// The saver module: named records kept in files under the data folder, written when marked (a
// check every 5 seconds of game time), and every one of them when the application quits or
// goes to the background. One saver that fails to write is logged and stays marked; the
// others are still written. Main thread only.
class SaverManager : public LuGameModule {
  public:
    static constexpr float kCheckSeconds = 5;

    SaverManager();
    ~SaverManager() override;

    void OnEvent(ModuleState state) override;

    // The saver registered under the name, whatever its type, else a new one of that type; none
    // (and nothing registered) for a type that is not one of the three.
    FileSaver* CreateSaver(const std::string& pName, SaverType pType);
    FileSaver* FindSaver(const std::string& pName) const;

    // The named record (see FileSaver::Load); none for a type that is not one of the three.
    template <class T>
    std::shared_ptr<T> Load(const std::string& pName, SaverType pType) {
        FileSaver* saver = CreateSaver(pName, pType);
        return saver ? saver->Load<T>() : nullptr;
    }
    // The records of the named transform file; the nodes are what the saver writes from now on.
    // A name registered for another kind of saver is logged and gives no records.
    std::vector<SaverTranformData> LoadTransform(const std::string& pName,
                                                 const std::vector<engine::GameObject*>& pNodes);
    // Marks the named saver; a name never used is ignored.
    void Save(const std::string& pName);
    // Deletes the named file, registering a File saver under the name when none is.
    void Delete(const std::string& pName);

    // The timed check: every marked saver is written.
    void Check();
    // Every saver is written, marked or not.
    void SaveAll();

  private:
    void OnQuit();
    void OnPause(bool pPaused);
    template <class Write>
    void EachSaver(Write pWrite);

    std::map<std::string, std::unique_ptr<FileSaver>> mSavers;
    ITimerOperation mCheckTimer;
};

}  // namespace Vrel

#pragma once

namespace Vrel {

// The framework's modules, declared for the headers that name them without using them: the
// runtime that holds them and the facades that hand them out.
class AdManager;
class AssetManager;
class EventManager;
class IoManager;
class MonoManager;
class PluginManager;
class PreloadManager;
class SaverManager;
class SceneManager;
class SdkManager;
class SettingManager;
class SoundManager;
class TaskManager;
class ThingManager;
class ThreadManager;
class TimerManager;
class UIManager;
class UpdateManager;
class WebRequestManager;

}  // namespace Vrel

/*
 * Runs a world in an SDL window: each pass of Run turns pending events into world input, advances
 * the world by the measured time, answers captures and shows the frame if it looks different. The
 * window has to exist before its renderer, and the renderer before the drawer that uses it.
 * Presenting compares first the world's visual version and then a fingerprint of its draw list
 * with what was last shown, so an idle scene skips the drawing. Pointer positions go through
 * WindowToCanvas, which uses the same scaling as the drawing, so a press lands on what is seen
 * there.
 */
#include "engine/sdl/SdlApp.h"

#include <SDL_image.h>

#include <string>
#include <string_view>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/resources/Resources.h"
#include "engine/sdl/RendererChoice.h"
#include "engine/sdl/SdlRenderer.h"
#include "engine/ui/DrawFingerprint.h"
#include "engine/ui/FrameCapture.h"
#include "engine/ui/PictureLoading.h"
#include "engine/ui/PointerInput.h"
#include "engine/ui/TextInput.h"
#include "engine/window/ReadyNotice.h"
#include "engine/window/WindowFit.h"

namespace engine {
namespace {

// Also the step given to the very first frame, besides being the length that short passes are
// padded to.
constexpr double kTargetFrameSeconds = 1.0 / 60.0;

// The GL_RENDERER string of an OpenGL renderer that is current, or empty for any other renderer.
std::string GlRendererName(SDL_Renderer& renderer) {
    // The prefix test lets SDL's OpenGL ES renderers through as well, since their names begin with
    // "opengl" too.
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(&renderer, &info) != 0 || !std::string_view(info.name).starts_with("opengl")) {
        return {};
    }
    using GetString = const unsigned char* (*)(unsigned int);
    constexpr unsigned int kGlRenderer = 0x1F01;
    // Looked up at run time, so the program itself need not link to a GL library. Both the
    // function and the string may be null, as glGetString gives null without a current context;
    // either way the name comes back empty.
    const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* name = getString ? getString(kGlRenderer) : nullptr;
    return name ? reinterpret_cast<const char*>(name) : "";
}

RendererHandle CreateSoftwareRenderer(SDL_Window& window) {
    // Straight to the window's pixels; otherwise SDL would bring up an OpenGL context (and a whole
    // GL driver) only to copy the frame.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    RendererHandle renderer(SDL_CreateRenderer(&window, -1, SDL_RENDERER_SOFTWARE));
    // CreateRenderer comes here when acceleration is unwanted, pointless or failing, and has
    // nothing left to try afterwards, so a failure throws.
    if (!renderer) {
        throw SdlError("SDL_CreateRenderer");
    }
    return renderer;
}

// The accelerated renderer only where a graphics device draws; on a machine without one, OpenGL
// would run on Mesa's CPU rasteriser: slower than SDL's software renderer, about 90 MB larger,
// and some 150 ms longer to start. A renderer the user named (SDL_RENDER_DRIVER) is left alone.
RendererHandle CreateRenderer(SDL_Window& window, bool software) {
    if (software) {
        Log::Info("renderer: software (asked for)");
        return CreateSoftwareRenderer(window);
    }
    // SDL_GetHint also reads the environment variable of the hint's name. One set to an empty
    // string counts as no choice.
    const char* named = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    const bool userChoice = named != nullptr && *named != '\0';
    if (!userChoice && !HasGraphicsDevice()) {
        Log::Info("renderer: software (no graphics device)");
        return CreateSoftwareRenderer(window);
    }
    RendererHandle accelerated(
        SDL_CreateRenderer(&window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC));
    // This fallback covers a renderer the user named as well: naming one skips the device and
    // rasteriser checks, not the recovery from a failure.
    if (!accelerated) {
        Log::Info(std::string("renderer: software (no accelerated renderer: ") + SDL_GetError() + ")");
        return CreateSoftwareRenderer(window);
    }
    const std::string gl = GlRendererName(*accelerated);
    if (!userChoice && IsCpuRasteriser(gl)) {
        // SDL allows a window one renderer at a time, so this one must be gone before the software
        // one is made. `gl` is a copy of the driver's string and can still be logged afterwards.
        accelerated.reset();
        Log::Info("renderer: software (OpenGL draws on the processor here: " + gl + ")");
        return CreateSoftwareRenderer(window);
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(accelerated.get(), &info);
    Log::Info(std::string("renderer: ") + info.name + (gl.empty() ? "" : " on " + gl));
    return accelerated;
}

// A requested size counts only when both sides are positive: 800 by 0 is passed over for the
// default that suits the first display's usable area, or for the default of 0 by 0 when SDL cannot
// report that area.
WindowSize ChosenSize(const WindowOptions& options) {
    if (options.width > 0 && options.height > 0) {
        return {options.width, options.height};
    }
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) {
        return DefaultWindowSize(0, 0);
    }
    return DefaultWindowSize(usable.w, usable.h);
}

}  // namespace

SdlApp::SdlApp(World& world, const WindowOptions& options, std::optional<Vec2> viewScreen)
    : mWorld(world),
      mScaler(world.Get<CanvasScaler>()),
      mCapture(world.Get<FrameCapture>()),
      mViewOnly(viewScreen.has_value()) {
    // Linear filtering. SDL reads this hint when a texture is created, so it is set before the
    // drawer exists to make one.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    const Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                         (options.hidden ? static_cast<Uint32>(SDL_WINDOW_HIDDEN) : 0u);
    const WindowSize size = ChosenSize(options);
    mWindow.reset(SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   size.width, size.height, flags));
    if (!mWindow) {
        throw SdlError("SDL_CreateWindow");
    }
    mRenderer = CreateRenderer(*mWindow, options.software);
    mDrawer = std::make_unique<SdlRenderer>(*mRenderer, world.Get<Resources>(), options.fontFile,
                                            options.displayFontFile,
                                            mViewOnly ? nullptr : &world.Get<PictureLoading>());
    mDrawer->SetBackground(options.background);
    // SDL starts with text input on; keys are only keys until a field takes the keyboard.
    SDL_StopTextInput();
    if (mViewOnly) {
        // The world's screen is set once and then left alone: in a view the UpdateScaling below
        // records only the window's output size. Returning early keeps this window from becoming
        // the capture backend or the text-input host.
        mScaler.SetScreen(*viewScreen);
        UpdateScaling();
        return;
    }
    UpdateScaling();
    // The world learns of this window last. A throw from an earlier step skips the destructor, so
    // a host set before it would stay behind as a dangling pointer.
    mCapture.SetBackendAttached(true);
    world.Get<TextInput>().SetHost(this);
}

SdlApp::~SdlApp() {
    // A view attached nothing, and clearing these for it would cut off another window that serves
    // the same world.
    if (!mViewOnly) {
        mWorld.Get<TextInput>().SetHost(nullptr);
        mCapture.SetBackendAttached(false);
    }
    // Textures belong to the renderer: they go before it.
    mDrawer.reset();
}

void SdlApp::SetTextInputActive(bool active) {
    if (active) {
        SDL_StartTextInput();
    } else {
        SDL_StopTextInput();
    }
}

// Measures the renderer's output in pixels, not the window in its own units: on a high-density
// display an 800 by 600 window may have 1600 by 1200 pixels. It needs the renderer, and has to run
// again after each size change or drawing and pointer positions would use the old size.
void SdlApp::UpdateScaling() {
    int width = 0;
    int height = 0;
    SDL_GetRendererOutputSize(mRenderer.get(), &width, &height);
    mOutput = {static_cast<float>(width), static_cast<float>(height)};
    if (!mViewOnly) {
        mScaler.SetScreen(mOutput);
    }
}

CanvasScaling SdlApp::Scaling() const {
    // The world's canvas may change under a view (the game picks its scale mode), so the fit is
    // taken afresh: the whole canvas shows, centred, the spare band in the background colour.
    return mViewOnly ? CanvasScaling::Expand(mOutput, mScaler.Scaling().canvas) : mScaler.Scaling();
}

Vec2 SdlApp::WindowToCanvas(float x, float y) const {
    // Window coordinates differ from output pixels on high-density displays.
    int windowWidth = 1;
    int windowHeight = 1;
    SDL_GetWindowSize(mWindow.get(), &windowWidth, &windowHeight);
    const CanvasScaling scaling = Scaling();
    // For a window 800 units wide and a screen of 1600 pixels, sx is 2, so x = 400 becomes screen
    // pixel 800 before the canvas conversion. The max keeps a zero-sized window from causing a
    // division by zero.
    const float sx = scaling.screen.x / static_cast<float>(std::max(windowWidth, 1));
    const float sy = scaling.screen.y / static_cast<float>(std::max(windowHeight, 1));
    return scaling.ScreenToCanvas({x * sx, y * sy});
}

void SdlApp::PumpEvents() {
    PointerInput& pointer = mWorld.Get<PointerInput>();
    TextInput& keyboard = mWorld.Get<TextInput>();
    int windowWidth = 1;
    int windowHeight = 1;
    SDL_GetWindowSize(mWindow.get(), &windowWidth, &windowHeight);
    // SDL gives finger positions as fractions of the window, so they are first turned into window
    // units to share the mouse's path: 0.5 across an 800-wide window is 400.
    const auto fingerPoint = [&](const SDL_TouchFingerEvent& f) {
        return WindowToCanvas(f.x * static_cast<float>(windowWidth), f.y * static_cast<float>(windowHeight));
    };
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
            case SDL_QUIT:
                // The break leaves only the switch: events queued behind the quit are still handed
                // over, and Run looks at QuitRequested once the queue is empty.
                mWorld.Quit();
                break;
            case SDL_WINDOWEVENT:
                // Set for every kind of window event, not only those handled below, so an expose
                // or a restore also forces a full redraw.
                mWindowDirty = true;
                // SDL sends SIZE_CHANGED for sizes set by the program too, where RESIZED reports
                // only changes from outside.
                if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    UpdateScaling();
                } else if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                    mWorld.SetFocused(true);
                } else if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                    mWorld.SetFocused(false);
                }
                break;
            case SDL_APP_WILLENTERBACKGROUND:
                mWorld.SetPaused(true);
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                mWorld.SetPaused(false);
                break;
            // The mouse and the first finger are one pointer: whichever pressed first owns it.
            case SDL_MOUSEBUTTONDOWN:
                // SDL can repeat touches as mouse events under SDL_TOUCH_MOUSEID; dropping those
                // keeps one tap from arriving as two presses.
                if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT &&
                    !mFingerDown && !mMouseDown) {
                    mMouseDown = true;
                    pointer.PointerDown(WindowToCanvas(static_cast<float>(event.button.x),
                                                       static_cast<float>(event.button.y)));
                }
                break;
            case SDL_MOUSEMOTION:
                // Motion is passed on only during a press, so hovering does not reach the world.
                if (event.motion.which != SDL_TOUCH_MOUSEID && mMouseDown) {
                    pointer.PointerMove(WindowToCanvas(static_cast<float>(event.motion.x),
                                                       static_cast<float>(event.motion.y)));
                }
                break;
            case SDL_MOUSEBUTTONUP:
                // A release goes out only if its press did: a button pressed while a finger owned
                // the pointer left mMouseDown false, and letting it go does nothing.
                if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT &&
                    mMouseDown) {
                    mMouseDown = false;
                    pointer.PointerUp(WindowToCanvas(static_cast<float>(event.button.x),
                                                     static_cast<float>(event.button.y)));
                }
                break;
            case SDL_FINGERDOWN:
                if (!mFingerDown && !mMouseDown) {
                    mFingerDown = true;
                    // The id ties later motion and release to this finger. A second one put down
                    // meanwhile is ignored until it lifts, even if the first lifts earlier.
                    mFinger = event.tfinger.fingerId;
                    pointer.PointerDown(fingerPoint(event.tfinger));
                }
                break;
            case SDL_FINGERMOTION:
                if (mFingerDown && event.tfinger.fingerId == mFinger) {
                    pointer.PointerMove(fingerPoint(event.tfinger));
                }
                break;
            // Characters arrive here as UTF-8 with layout and composition applied. The key presses
            // below carry only editing keys, so a letter is not entered twice.
            case SDL_TEXTINPUT:
                keyboard.TypeText(event.text.text);
                break;
            case SDL_KEYDOWN:
                // Key repeats are not filtered out, so holding Backspace keeps sending it.
                if (event.key.keysym.sym == SDLK_BACKSPACE) {
                    keyboard.PressKey(EditKey::Backspace);
                } else if (event.key.keysym.sym == SDLK_RETURN || event.key.keysym.sym == SDLK_KP_ENTER) {
                    keyboard.PressKey(EditKey::Enter);
                } else if (event.key.keysym.sym == SDLK_TAB) {
                    keyboard.PressKey(EditKey::Tab);
                }
                break;
            case SDL_FINGERUP:
                if (mFingerDown && event.tfinger.fingerId == mFinger) {
                    mFingerDown = false;
                    pointer.PointerUp(fingerPoint(event.tfinger));
                }
                break;
            default:
                break;
        }
    }
}

bool SdlApp::PumpViewerEvents() {
    bool open = true;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_QUIT) {
            // The quit is reported to the caller and not to the world, after the rest of the queue
            // has been drained.
            open = false;
        } else if (event.type == SDL_WINDOWEVENT) {
            mWindowDirty = true;
            if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                UpdateScaling();
            }
        }
    }
    return open;
}

void SdlApp::ShowFrame() {
    mDrawer->TakeDecodedPictures();
    PresentIfChanged();
}

// Draws the whole list without comparing it, and leaves the mShown fields as they are because
// nothing has reached the screen yet.
void SdlApp::Render() {
    mDrawList.Build(mWorld);
    mDrawer->Draw(mDrawList, Scaling());
}

void SdlApp::Present() {
    SDL_RenderPresent(mRenderer.get());
}

bool SdlApp::PresentIfChanged() {
    const CanvasScaling scaling = Scaling();
    // The frame on screen may stay only under the same scaling, in an undisturbed window and with
    // nothing still settling in the drawer. If one of these fails, even an identical draw list is
    // drawn again.
    const bool canKeep = scaling == mShownScaling && !mWindowDirty && !mDrawer->Settling();
    // Read before the list is built: should the version move during Build, the older number
    // remembered here makes the next call look again.
    const std::uint64_t version = mWorld.VisualVersion();
    // Nothing that draws has been touched since the frame on screen: no list to build or compare.
    if (canKeep && version == mShownVersion) {
        return false;
    }
    mDrawList.Build(mWorld);
    const std::uint64_t fingerprint = DrawFingerprint(mDrawList);
    // Remembered even if the fingerprint turns out equal. A label changed and changed back might
    // move the version from 7 to 9 with the same list; keeping 9 lets the next call stop at the
    // cheap version test.
    mShownVersion = version;
    if (canKeep && fingerprint == mShownFingerprint) {
        return false;  // changed and changed back within the frame
    }
    // The flag starts true, so the first frame is drawn in full. A new scaling without a window
    // event, or shapes still settling, goes through DrawChanges.
    if (mWindowDirty) {
        mDrawer->Draw(mDrawList, scaling);
    } else {
        mDrawer->DrawChanges(mDrawList, scaling);
    }
    Present();
    mShownFingerprint = fingerprint;
    mShownScaling = scaling;
    mWindowDirty = false;
    return true;
}

bool SdlApp::SaveScreenshot(const std::filesystem::path& file) {
    int width = 0;
    int height = 0;
    SDL_GetRendererOutputSize(mRenderer.get(), &width, &height);
    SurfaceHandle surface(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32));
    // RGBA32 means the bytes R, G, B, A in that order on any endianness. The surface shares that
    // format and supplies its own pitch, as SDL may pad its rows.
    if (!surface || SDL_RenderReadPixels(mRenderer.get(), nullptr, SDL_PIXELFORMAT_RGBA32, surface->pixels,
                                         surface->pitch) != 0) {
        Log::Error("screenshot: cannot read the frame: " + std::string(SDL_GetError()));
        return false;
    }
    std::error_code ignored;
    if (file.has_parent_path()) {
        // A failure here is passed over because writing the PNG then fails too, and that is
        // logged.
        std::filesystem::create_directories(file.parent_path(), ignored);
    }
    if (IMG_SavePNG(surface.get(), file.string().c_str()) != 0) {
        Log::Error("screenshot: cannot write " + file.string() + ": " + IMG_GetError());
        return false;
    }
    Log::Info("screenshot written to " + file.string());
    return true;
}

std::optional<PixelImage> SdlApp::ReadFrame() {
    int width = 0;
    int height = 0;
    SDL_GetRendererOutputSize(mRenderer.get(), &width, &height);
    PixelImage frame = PixelImage::Blank(width, height, PixelFormat::RGBA32);
    // Rows are packed without padding, so the pitch is the width times the bytes in a pixel: 400
    // for a frame 100 wide at 4 bytes. An empty image, as from an output of no size, is turned
    // away before SDL is given its pixels.
    if (frame.Empty() ||
        SDL_RenderReadPixels(mRenderer.get(), nullptr, SDL_PIXELFORMAT_RGBA32, frame.pixels.data(),
                             width * static_cast<int>(PixelImage::kBytesPerPixel)) != 0) {
        Log::Error("screen capture: cannot read the frame: " + std::string(SDL_GetError()));
        return std::nullopt;
    }
    return frame;
}

void SdlApp::ServeCaptures() {
    if (!mCapture.Pending()) {
        return;
    }
    // Drawn afresh so that the capture shows the frame just run, not the one last presented. A
    // failed read goes to Deliver as an empty optional, so the pending requests are not passed
    // over in silence.
    Render();
    mCapture.Deliver(ReadFrame());
}

int SdlApp::Run(const WindowRunOptions& options) {
    Uint64 last = SDL_GetPerformanceCounter();
    const Uint64 started = last;
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    ReadyNotice ready(options.readyFd);
    while (!mWorld.QuitRequested()) {
        const Uint64 now = SDL_GetPerformanceCounter();
        // Runs from the start of the previous pass to the start of this one, so it includes that
        // pass's drawing and sleep.
        const double seconds = static_cast<double>(now - last) / frequency;
        last = now;
        PumpEvents();
        // A quit (the window closed, a signal) has told the behaviours already: no frame after it.
        if (mWorld.QuitRequested()) {
            break;
        }
        // Pictures decoded since the last frame count before this one runs, even when nothing is
        // drawn: a loading screen may be waiting for them and nothing else.
        mDrawer->TakeDecodedPictures();
        // On the first pass `seconds` is nearly zero, as `last` was taken just before the loop, so
        // a nominal sixtieth stands in for it.
        mWorld.RunFrame(mFrames == 0 ? kTargetFrameSeconds : seconds);
        ++mFrames;
        ServeCaptures();
        if (options.screenshot) {
            // A frame number of zero or more takes precedence over the delay. mFrames has already
            // been raised for this frame, so 0 and 1 both mean the first one. The delay is
            // measured in the world's unscaled time.
            const bool due = options.screenshotFrame >= 0
                                 ? mFrames >= options.screenshotFrame
                                 : mWorld.GetClock().UnscaledTime() >= options.screenshotDelay;
            if (due) {
                Render();  // the back buffer holds nothing reliable after a present
                return SaveScreenshot(*options.screenshot) ? 0 : 1;
            }
        }
        // The notice hears only of frames really presented, not of passes that found nothing to
        // draw.
        if (PresentIfChanged()) {
            ready.FrameShown();
        }
        // Counts real time since Run began. A negative value sets no limit, and 0 ends the run
        // after a single frame.
        if (options.quitAfter >= 0 &&
            static_cast<double>(SDL_GetPerformanceCounter() - started) / frequency >= options.quitAfter) {
            break;
        }
        // Without vsync the loop would spin; keep to about 60 frames a second, but do not wait
        // a frame's time to end a run that has just quit.
        if (mWorld.QuitRequested()) {
            break;
        }
        const double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / frequency;
        if (spent < kTargetFrameSeconds) {
            // The fraction is cut off: after 4 ms of work about 12.67 ms remain and the sleep asks
            // for 12. This also paces an idle scene under vsync, since a pass that presents
            // nothing is not held back by the display.
            SDL_Delay(static_cast<Uint32>((kTargetFrameSeconds - spent) * 1000.0));
        }
    }
    return 0;
}

}  // namespace engine

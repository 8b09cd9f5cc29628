#include "platform/window/Window.h"

#include <GL/glew.h>
#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <imgui.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#ifdef __linux__
#include <dirent.h>
#include <sched.h>
#endif

#include "platform/app/Application.h"
#include "platform/app/DisplayMode.h"
#include "platform/audio/AudioDevice.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/effects/ScreenRainDrops.h"
#include "platform/input/Gamepad.h"
#include "platform/input/Input.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/AudioListener.h"
#include "platform/render/Screen.h"
#include "platform/ui/EventSystem.h"
#include "platform/window/GlRenderer.h"
#include "platform/window/UiRenderer.h"

namespace engine {

namespace {

// Mesa's software rasteriser shares each frame's tiles among its worker threads and waits for the last of
// them. Woken together, two of them often land on the same core and stay there while another core idles:
// on two cores a quarter of the frames took half as long again. One core each (taken in turn from the
// cores this process may use) keeps them apart; the game's own thread stays free to run anywhere.
void spreadRasteriserThreads() {
#ifdef __linux__
    cpu_set_t allowed;
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return;
    std::vector<int> cores;
    for (int c = 0; c < CPU_SETSIZE; ++c)
        if (CPU_ISSET(c, &allowed)) cores.push_back(c);
    if (cores.size() < 2) return;
    DIR* tasks = opendir("/proc/self/task");
    if (!tasks) return;
    while (const dirent* e = readdir(tasks)) {
        if (e->d_name[0] == '.') continue;
        std::ifstream comm(std::string("/proc/self/task/") + e->d_name + "/comm");
        std::string name;
        std::getline(comm, name);
        // The workers are named llvmpipe-0, llvmpipe-1 and so on.
        constexpr std::string_view kPrefix = "llvmpipe-";
        if (name.size() <= kPrefix.size() || name.compare(0, kPrefix.size(), kPrefix) != 0) continue;
        const size_t index = std::strtoul(name.c_str() + kPrefix.size(), nullptr, 10);
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(cores[index % cores.size()], &one);
        sched_setaffinity(static_cast<pid_t>(std::strtol(e->d_name, nullptr, 10)), sizeof one, &one);
    }
    closedir(tasks);
#endif
}

} // namespace

// Looks at the environment alone and tries no connection. A variable that is set but empty counts
// as absent.
bool displayAvailable() {
    const char* x = std::getenv("DISPLAY");
    const char* wl = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wl && *wl);
}

struct Window::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext gl = nullptr;
    GlRenderer renderer;
    UiRenderer ui;
    AudioDevice audio;
    SDL_GameController* pad = nullptr;
    int width = 1280, height = 720;
    bool mouseToUi = false;
    bool fullscreen = false;
    bool screenshotRequested = false;
    bool swapPending = false; // swap() was asked for: the next present() shows the frame

    void showPending() {
        if (!swapPending) return;
        SDL_GL_SwapWindow(window);
        swapPending = false;
    }
    // Pinch emulation on the mouse wheel in touch mode.
    float pinchDistance = 0;
    double pinchUntil = 0;

    PadMenuKeys padKeys;
    // What the pad last sent to Input. padFrame() compares against it, so an idle pad writes
    // nothing.
    PadDrive lastDrive;
    Vec3 lastCarVelocity;
    // False means that lastCarVelocity is stale and must not be compared with the current one.
    bool carSeen = false;
    // Starts at the largest value so that the first applyDisplayMode() sees a difference from the
    // settings' counter.
    uint32_t displayGeneration = ~0u;
    bool followDisplayMode = true;

    PadState readPad() const {
        PadState s;
        if (!pad) return s;
        // A stick at full right reads 32767 and gives 1.0; full left reads -32768 and gives a hair
        // below -1. Triggers run from 0 to 1.
        auto axis = [&](SDL_GameControllerAxis a) { return SDL_GameControllerGetAxis(pad, a) / 32767.0f; };
        auto button = [&](SDL_GameControllerButton b) { return SDL_GameControllerGetButton(pad, b) != 0; };
        s.leftX = axis(SDL_CONTROLLER_AXIS_LEFTX);
        s.leftY = -axis(SDL_CONTROLLER_AXIS_LEFTY); // SDL's y runs down
        s.leftTrigger = axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT);
        s.rightTrigger = axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT);
        s.a = button(SDL_CONTROLLER_BUTTON_A);
        s.b = button(SDL_CONTROLLER_BUTTON_B);
        s.x = button(SDL_CONTROLLER_BUTTON_X);
        s.y = button(SDL_CONTROLLER_BUTTON_Y);
        s.leftShoulder = button(SDL_CONTROLLER_BUTTON_LEFTSHOULDER);
        s.rightShoulder = button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
        s.back = button(SDL_CONTROLLER_BUTTON_BACK);
        s.start = button(SDL_CONTROLLER_BUTTON_START);
        s.rightStick = button(SDL_CONTROLLER_BUTTON_RIGHTSTICK);
        s.dpadUp = button(SDL_CONTROLLER_BUTTON_DPAD_UP);
        s.dpadDown = button(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
        s.dpadLeft = button(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
        s.dpadRight = button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
        return s;
    }

    // The pad: menu keys through the widgets first; the drive's controls are written only when they change,
    // so that the keyboard's bindings and held on-screen pedals keep what they set.
    void padFrame() {
        if (!pad) return;
        const PadState s = readPad();
        // Each menu key goes out as a press and a release at once, so none can stay held. Unscaled
        // time keeps its pace when the game's time is slowed or stopped.
        padKeys.update(s, Time::unscaledTime(), [](std::string_view key) {
            EventSystem::key(key, true);
            EventSystem::key(key, false);
        });
        const PadDrive d = padDrive(s);
        if (d.steer != lastDrive.steer) Input::setAxis("Horizontal", d.steer);
        if (d.pedal != lastDrive.pedal) Input::setAxis("Vertical", d.pedal);
        auto button = [](const char* name, bool now, bool before) {
            if (now != before) Input::setButton(name, now);
        };
        button("Handbrake", d.handbrake, lastDrive.handbrake);
        button("Nitro", d.nitro, lastDrive.nitro);
        button("Camera", d.camera, lastDrive.camera);
        button("LookBack", d.lookBack, lastDrive.lookBack);
        button("Recover", d.recover, lastDrive.recover);
        button("Pause", d.pause, lastDrive.pause);
        // Must follow the comparisons above, which need the previous frame's values.
        lastDrive = d;
    }

    // Lets go of what the pad held once it is unplugged, since padFrame() returns early without
    // one. An axis is zeroed only if the pad had moved it, which leaves the keyboard's steering
    // alone. Fresh menu keys keep a held direction from carrying over to the next pad.
    void releasePad() {
        PadDrive none;
        if (lastDrive.steer != 0) Input::setAxis("Horizontal", 0);
        if (lastDrive.pedal != 0) Input::setAxis("Vertical", 0);
        for (const char* b : {"Handbrake", "Nitro", "Camera", "LookBack", "Recover", "Pause"})
            Input::setButton(b, false);
        lastDrive = none;
        padKeys = PadMenuKeys();
    }

    // A crash of the player's car shakes the pad, where it can.
    void rumbleOnCrash(float dt) {
        // Without a pad no car is looked up and carSeen is cleared, so a pad plugged in later
        // starts from a fresh velocity.
        GameObject* car = pad ? World::instance().findWithTag("Player") : nullptr;
        Rigidbody* body = car ? car->getComponent<Rigidbody>() : nullptr;
        if (!body) {
            carSeen = false;
            return;
        }
        const Vec3 v = body->velocity();
        if (carSeen && Time::timeScale() > 0) {
            // The velocities are one call apart, and the time between them is game time: 0.016 s
            // at half speed counts as 0.008 s. A stopped clock is excluded above, as the elapsed
            // time would be zero.
            const float strength = crashRumble(lastCarVelocity, v, dt * Time::timeScale());
            // Strength is a share of the motors' full range, so 0.5 gives 32767 for both, for 250
            // ms. It must not exceed 1, or it would no longer fit in 16 bits.
            if (strength > 0)
                SDL_GameControllerRumble(pad, static_cast<Uint16>(strength * 0xFFFF),
                                         static_cast<Uint16>(strength * 0xFFFF), 250);
        }
        lastCarVelocity = v;
        carSeen = true;
    }

    // The settings' window size, fullscreen and vsync, applied once per change.
    void applyDisplayMode() {
        if (DisplayMode::generation() == displayGeneration) return;
        // Recorded before the early return below, so a window that ignores the saved size still
        // applies vsync just once per change.
        displayGeneration = DisplayMode::generation();
        SDL_GL_SetSwapInterval(DisplayMode::vsync() ? 1 : 0);
        if (!followDisplayMode) return;
        const WindowSize size = DisplayMode::size();
        // A width or height is used only when the width is above 0; otherwise the window keeps its
        // size. A fullscreen window is not resized.
        if (size.width > 0 && !fullscreen) SDL_SetWindowSize(window, size.width, size.height);
        if (DisplayMode::fullscreen() != fullscreen) setFullscreen(DisplayMode::fullscreen());
    }

    // The flag changes only when SDL accepts the switch, so it keeps describing the real window
    // and a failed toggle can be tried again.
    void setFullscreen(bool on) {
        // Desktop fullscreen: the window covers the display at its own resolution, no mode change.
        if (SDL_SetWindowFullscreen(window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) fullscreen = on;
    }
};

Window::Window() : impl_(std::make_unique<Impl>()) {}

Window::~Window() {
    if (!impl_->window) return;
    impl_->audio.close();
    impl_->renderer.shutdown();
    ImGui_ImplOpenGL3_Shutdown();
    ImGui::DestroyContext();
    SDL_GL_DeleteContext(impl_->gl);
    SDL_DestroyWindow(impl_->window);
    SDL_Quit();
}

bool Window::open(int width, int height, std::string& error) {
    if (!displayAvailable()) {
        error = "no display";
        return false;
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) != 0) {
        error = SDL_GetError();
        return false;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    impl_->width = width;
    impl_->height = height;
    impl_->window = SDL_CreateWindow("racegame", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                     height, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE);
    if (!impl_->window) {
        error = SDL_GetError();
        SDL_Quit();
        return false;
    }
    impl_->gl = SDL_GL_CreateContext(impl_->window);
    if (!impl_->gl) {
        error = SDL_GetError();
        SDL_DestroyWindow(impl_->window);
        impl_->window = nullptr;
        SDL_Quit();
        return false;
    }
    SDL_GL_SetSwapInterval(0);
    glewExperimental = GL_TRUE;
    GLenum glewError = glewInit();
    // GLEW may report "no GLX display" under a core context on Wayland/EGL; the functions still load.
    if (glewError != GLEW_OK && glewError != 4 /* GLEW_ERROR_NO_GLX_DISPLAY */) {
        error = reinterpret_cast<const char*>(glewGetErrorString(glewError));
        return false;
    }
    if (const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        renderer && std::strstr(renderer, "llvmpipe"))
        spreadRasteriserThreads();
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGui::GetIO().IniFilename = nullptr;
    ImGui_ImplOpenGL3_Init("#version 330 core");
    if (!impl_->ui.init(error)) return false;
    if (!impl_->renderer.init(error)) return false;
    impl_->ui.setRenderer(&impl_->renderer);
    Screen::setNativeResolution(width, height);
    if (std::string why; !impl_->audio.open(why)) Log::warning("audio: " + why + "; the game runs silent");
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        if (SDL_IsGameController(i) && !impl_->pad) impl_->pad = SDL_GameControllerOpen(i);
    SDL_StartTextInput();
    return true;
}

bool Window::pumpEvents() {
    Impl& w = *impl_;
    bool touchMode = Application::isMobile();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_QUIT:
            return false;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                w.width = e.window.data1;
                w.height = e.window.data2;
                Screen::setNativeResolution(w.width, w.height);
            }
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            bool down = e.type == SDL_KEYDOWN;
            if (down && e.key.keysym.sym == SDLK_F12 && !e.key.repeat) {
                w.screenshotRequested = true;
                break;
            }
            const bool alt = (e.key.keysym.mod & KMOD_ALT) != 0;
            if (down && !e.key.repeat &&
                (e.key.keysym.sym == SDLK_F11 ||
                 (alt && (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER)))) {
                w.setFullscreen(!w.fullscreen);
                if (w.followDisplayMode) DisplayMode::setFullscreen(w.fullscreen);
                w.displayGeneration = DisplayMode::generation();
                break;
            }
            std::string name = SDL_GetKeyName(e.key.keysym.sym);
            std::transform(name.begin(), name.end(), name.begin(),
                           [](unsigned char c) { return std::tolower(c); });
            if (down && (e.key.keysym.mod & KMOD_CTRL) && e.key.keysym.sym == SDLK_v &&
                SDL_HasClipboardText()) {
                char* clip = SDL_GetClipboardText();
                EventSystem::clipboard() = clip ? clip : "";
                SDL_free(clip);
            }
            // The widgets first (menus, the field being edited, Escape); a key they take is not the game's.
            bool taken = EventSystem::key(name, down);
            if (down && (e.key.keysym.mod & KMOD_CTRL) &&
                (e.key.keysym.sym == SDLK_c || e.key.keysym.sym == SDLK_x) && EventSystem::editing())
                SDL_SetClipboardText(EventSystem::clipboard().c_str());
            if (!taken || !down) Input::setKey(name, down);
            break;
        }
        case SDL_TEXTINPUT:
            EventSystem::text(e.text.text);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // Game input and the widgets use y up from the bottom, like screen coordinates in the scene data.
            Vec2 gp{static_cast<float>(e.button.x), static_cast<float>(w.height - e.button.y)};
            int b = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1 : 2;
            bool down = e.type == SDL_MOUSEBUTTONDOWN;
            if (b == 0 && down) w.mouseToUi = EventSystem::pointerDown(gp);
            if (b == 0 && !down && w.mouseToUi) {
                EventSystem::pointerUp(gp);
                w.mouseToUi = false;
                break;
            }
            if (b == 0 && w.mouseToUi) break;
            if (touchMode && b == 0)
                Input::setTouch(0, gp, down ? TouchPhase::Began : TouchPhase::Ended);
            else
                Input::setMouseButton(b, down);
            break;
        }
        case SDL_MOUSEMOTION: {
            Vec2 gp{static_cast<float>(e.motion.x), static_cast<float>(w.height - e.motion.y)};
            if (w.mouseToUi) {
                EventSystem::pointerMove(gp);
                break;
            }
            Input::setPointer(gp);
            if (touchMode && (e.motion.state & SDL_BUTTON_LMASK)) Input::setTouch(0, gp, TouchPhase::Moved);
            break;
        }
        case SDL_MOUSEWHEEL:
            if (touchMode) {
                // A pinch of two fingers around the screen's centre: the wheel spreads or closes them.
                Vec2 c{w.width * 0.5f, w.height * 0.5f};
                TouchPhase phase = w.pinchDistance == 0 ? TouchPhase::Began : TouchPhase::Moved;
                if (w.pinchDistance == 0) w.pinchDistance = 150;
                w.pinchDistance = std::max(20.0f, w.pinchDistance + 15.0f * static_cast<float>(e.wheel.y));
                Input::setTouch(1, {c.x - w.pinchDistance, c.y}, phase);
                Input::setTouch(2, {c.x + w.pinchDistance, c.y}, phase);
                w.pinchUntil = Time::unscaledTime() + 0.3;
            } else {
                Input::addScroll(static_cast<float>(e.wheel.y));
            }
            break;
        case SDL_CONTROLLERDEVICEADDED:
            if (!w.pad) w.pad = SDL_GameControllerOpen(e.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            // Pads come and go while the game runs: the one in use is let go (its controls released), and
            // another one still plugged in takes over.
            if (w.pad && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(w.pad)) == e.cdevice.which) {
                SDL_GameControllerClose(w.pad);
                w.pad = nullptr;
                w.releasePad();
                for (int i = 0; i < SDL_NumJoysticks() && !w.pad; ++i)
                    if (SDL_IsGameController(i)) w.pad = SDL_GameControllerOpen(i);
            }
            break;
        default:
            break;
        }
    }
    if (touchMode) {
        // Keys pinch too: "z" spreads the two fingers, "x" closes them.
        const Uint8* k = SDL_GetKeyboardState(nullptr);
        float spread = (k[SDL_SCANCODE_Z] ? 6.0f : 0.0f) - (k[SDL_SCANCODE_X] ? 6.0f : 0.0f);
        if (spread != 0) {
            Vec2 c{w.width * 0.5f, w.height * 0.5f};
            TouchPhase phase = w.pinchDistance == 0 ? TouchPhase::Began : TouchPhase::Moved;
            if (w.pinchDistance == 0) w.pinchDistance = 150;
            w.pinchDistance = std::max(20.0f, w.pinchDistance + spread);
            Input::setTouch(1, {c.x - w.pinchDistance, c.y}, phase);
            Input::setTouch(2, {c.x + w.pinchDistance, c.y}, phase);
            w.pinchUntil = Time::unscaledTime() + 0.3;
        }
    }
    if (w.pinchDistance > 0 && Time::unscaledTime() > w.pinchUntil) {
        Vec2 c{w.width * 0.5f, w.height * 0.5f};
        Input::setTouch(1, {c.x - w.pinchDistance, c.y}, TouchPhase::Ended);
        Input::setTouch(2, {c.x + w.pinchDistance, c.y}, TouchPhase::Ended);
        w.pinchDistance = 0;
    }
    w.padFrame();
    w.applyDisplayMode();
    return true;
}

void Window::present() {
    Impl& w = *impl_;
    w.showPending();
    SDL_GL_GetDrawableSize(w.window, &w.width, &w.height);
    w.renderer.render(w.width, w.height);
    ImGui_ImplOpenGL3_NewFrame();
    // The widgets use Dear ImGui for its draw lists only, so it needs no input from the window: its SDL
    // companion would ask the display server for the mouse and the cursor every frame (about 1 ms under a
    // virtual display).
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(static_cast<float>(w.width), static_cast<float>(w.height));
    io.DisplayFramebufferScale = ImVec2(1, 1);
    io.DeltaTime = 1.0f / 60.0f;
    ImGui::NewFrame();
    w.ui.draw(w.width, w.height);
    if (const ScreenRainDrops* rain =
            ScreenRainDrops::live().empty() ? nullptr : ScreenRainDrops::live()[0]) {
        // Drops that run down the lens, each on its own column and pace.
        ImDrawList* dl = ImGui::GetForegroundDrawList();
        double t = Time::unscaledTime();
        for (int i = 0; i < rain->drops; ++i) {
            float col = std::fmod(static_cast<float>(i) * 0.6180339f, 1.0f);
            float pace = 0.5f + std::fmod(static_cast<float>(i) * 0.381966f, 1.0f);
            float y = std::fmod(static_cast<float>(t) * rain->speed * pace + col * 7.0f, 1.0f);
            ImVec2 c(col * static_cast<float>(w.width), y * static_cast<float>(w.height));
            float r = rain->size * (0.35f + 0.45f * pace);
            const int a = static_cast<int>(rain->opacity * 255);
            // A drop on the lens: a faint body and the wet trail it leaves above it, a dark lower rim where
            // it bends the light, and a bright glint at its top.
            dl->AddRectFilled(ImVec2(c.x - r * 0.35f, c.y - r * 5.0f), ImVec2(c.x + r * 0.35f, c.y),
                              IM_COL32(210, 220, 235, a / 6), r * 0.3f);
            dl->AddCircleFilled(c, r, IM_COL32(190, 200, 220, a / 3));
            dl->PathArcTo(c, r * 0.9f, 0.3f, 2.8f, 12);
            dl->PathStroke(IM_COL32(20, 25, 35, a / 2), 0, 1.5f);
            dl->AddCircleFilled(ImVec2(c.x - r * 0.35f, c.y - r * 0.35f), r * 0.22f,
                                IM_COL32(255, 255, 255, a));
        }
    }
    ImGui::Render();
    w.renderer.finish();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    glFlush();
}

// Reads the back buffer at the size present() stored, four bytes per pixel: 1280 by 720 takes
// 3,686,400 bytes.
bool Window::screenshot(const std::string& pngPath) {
    Impl& w = *impl_;
    std::vector<uint8_t> pixels(static_cast<size_t>(w.width) * w.height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w.width, w.height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    png_image image;
    // libpng expects the structure zeroed before the version and the picture's fields are filled
    // in.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(w.width);
    image.height = static_cast<png_uint_32>(w.height);
    image.format = PNG_FORMAT_RGBA;
    // OpenGL's rows run bottom-up: a negative stride writes them top-down.
    const png_int_32 stride = -static_cast<png_int_32>(w.width * 4);
    // With a negative stride libpng still wants the buffer's lowest address and finds the last row
    // itself.
    bool ok = png_image_write_to_file(&image, pngPath.c_str(), 0, pixels.data(), stride, nullptr) != 0;
    if (!ok) Log::warning("screenshot: cannot write " + pngPath);
    return ok;
}

int Window::missingGlyphs() const {
    return impl_->ui.missingGlyphs();
}
int Window::textsDrawn() const {
    return impl_->ui.textsDrawn();
}

void Window::swap() {
    // Shown when the next frame begins to draw: the driver's threads finish this one while the game works
    // out the next. (The swap waits for all that was drawn, so it comes before any of that frame's drawing.)
    impl_->swapPending = true;
}

// Reading clears the request, so several presses between two calls give one picture.
bool Window::takeScreenshotRequest() {
    return std::exchange(impl_->screenshotRequested, false);
}

// Switched off, F11 still toggles fullscreen but the choice is not saved. Switching it on applies
// nothing by itself; the next change of the settings does.
void Window::followSavedDisplayMode(bool on) {
    impl_->followDisplayMode = on;
}

void Window::rumbleFrame(float dt) {
    impl_->rumbleOnCrash(dt);
}

// Lasts until the settings' generation next changes, when applyDisplayMode() sets the interval
// again.
bool Window::setVsync(bool on) {
    return SDL_GL_SetSwapInterval(on ? 1 : 0) == 0;
}

} // namespace engine

#pragma once
// The screen the game draws on: size in pixels and density. Headless it holds what the runner or the window
// says, 1280 × 720 at 160 dots per inch unless told otherwise.
namespace engine {

class Screen {
  public:
    static int width() { return width_; }
    static int height() { return height_; }
    static float dpi() { return dpi_; }
    // Sizes below 1 pixel become 1; a density of 0 or less becomes the default.
    static void setResolution(int width, int height);
    static void setDpi(float dpi);
    // The display's own size (the window's, or the runner's --screen): what reset() comes back to.
    static void setNativeResolution(int width, int height);
    static void reset();

    static constexpr int kDefaultWidth = 1280;
    static constexpr int kDefaultHeight = 720;
    static constexpr float kDefaultDpi = 160;

  private:
    static inline int nativeWidth_ = kDefaultWidth;
    static inline int nativeHeight_ = kDefaultHeight;
    static inline int width_ = kDefaultWidth;
    static inline int height_ = kDefaultHeight;
    static inline float dpi_ = kDefaultDpi;
};

} // namespace engine

/*
 * Holds the current size apart from the native one, so that reset() can undo setResolution().
 */
#include "platform/render/Screen.h"

namespace engine {

void Screen::setResolution(int width, int height) {
    width_ = width < 1 ? 1 : width;
    height_ = height < 1 ? 1 : height;
}

void Screen::setDpi(float dpi) {
    dpi_ = dpi > 0 ? dpi : kDefaultDpi;
}

void Screen::setNativeResolution(int width, int height) {
    setResolution(width, height);
    // Copied after setResolution() has clamped, so the native size is at least 1 by 1 too.
    nativeWidth_ = width_;
    nativeHeight_ = height_;
}

void Screen::reset() {
    width_ = nativeWidth_;
    height_ = nativeHeight_;
    dpi_ = kDefaultDpi;
}

} // namespace engine

#include "platform/render/Screen.h"

namespace engine {

void Screen::setResolution(int width, int height) {
    width_ = width < 1 ? 1 : width;
    height_ = height < 1 ? 1 : height;
}

void Screen::setDpi(float dpi) {
    dpi_ = dpi > 0 ? dpi : kDefaultDpi;
}

void Screen::reset() {
    width_ = kDefaultWidth;
    height_ = kDefaultHeight;
    dpi_ = kDefaultDpi;
}

} // namespace engine

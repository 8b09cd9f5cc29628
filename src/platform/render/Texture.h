#pragma once
// A picture by name and size ("texture:name"). Headless it carries its size and, for pictures made at run
// time (a downloaded image), their RGBA pixels for the windowed renderer.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Asset.h"

namespace engine {

enum class TextureWrapMode { Repeat, Clamp, Mirror };
enum class FilterMode { Point, Bilinear, Trilinear };

class Texture : public Asset {
  public:
    int width = 0;
    int height = 0;
    TextureWrapMode wrapMode = TextureWrapMode::Repeat;
    FilterMode filterMode = FilterMode::Bilinear;
    // Row-major RGBA8, top row first; empty for pictures that live in files.
    std::vector<uint8_t> pixels;
    // The file the picture comes from, empty when it was made at run time.
    std::string sourcePath;

    // A picture made at run time; `rgba` is empty or holds width × height × 4 bytes.
    static std::shared_ptr<Texture> create(int width, int height, std::vector<uint8_t> rgba = {});
    // The loaded texture "texture:name", or null with a console message.
    static std::shared_ptr<Texture> find(const std::string& name);
    // Changes on every change of the pixels so that the renderer uploads them again.
    uint64_t version() const { return version_; }
    void setPixels(std::vector<uint8_t> rgba);
    // "width", "height" and the asset's own values.
    Value value(std::string_view key) const override;

  private:
    uint64_t version_ = 1;
};

// Reads the size of a PNG file without decoding its pixels; false when it is not a readable PNG.
bool readPngSize(const std::string& path, int& width, int& height);

} // namespace engine

#pragma once
// Writers for the test pictures: every kind of BMP, JPEG and GIF the readers
// meet, built in the test so that nothing binary is committed.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace pwtest {

using Bytes = std::vector<std::uint8_t>;

// A picture whose every pixel differs from its neighbours, so that a reader
// sampling the wrong pixel is caught.
struct Pattern {
    int width = 1;
    int height = 1;
    int seed = 0;
    int block = 1;  // above 1: flat squares of block x block pixels (long runs, long LZW strings)
    void rgb(int x, int y, int& r, int& g, int& b) const;
    int index(int x, int y, int colours) const;  // for palette pictures
};

struct BmpOptions {
    int bits = 24;              // 1, 4, 8, 16, 24, 32
    int infoSize = 40;          // 12, 40, 64, 108, 124
    bool topDown = false;
    bool bitFields = false;     // 16/32 bits with masks
    std::uint32_t masks[4] = {0, 0, 0, 0};
    int coloursUsed = 0;        // 0 = all
    int rle = 0;                // 0, 4 or 8
    std::int64_t extraOffset = 0;  // gap between the headers and the pixels
};
Bytes makeBmp(const Pattern& p, const BmpOptions& o);

struct JpegOptions {
    int components = 3;         // 1 grey, 3 YCbCr, 4 CMYK (Adobe, inverted)
    int hSamp = 2, vSamp = 2;   // of the first component
    bool progressive = false;
    bool arithmetic = false;
    int quality = 85;
    int restartRows = 0;
    bool smooth = false;        // a smooth gradient instead of noise
    bool scanPerCoefficient = false;  // progressive, one scan per AC coefficient and component
};
Bytes makeJpeg(const Pattern& p, const JpegOptions& o);

struct GifOptions {
    int screenWidth = 0, screenHeight = 0;  // 0 = the frame's size
    int left = 0, top = 0;
    int colourBits = 8;                     // table of 2^bits colours
    bool globalMap = true;
    bool localMap = false;
    bool interlaced = false;
    int transparent = -1;
    int background = 0;
    int frames = 1;
};
Bytes makeGif(const Pattern& p, const GifOptions& o, const std::filesystem::path& scratch);

// A GIF of one frame whose LZW codes start at any minimum code size (giflib
// writes 2 to 8 only), coded as giflib codes them: codes grow a bit wider
// once the next code no longer fits, up to 12 bits, and a full table is
// cleared. The colour table has 256 colours, the colours of makeGif; the
// pixels are p.index(x, y, min(256, 2^codeSize)).
Bytes makeGifWithCodeSize(const Pattern& p, int codeSize);
// The colour (0xRRGGBB) of index i in the colour table of both writers.
std::uint32_t gifColour(const Pattern& p, int i);

// Written by Qt's own writers.
Bytes qtWritten(const Pattern& p, const char* format, int quality, int qimageFormat);

void writeFile(const std::filesystem::path& path, const Bytes& bytes);
Bytes readFile(const std::filesystem::path& path);

// A fresh folder under the system's temporary folder, removed at the end.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path file(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

}  // namespace pwtest

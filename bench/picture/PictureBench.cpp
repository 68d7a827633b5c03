// Deriving a warrior from big photos against a full decode of the same file
// by Qt's reader: time, peak memory above the process's baseline and bytes
// read from the file, side by side in one run. The pictures are generated on
// the first run into $TMPDIR/pw-picture-bench (kept for later runs; delete the
// folder to regenerate).

#include "DeriveWarrior.h"
#include "HeifGridWriter.h"
#include "HeifSampler.h"
#include "PictureFile.h"
#include "PictureReaders.h"
#include "PictureReadings.h"
#include "PictureSampler.h"

#include <QFile>
#include <QImageReader>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include <sys/resource.h>

extern "C" {
#include <jpeglib.h>
}
#include <gif_lib.h>
#include <libheif/heif.h>
#include <png.h>
#include <tiffio.h>
#include <webp/encode.h>

namespace fs = std::filesystem;

namespace {

// ------------------------------------------------------------ pictures

std::uint32_t noise(std::uint32_t& state)
{
    // A linear congruential step that advances the caller's seed in place and returns its top 8
    // bits, so 0 to 255. Each writer starts from its own fixed seed, so every regenerated picture
    // comes out byte for byte the same.
    state = state * 1664525u + 1013904223u;
    return state >> 24;
}

// A photo-like picture: broad gradients with fine grain.
void photoRow(int width, int height, int y, std::uint32_t& seed, unsigned char* rgb)
{
    for (int x = 0; x < width; ++x) {
        // The remainder by 17 is 0 to 16, so the grain runs from -8 to 8 and is shared by all
        // three channels of the pixel.
        const int grain = int(noise(seed) % 17) - 8;
        // Red climbs with x and green with y across the picture, and blue varies with the low six
        // bits of x ^ y. For example, at x = 3000 of a 6000-wide row, red is 255 * 3000 / 6000 =
        // 127 before the grain is added and the sum is clamped to 0..255.
        rgb[3 * x] = (unsigned char)std::clamp(int(255LL * x / width) + grain, 0, 255);
        rgb[3 * x + 1] = (unsigned char)std::clamp(int(255LL * y / height) + grain, 0, 255);
        rgb[3 * x + 2] = (unsigned char)std::clamp(128 + int((x ^ y) & 63) - 32 + grain, 0, 255);
    }
}

// Writes the picture one generated row at a time, so the writer itself holds only one row of
// pixels. hSamp and vSamp set the chroma subsampling, progressive switches to libjpeg's simple
// progression, and components = 1 writes grey.
void writeJpeg(const fs::path& path, int width, int height, int hSamp, int vSamp, bool progressive, int components = 3)
{
    FILE* out = std::fopen(path.c_str(), "wb");
    jpeg_compress_struct c{};
    jpeg_error_mgr err{};
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    jpeg_stdio_dest(&c, out);
    c.image_width = JDIMENSION(width);
    c.image_height = JDIMENSION(height);
    c.input_components = components;
    c.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 90, TRUE);
    // Only the first component's factors are changed. The others keep the 1 x 1 that
    // jpeg_set_defaults gives them, so 2, 2 yields 4:2:0 and 1, 1 yields 4:4:4. A grey picture has
    // one component, which is forced to 1 x 1.
    c.comp_info[0].h_samp_factor = components == 1 ? 1 : hSamp;
    c.comp_info[0].v_samp_factor = components == 1 ? 1 : vSamp;
    if (progressive)
        jpeg_simple_progression(&c);
    jpeg_start_compress(&c, TRUE);
    std::vector<unsigned char> row(std::size_t(width) * 3);
    std::uint32_t seed = 1;
    while (c.next_scanline < c.image_height) {
        photoRow(width, height, int(c.next_scanline), seed, row.data());
        // A grey picture takes the green channel, packed in place into the first width bytes of
        // the row. Index x never exceeds 3x + 1, so each read comes from a byte not yet
        // overwritten.
        if (components == 1)
            for (int x = 0; x < width; ++x)
                row[std::size_t(x)] = row[3 * std::size_t(x) + 1];
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&c, rows, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    std::fclose(out);
}

void writeBmp24(const fs::path& path, int width, int height)
{
    std::ofstream out(path, std::ios::binary);
    // BMP rows are padded to a multiple of 4 bytes. A width of 5 gives 15 bytes, rounded up to 16;
    // a width of 10000 gives 30000, which needs no padding.
    const std::uint32_t stride = std::uint32_t((width * 3 + 3) / 4 * 4);
    // The 14-byte file header plus the 40-byte info header make 54 bytes; every field not set
    // below stays zero, which includes compression 0, meaning uncompressed.
    unsigned char head[54] = {'B', 'M'};
    // Stores v little-endian at byte offset at.
    const auto put32 = [&](int at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            head[at + i] = (unsigned char)(v >> (8 * i));
    };
    // The total file size, then the offset of the pixel data (54), the info header's size (40),
    // the width and the height. A positive height means the rows are stored bottom-up.
    put32(2, 54 + stride * std::uint32_t(height));
    put32(10, 54);
    put32(14, 40);
    put32(18, std::uint32_t(width));
    put32(22, std::uint32_t(height));
    // One plane and 24 bits per pixel.
    head[26] = 1;
    head[28] = 24;
    out.write(reinterpret_cast<char*>(head), sizeof head);
    std::vector<unsigned char> rgb(std::size_t(width) * 3), row(stride, 0);
    std::uint32_t seed = 2;
    for (int fy = 0; fy < height; ++fy) {
        // The file is bottom-up, so file row fy holds picture row height - 1 - fy.
        photoRow(width, height, height - 1 - fy, seed, rgb.data());
        // BMP stores each pixel as blue, green, red, so the first and third bytes swap.
        for (int x = 0; x < width; ++x) {
            row[3 * std::size_t(x)] = rgb[3 * std::size_t(x) + 2];
            row[3 * std::size_t(x) + 1] = rgb[3 * std::size_t(x) + 1];
            row[3 * std::size_t(x) + 2] = rgb[3 * std::size_t(x)];
        }
        out.write(reinterpret_cast<char*>(row.data()), std::streamsize(stride));
    }
}

void writeGif(const fs::path& path, int width, int height)
{
    int error = 0;
    // A GIF of 8-bit indices into one 256-entry global colour map.
    GifFileType* gif = EGifOpenFileName(path.c_str(), false, &error);
    std::vector<GifColorType> colours(256);
    for (int i = 0; i < 256; ++i)
        colours[std::size_t(i)] = GifColorType{GifByteType(i), GifByteType(255 - i), GifByteType(i * 7)};
    ColorMapObject* map = GifMakeMapObject(256, colours.data());
    // Colour resolution 8 and background index 0; the map given here is the global one.
    EGifPutScreenDesc(gif, width, height, 8, 0, map);
    // One image covering the whole screen, not interlaced, with no local map, so the global map
    // applies.
    EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr);
    std::vector<GifPixelType> line(static_cast<std::size_t>(width));
    std::uint32_t seed = 3;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            line[std::size_t(x)] = GifPixelType((x / 40 + y / 40) * 11 + (noise(seed) & 3));
        EGifPutLine(gif, line.data(), width);
    }
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);
}

// A photo saved as PNG with libpng's default filters and compression.
void writePng(const fs::path& path, int width, int height)
{
    FILE* out = std::fopen(path.c_str(), "wb");
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, out);
    // 8 bits per channel of RGB, not interlaced; the rows are then written one at a time.
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<unsigned char> row(std::size_t(width) * 3);
    std::uint32_t seed = 4;
    for (int y = 0; y < height; ++y) {
        photoRow(width, height, y, seed, row.data());
        png_write_row(png, row.data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    std::fclose(out);
}

// A photo saved as WebP by libwebp at quality 80.
void writeWebp(const fs::path& path, int width, int height)
{
    // Unlike the other writers, this one holds the whole picture, because WebPEncodeRGB takes a
    // full buffer: 6000 x 4000 x 3 bytes is 72 MB, and 8000 x 6000 is 144 MB.
    std::vector<unsigned char> rgb(std::size_t(width) * std::size_t(height) * 3);
    std::uint32_t seed = 5;
    for (int y = 0; y < height; ++y)
        photoRow(width, height, y, seed, rgb.data() + std::size_t(y) * std::size_t(width) * 3);
    std::uint8_t* out = nullptr;
    // The row stride is width * 3 and the quality is 80. libwebp allocates out, which WebPFree
    // releases once the bytes are written.
    const std::size_t size = WebPEncodeRGB(rgb.data(), width, height, width * 3, 80, &out);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(out), std::streamsize(size));
    WebPFree(out);
}

// A scan saved as an LZW-compressed TIFF in strips of 16 rows.
void writeTiff(const fs::path& path, int width, int height)
{
    // Every field is set before the first TIFFWriteScanline. Rows go out in order, with sample 0,
    // because the samples are interleaved.
    TIFF* t = TIFFOpen(path.c_str(), "w");
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, std::uint32_t(width));
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, std::uint32_t(height));
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, std::uint16_t(8));
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, std::uint16_t(3));
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, std::uint16_t(PHOTOMETRIC_RGB));
    TIFFSetField(t, TIFFTAG_COMPRESSION, std::uint16_t(COMPRESSION_LZW));
    // 16 rows per strip: a 4000-row picture becomes 250 strips.
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, std::uint32_t(16));
    std::vector<unsigned char> row(std::size_t(width) * 3);
    std::uint32_t seed = 6;
    for (int y = 0; y < height; ++y) {
        photoRow(width, height, y, seed, row.data());
        TIFFWriteScanline(t, row.data(), std::uint32_t(y), 0);
    }
    TIFFClose(t);
}

// A phone-sized photo saved as HEIC by libheif's x265 encoder.
void writeHeic(const fs::path& path, int width, int height)
{
    heif_context* ctx = heif_context_alloc();
    heif_encoder* encoder = nullptr;
    heif_context_get_encoder_for_format(ctx, heif_compression_HEVC, &encoder);
    heif_encoder_set_lossy_quality(encoder, 80);
    heif_encoder_set_parameter(encoder, "preset", "fast");
    heif_image* image = nullptr;
    heif_image_create(width, height, heif_colorspace_RGB, heif_chroma_interleaved_RGB, &image);
    // One interleaved 8-bit RGB plane holding the whole picture.
    heif_image_add_plane(image, heif_channel_interleaved, width, height, 8);
    int stride = 0;
    // libheif may pad each row, so rows are placed at y * stride rather than y * width * 3.
    std::uint8_t* plane = heif_image_get_plane(image, heif_channel_interleaved, &stride);
    std::uint32_t seed = 7;
    for (int y = 0; y < height; ++y)
        photoRow(width, height, y, seed, plane + std::size_t(y) * std::size_t(stride));
    // Null options make libheif encode with its defaults, then the context writes the file.
    heif_context_encode_image(ctx, image, encoder, nullptr, nullptr);
    heif_context_write_to_file(ctx, path.c_str());
    heif_image_release(image);
    heif_encoder_release(encoder);
    heif_context_free(ctx);
}

// A phone photo as phones store it: a grid of 512 x 512 tiles, each coded on
// its own by x265, the last column and row reaching past the picture's edge.
void writeHeicGrid(const fs::path& path, int width, int height)
{
    // The tile counts round up. For 4032 x 3024, that is (4032 + 511) / 512 = 8 columns and 6
    // rows, a 4096 x 3072 canvas of 48 tiles. For 8064 x 6048, it is 16 x 12 = 192 tiles.
    constexpr int kTile = 512;
    const int columns = (width + kTile - 1) / kTile, rows = (height + kTile - 1) / kTile;
    const int fullWidth = columns * kTile;
    // The photo is generated over the whole padded canvas, so the edge tiles carry picture content
    // past the declared width and height. The canvas takes 4096 x 3072 x 3, about 38 MB, or about
    // 151 MB for the 48 MP grid.
    std::vector<unsigned char> rgb(std::size_t(fullWidth) * std::size_t(rows * kTile) * 3);
    std::uint32_t seed = 8;
    for (int y = 0; y < rows * kTile; ++y)
        photoRow(fullWidth, rows * kTile, y, seed, rgb.data() + std::size_t(y) * std::size_t(fullWidth) * 3);
    pwtest::HeifGridParts g;
    g.columns = columns;
    g.rows = rows;
    // The grid declares the real picture size, which is smaller than the area the tiles cover.
    g.width = width;
    g.height = height;
    g.tileWidth = g.tileHeight = kTile;
    g.shareSetup = g.descriptorInIdat = true;
    std::vector<unsigned char> tile(std::size_t(kTile) * kTile * 3);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            // Copies one 512 x 512 tile out of the canvas, row by row, starting at byte ((r * 512
            // + y) * fullWidth + c * 512) * 3.
            for (int y = 0; y < kTile; ++y)
                std::memcpy(tile.data() + std::size_t(y) * kTile * 3,
                            rgb.data() + (std::size_t(r * kTile + y) * std::size_t(fullWidth) + std::size_t(c * kTile)) * 3,
                            std::size_t(kTile) * 3);
            // The tiles are coded in row-major order at quality 80 with the "fast" preset, the
            // same settings writeHeic uses.
            g.tiles.push_back(pwtest::encodeHevc(tile.data(), kTile, kTile, 3, 80, "fast"));
        }
    const pwtest::Bytes bytes = pwtest::assembleHeifGrid(g).bytes;
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// The whole decodes a warrior is held against, each opening the file itself.
pw::SampleOutcome qtDecode(const std::string& path, pw::Rgb background)
{
    // Opens the file anew on each call, so the reference pays for its own reading just as
    // DeriveWarrior does.
    return pw::picture::sampleWithQt(pw::picture::PictureFile(path), background);
}

pw::SampleOutcome heifDecode(const std::string& path, pw::Rgb background)
{
    return pw::picture::sampleHeifFullDecode(pw::picture::PictureFile(path), background);
}

// name serves both as the suffix of the benchmark names and as the key of the result rows. make
// writes the file when it is missing. reference stays qtDecode except for the HEIC entries, which
// use heifDecode.
struct Picture {
    std::string name;
    fs::path path;
    void (*make)(const fs::path&);
    // The full decode it is held against: Qt's reader, or the format's own
    // library where Qt has none.
    pw::SampleOutcome (*reference)(const std::string&, pw::Rgb) = qtDecode;
};

// An empty TMPDIR counts as unset, which falls back to /tmp.
fs::path pictureDir()
{
    const char* tmp = std::getenv("TMPDIR");
    return fs::path(tmp && *tmp ? tmp : "/tmp") / "pw-picture-bench";
}

// The list is rebuilt on each call, and its order is the order of the rows in the printed tables.
// The sizes follow from width x height: 6000 x 4000 is 24 MP, 12500 x 8000 is 100 MP, and 22000 x
// 22000 is 484 MP.
std::vector<Picture> pictures()
{
    const fs::path dir = pictureDir();
    return {
        {"JPEG 24 MP baseline 4:2:0", dir / "24mp-420.jpg", [](const fs::path& p) { writeJpeg(p, 6000, 4000, 2, 2, false); }},
        {"JPEG 24 MP baseline 4:4:4", dir / "24mp-444.jpg", [](const fs::path& p) { writeJpeg(p, 6000, 4000, 1, 1, false); }},
        {"JPEG 24 MP progressive 4:2:0", dir / "24mp-prog.jpg", [](const fs::path& p) { writeJpeg(p, 6000, 4000, 2, 2, true); }},
        {"JPEG 48 MP baseline 4:2:0", dir / "48mp-a.jpg", [](const fs::path& p) { writeJpeg(p, 8000, 6000, 2, 2, false); }},
        {"JPEG 100 MP baseline 4:2:0", dir / "100mp.jpg", [](const fs::path& p) { writeJpeg(p, 12500, 8000, 2, 2, false); }},
        {"JPEG 200 MP baseline 4:2:0", dir / "200mp.jpg", [](const fs::path& p) { writeJpeg(p, 16000, 12500, 2, 2, false); }},
        {"BMP 100 MP 24-bit", dir / "100mp.bmp", [](const fs::path& p) { writeBmp24(p, 10000, 10000); }},
        {"GIF 8000 x 8000", dir / "8000.gif", [](const fs::path& p) { writeGif(p, 8000, 8000); }},
        // The largest progressive picture accepted (coefficients 243 MB), and
        // one far past it, refused at once (968 MB; it froze the windows).
        {"JPEG 81 MP progressive 4:2:0", dir / "81mp-prog.jpg", [](const fs::path& p) { writeJpeg(p, 9000, 9000, 2, 2, true); }},
        {"JPEG 484 MP progressive grey", dir / "484mp-prog-grey.jpg", [](const fs::path& p) { writeJpeg(p, 22000, 22000, 1, 1, true, 1); }},
        {"PNG 24 MP", dir / "24mp.png", [](const fs::path& p) { writePng(p, 6000, 4000); }},
        {"PNG 100 MP", dir / "100mp.png", [](const fs::path& p) { writePng(p, 12500, 8000); }},
        {"WebP 12 MP lossy", dir / "12mp.webp", [](const fs::path& p) { writeWebp(p, 4000, 3000); }},
        {"WebP 24 MP lossy", dir / "24mp.webp", [](const fs::path& p) { writeWebp(p, 6000, 4000); }},
        {"WebP 48 MP lossy", dir / "48mp.webp", [](const fs::path& p) { writeWebp(p, 8000, 6000); }},
        {"TIFF 24 MP LZW strips", dir / "24mp.tif", [](const fs::path& p) { writeTiff(p, 6000, 4000); }},
        {"HEIC 12 MP", dir / "12mp.heic", [](const fs::path& p) { writeHeic(p, 4000, 3000); },
         heifDecode},
        {"HEIC 12 MP grid of 512 x 512 tiles", dir / "12mp-grid.heic", [](const fs::path& p) { writeHeicGrid(p, 4032, 3024); },
         heifDecode},
        {"HEIC 48 MP grid of 512 x 512 tiles", dir / "48mp-grid.heic", [](const fs::path& p) { writeHeicGrid(p, 8064, 6048); },
         heifDecode},
    };
}

// The second photo for the two-photo row. It is written in main, outside pictures(), so it has no
// rows of its own.
const fs::path kSecond48 = pictureDir() / "48mp-b.jpg";

// ------------------------------------------------------------ measuring

long procStatusKb(const char* key)
{
    // Finds the line that begins with key and parses the number after it; atol skips the blanks
    // and stops at " kB". Returns 0 when the key or the file is missing.
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(key, 0) == 0)
            return std::atol(line.c_str() + std::strlen(key));
    return 0;
}

long long bytesRead()
{
    // rchar counts the bytes the whole process asked of read-type calls, whether they came from
    // disk or cache, so it measures what the code reads from the file rather than disk traffic.
    std::ifstream in("/proc/self/io");
    std::string key;
    long long value = 0;
    // The file is a series of "key value" pairs; returns 0 when rchar is not found.
    while (in >> key >> value)
        if (key == "rchar:")
            return value;
    return 0;
}

void resetPeak()
{
    // On Linux, writing 5 to clear_refs resets the process's peak resident size (VmHWM) to the
    // current one, so a later VmHWM shows only the growth since this point.
    std::ofstream("/proc/self/clear_refs") << "5";
}

// CPU time of the whole process, every thread (libheif decodes in threads of
// its decoder), in ms.
double processCpuMs()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    // User plus system time. For example, 1 s and 500000 µs give 1000 + 500 = 1500 ms.
    return (double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

// fast* holds our side (DeriveWarrior, or the preview and warrior), and qt* holds the reference
// (the full decode or Qt's scaled preview). The two halves are filled by separate benchmarks, and
// sameColours only by FullDecode.
struct Row {
    double fastMs = 0, qtMs = 0;
    double fastCpuMs = 0, qtCpuMs = 0;
    bool sameColours = false;
    double fastPeakMb = 0, qtPeakMb = 0;
    double fastReadKb = 0, qtReadKb = 0;
    bool fastOk = false, qtOk = false;
};
// Keyed by picture name. g_order keeps registration order for the first table, since the map
// itself sorts alphabetically.
std::map<std::string, Row> g_rows;
std::vector<std::string> g_order;
// Choosing a picture in the creation window: our one reading (preview and
// warrior) against Qt's reader scaled to the display (the preview alone).
std::map<std::string, Row> g_choosing;

template <class Work>
void measure(benchmark::State& state, Work&& work, double& ms, double& peakMb, double& readKb, bool& ok,
             double* cpuMs = nullptr)
{
    // Time, CPU and bytes read are summed and then averaged over the iterations. The peak is the
    // worst iteration's, and ok reports the last iteration only.
    double total = 0, worstPeak = 0, read = 0, cpu = 0;
    long n = 0;
    for (auto _ : state) {
        // The peak is reset before the baseline is sampled, so VmHWM afterwards minus this
        // baseline is the growth caused by work alone.
        resetPeak();
        const long baseline = procStatusKb("VmRSS:");
        const long long before = bytesRead();
        const double c0 = processCpuMs();
        const auto t0 = std::chrono::steady_clock::now();
        ok = work();
        const auto t1 = std::chrono::steady_clock::now();
        cpu += processCpuMs() - c0;
        read += double(bytesRead() - before) / 1024.0;
        // The value is in kB, converted to MB. For example, a VmHWM of 900000 against a baseline
        // of 100000 gives 781.25 MB.
        worstPeak = std::max(worstPeak, double(procStatusKb("VmHWM:") - baseline) / 1024.0);
        total += std::chrono::duration<double, std::milli>(t1 - t0).count();
        ++n;
    }
    ms = total / double(n);
    if (cpuMs)
        *cpuMs = cpu / double(n);
    peakMb = worstPeak;
    readKb = read / double(n);
    state.counters["peak_MB"] = peakMb;
    state.counters["read_KB"] = readKb;
    state.counters["ok"] = ok;
}

}  // namespace

// Writes any missing pictures, registers four benchmarks per picture plus the two-photo row, runs
// them, then prints two Markdown tables from the rows the benchmarks filled in.
int main(int argc, char** argv)
{
    // Only the pictures of the benchmarks a --benchmark_filter selects are written.
    std::string filter;
    // The filter is read from argv before benchmark::Initialize, which consumes the flags it
    // recognises.
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--benchmark_filter=", 19) == 0)
            filter = argv[i] + 19;
    // Applies the same regular expression the library uses to each of the four names a picture
    // gets, so a file is written only when at least one of its benchmarks will run. For example,
    // "Choosing/PNG" selects both PNG pictures.
    const auto selected = [&](const std::string& name) {
        if (filter.empty())
            return true;
        const std::regex re(filter);
        for (const char* kind : {"DeriveWarrior/", "FullDecode/", "Choosing/", "QtScaledPreview/"})
            if (std::regex_search(kind + name, re))
                return true;
        return false;
    };
    benchmark::Initialize(&argc, argv);
    fs::create_directories(pictureDir());
    for (const Picture& p : pictures())
        if (!fs::exists(p.path) && selected(p.name)) {
            std::fprintf(stderr, "writing %s ...\n", p.path.c_str());
            p.make(p.path);
        }
    if (!fs::exists(kSecond48) && selected("two 48 MP photos"))
        writeJpeg(kSecond48, 6000, 8000, 2, 2, false);  // portrait, another 48 MP photo

    // Each lambda captures p by value, because the vector from pictures() is a temporary that is
    // gone by the time the benchmarks run.
    for (const Picture& p : pictures()) {
        g_order.push_back(p.name);
        // The fast half of the row: three timed DeriveWarrior calls, with CPU time taken across
        // all threads of the process.
        benchmark::RegisterBenchmark(("DeriveWarrior/" + p.name).c_str(), [p](benchmark::State& s) {
            Row& r = g_rows[p.name];
            measure(s, [&] { return pw::DeriveWarrior(p.path.string()).ok(); }, r.fastMs, r.fastPeakMb, r.fastReadKb,
                    r.fastOk, &r.fastCpuMs);
        })->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
        // The reference half of the same row, registered right after DeriveWarrior so that both
        // halves of a picture run next to each other.
        benchmark::RegisterBenchmark(("FullDecode/" + p.name).c_str(), [p](benchmark::State& s) {
            Row& r = g_rows[p.name];
            measure(s, [&] { return p.reference(p.path.string(), pw::kWindowBackground).ok(); }, r.qtMs,
                    r.qtPeakMb, r.qtReadKb, r.qtOk, &r.qtCpuMs);
            // Outside the timing: the warrior's colours against the full decode's.
            const pw::SampleOutcome fast = pw::samplePicture(p.path.string(), pw::kWindowBackground);
            const pw::SampleOutcome full = p.reference(p.path.string(), pw::kWindowBackground);
            // The colours count as the same only when both outcomes agree on ok and the sampled
            // colours, width and height are equal.
            r.sameColours = fast.ok() == full.ok() && fast.sample.colours == full.sample.colours
                            && fast.sample.width == full.sample.width && fast.sample.height == full.sample.height;
        })->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
    }
    for (const Picture& p : pictures()) {
        benchmark::RegisterBenchmark(("Choosing/" + p.name).c_str(), [p](benchmark::State& s) {
            Row& r = g_choosing[p.name];
            // A new PictureReadings is built in each iteration, and it serves both the 118 x 118
            // preview and the warrior from the same object.
            measure(s, [&] {
                pw::PictureReadings fresh;
                return !fresh.preview(p.path.string(), QSize(118, 118)).isNull() && fresh.warrior(p.path.string()).ok();
            }, r.fastMs, r.fastPeakMb, r.fastReadKb, r.fastOk);
        })->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
        benchmark::RegisterBenchmark(("QtScaledPreview/" + p.name).c_str(), [p](benchmark::State& s) {
            Row& r = g_choosing[p.name];
            // setScaledSize asks Qt's reader for the preview size directly. This side times the
            // preview alone, without a warrior.
            measure(s, [&] {
                QImageReader reader(QFile::decodeName(QByteArray::fromStdString(p.path.string())));
                reader.setScaledSize(QSize(118, 118));
                return !reader.read().isNull();
            }, r.qtMs, r.qtPeakMb, r.qtReadKb, r.qtOk);
        })->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
    }

    // This row lists our two decodes against a single reference decode of the first 48 MP photo.
    const std::string both = "both warriors of two 48 MP photos vs one Qt decode";
    g_order.push_back(both);
    // Captures both by reference, which holds because the benchmarks run before main returns.
    benchmark::RegisterBenchmark("DeriveWarrior/two 48 MP photos", [&](benchmark::State& s) {
        Row& r = g_rows[both];
        const std::string a = (pictureDir() / "48mp-a.jpg").string(), b = kSecond48.string();
        measure(s, [&] { return pw::DeriveWarrior(a).ok() && pw::DeriveWarrior(b).ok(); }, r.fastMs, r.fastPeakMb,
                r.fastReadKb, r.fastOk);
        // The Qt columns are copied from the JPEG 48 MP baseline row, which is registered earlier
        // and so runs first.
        r.qtMs = g_rows["JPEG 48 MP baseline 4:2:0"].qtMs;
        r.qtPeakMb = g_rows["JPEG 48 MP baseline 4:2:0"].qtPeakMb;
        r.qtOk = g_rows["JPEG 48 MP baseline 4:2:0"].qtOk;
        r.qtReadKb = g_rows["JPEG 48 MP baseline 4:2:0"].qtReadKb;
    })->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::printf("\n| picture | DeriveWarrior ms | full decode ms | time ratio | CPU ms, all threads (derive / full) | CPU ratio | peak MB (derive / full) | file read KB (derive / full) | warrior (derive / full) | same colours |\n");
    std::printf("|---|---:|---:|---:|---:|---:|---:|---:|---|---|\n");
    for (const std::string& name : g_order) {
        if (!g_rows.count(name))
            continue;  // not run (--benchmark_filter)
        const Row& r = g_rows[name];
        // A ratio prints as 0 when the reference's time or CPU is 0, as it is when that half did
        // not run.
        std::printf("| %s | %.3g | %.4g | %.3g | %.4g / %.4g | %.3g | %.1f / %.1f | %.0f / %.0f | %s / %s | %s |\n", name.c_str(),
                    r.fastMs, r.qtMs, r.qtMs > 0 ? r.fastMs / r.qtMs : 0.0, r.fastCpuMs, r.qtCpuMs,
                    r.qtCpuMs > 0 ? r.fastCpuMs / r.qtCpuMs : 0.0, r.fastPeakMb, r.qtPeakMb, r.fastReadKb, r.qtReadKb,
                    r.fastOk ? "yes" : "no", r.qtOk ? "yes" : "no", r.sameColours ? "yes" : "no");
    }
    std::printf("\n| choosing a picture | preview + warrior ms | Qt scaled preview ms | peak MB (ours / Qt) | shown (ours / Qt) |\n");
    std::printf("|---|---:|---:|---:|---|\n");
    // g_choosing has no order list of its own, so the second table follows the order of
    // pictures().
    for (const Picture& p : pictures()) {
        if (!g_choosing.count(p.name))
            continue;
        const Row& r = g_choosing[p.name];
        std::printf("| %s | %.3g | %.4g | %.1f / %.1f | %s / %s |\n", p.name.c_str(), r.fastMs, r.qtMs, r.fastPeakMb,
                    r.qtPeakMb, r.fastOk ? "yes" : "no", r.qtOk ? "yes" : "no");
    }
    return 0;
}

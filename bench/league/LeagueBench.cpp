// How fast a league runs. Matches per second of the headless match engine
// (with and without building the message box's texts), and a whole league
// of 1,000 generated 4-megapixel JPEG photos, 999,000 matches, with the time
// of each stage: searching the folder, reading the pictures, playing, rating.
// The photos are generated on the first run into $TMPDIR/pw-league-bench
// (about 0.9 GB; kept for later runs, delete the folder afterwards).
//
//   build/league_bench                                    # everything
//   build/league_bench --benchmark_filter=Match           # the engine alone
//   PW_LEAGUE_JOBS=1 build/league_bench --benchmark_filter=League

#include "HeadlessMatch.h"
#include "League.h"
#include "MatchTranscript.h"
#include "ParallelRun.h"
#include "Standings.h"
#include "StandingsReport.h"
#include "WarriorFormula.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <time.h>
#include <vector>

extern "C" {
#include <jpeglib.h>
}

namespace fs = std::filesystem;
using namespace pw;

namespace {

// ------------------------------------------------------------ warriors

// Warriors of random colours: every class and level a photo folder gives.
std::vector<WarriorStatus> randomWarriors(int count)
{
    std::mt19937 noise(2026);
    std::vector<WarriorStatus> out;
    for (int i = 0; i < count; ++i) {
        ColourSample sample;
        for (Rgb& c : sample.colour)
            c = noise() & 0xFFFFFF;
        out.push_back(deriveFromColours(sample).warrior);
    }
    return out;
}

void BM_HeadlessMatch(benchmark::State& state)
{
    const auto warriors = randomWarriors(64);
    HeadlessMatch engine;
    std::uint64_t seed = 1;
    for (auto _ : state) {
        SeededRandom dice(seed);
        const auto& a = warriors[seed % 64];
        const auto& b = warriors[(seed * 7 + 3) % 64];
        benchmark::DoNotOptimize(engine.play(a, b, dice));
        ++seed;
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()));
}
BENCHMARK(BM_HeadlessMatch);

// The same matches with every text of the message box built and kept.
void BM_MatchWithTexts(benchmark::State& state)
{
    const auto warriors = randomWarriors(64);
    GameStore store;
    store.typeTable.build();
    store.playerName = {"PLAYER1", "PLAYER2"};
    std::uint64_t seed = 1;
    for (auto _ : state) {
        SeededRandom dice(seed);
        store.status = {warriors[seed % 64], warriors[(seed * 7 + 3) % 64]};
        benchmark::DoNotOptimize(playWholeMatch(store, dice));
        ++seed;
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()));
}
BENCHMARK(BM_MatchWithTexts);

// Seeding a match's dice alone (part of every headless match).
void BM_SeedDice(benchmark::State& state)
{
    std::uint64_t seed = 1;
    for (auto _ : state) {
        SeededRandom dice(matchSeed(seed, "a.jpg", "b.jpg", 0));
        benchmark::DoNotOptimize(dice.draw(3000));
        ++seed;
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()));
}
BENCHMARK(BM_SeedDice);

// ------------------------------------------------------------ photos

constexpr int kPhotos = 1000;
constexpr int kWidth = 2304, kHeight = 1728;  // 3.98 megapixels, a 4:3 camera

// A photo-like picture: a sky-to-ground gradient with a few soft shapes in
// colours of its own, and sensor grain, at quality 90 with 4:2:0 sampling,
// as a camera writes it.
void writePhoto(const fs::path& path, std::uint32_t index)
{
    std::mt19937 rng(index * 7919u + 1);
    std::uniform_int_distribution<int> byte(0, 255);
    const int top[3] = {byte(rng), byte(rng), byte(rng)}, bottom[3] = {byte(rng), byte(rng), byte(rng)};
    struct Blob { double x, y, r; int c[3]; };
    std::vector<Blob> blobs(6);
    for (Blob& b : blobs)
        b = {double(rng() % kWidth), double(rng() % kHeight), 150.0 + rng() % 500, {byte(rng), byte(rng), byte(rng)}};

    FILE* out = std::fopen(path.c_str(), "wb");
    jpeg_compress_struct c{};
    jpeg_error_mgr err{};
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    jpeg_stdio_dest(&c, out);
    c.image_width = kWidth;
    c.image_height = kHeight;
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 90, TRUE);
    jpeg_start_compress(&c, TRUE);
    std::vector<unsigned char> row(std::size_t(kWidth) * 3);
    std::uint32_t grain = index + 1;
    while (c.next_scanline < c.image_height) {
        const int y = int(c.next_scanline);
        for (int x = 0; x < kWidth; ++x) {
            double px[3];
            for (int k = 0; k < 3; ++k)
                px[k] = top[k] + (bottom[k] - top[k]) * double(y) / kHeight;
            for (const Blob& b : blobs) {
                const double d2 = ((x - b.x) * (x - b.x) + (y - b.y) * (y - b.y)) / (b.r * b.r);
                if (d2 < 1) {
                    const double w = 1 - d2;
                    for (int k = 0; k < 3; ++k)
                        px[k] = px[k] * (1 - w) + b.c[k] * w;
                }
            }
            grain = grain * 1664525u + 1013904223u;
            const int g = int(grain >> 28) - 8;
            for (int k = 0; k < 3; ++k)
                row[std::size_t(3 * x + k)] = (unsigned char)std::clamp(int(px[k]) + g, 0, 255);
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&c, rows, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    std::fclose(out);
}

fs::path photoFolder()
{
    const char* tmp = std::getenv("TMPDIR");
    const fs::path folder = fs::path(tmp && *tmp ? tmp : "/tmp") / "pw-league-bench";
    const fs::path done = folder / ".complete";
    if (fs::exists(done))
        return folder;
    fs::create_directories(folder);
    std::fprintf(stderr, "writing %d photos of %d x %d into %s ...\n", kPhotos, kWidth, kHeight, folder.c_str());
    runParallel(kPhotos, coreCount(), [&](std::size_t i, int) {
        char name[32];
        std::snprintf(name, sizeof name, "photo-%04zu.jpg", i);
        // A few subfolders, as a photo collection has.
        const fs::path sub = folder / ("roll-" + std::to_string(i / 100));
        fs::create_directories(sub);
        writePhoto(sub / name, std::uint32_t(i));
    });
    std::ofstream(done) << "ok\n";
    return folder;
}

double since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// CPU seconds of the whole process (every thread) so far: where the time
// goes, even on a machine busy with other work.
double processCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

int benchJobs()
{
    const char* jobs = std::getenv("PW_LEAGUE_JOBS");
    return jobs && *jobs ? std::max(1, std::atoi(jobs)) : coreCount();
}

// The whole league as `warrior league FOLDER` runs it, stage by stage.
void BM_League1000Photos(benchmark::State& state)
{
    const fs::path folder = photoFolder();
    const int jobs = benchJobs();
    for (auto _ : state) {
        // Each stage's wall time and the CPU time all threads spent in it.
        std::chrono::steady_clock::time_point t;
        double cpu = 0;
        const auto begin = [&] {
            t = std::chrono::steady_clock::now();
            cpu = processCpuSeconds();
        };
        const auto end = [&](const char* name) {
            state.counters[std::string(name) + "_s"] = since(t);
            state.counters[std::string(name) + "_cpu_s"] = processCpuSeconds() - cpu;
        };
        const auto total = std::chrono::steady_clock::now();

        begin();
        const PictureSearch search = searchPictures({folder.string()});
        end("search");

        begin();
        std::vector<SkippedEntry> skipped;
        const auto pictures = readLeaguePictures(search.files, jobs, skipped, nullptr);
        end("read");

        begin();
        const auto records = playLeague(pictures, 1, 42, jobs, {}, nullptr);
        end("play");
        const double playSeconds = since(t);

        begin();
        LeagueOutcome outcome;
        outcome.pictures = pictures;
        outcome.records = records;
        const auto standings = rankStandings(outcome);
        end("rate");

        begin();
        WarriorTypeTable table;
        table.build();
        LeagueReport report;
        report.standings = standings;
        report.matches = pictures.size() * (pictures.size() - 1);
        std::ofstream sink("/dev/null");
        writeLeagueTable(report, table, sink);
        end("report");

        if (pictures.size() != std::size_t(kPhotos) || !skipped.empty())
            state.SkipWithError("not every photo gave a warrior");
        state.SetIterationTime(since(total));
        state.counters["matches"] = double(report.matches);
        state.counters["matches_per_s"] = double(report.matches) / playSeconds;
        state.counters["jobs"] = jobs;
    }
}
BENCHMARK(BM_League1000Photos)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();

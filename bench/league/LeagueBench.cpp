// How fast a league runs, and how much memory it takes.
//
// The headless match engine (with and without building the message box's
// texts) and the seeding of its dice; then whole `warrior league` processes,
// as a user runs them, each timed for wall clock, CPU (all threads) and peak
// memory: 1,000, 4,000 and 10,000 generated 640 x 480 JPEG photos in round
// robin, and 100,000 warriors from `warrior read` lines in a Swiss system.
// The 4,000 photos are also played in-process stage by stage (search, read,
// play, ratings, table), for where the time goes.
//
// The photos are written on the first run into $TMPDIR/pw-league-bench-640
// (10,000 files, about 0.6 GB; kept for later runs, delete the folder
// afterwards), the warrior lines into $TMPDIR/pw-league-bench-warriors.jsonl.
//
//   build/league_bench                                    # everything (about 15 minutes)
//   build/league_bench --benchmark_filter=Match           # the engine alone
//   build/league_bench --benchmark_filter=Warrior         # the whole processes
//   PW_LEAGUE_JOBS=1 build/league_bench --benchmark_filter=Stages

#include "HeadlessMatch.h"
#include "League.h"
#include "MatchTranscript.h"
#include "ParallelRun.h"
#include "Standings.h"
#include "StandingsReport.h"
#include "WarriorFormula.h"
#include "WarriorLines.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <random>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <vector>

extern "C" {
#include <jpeglib.h>
}

#ifndef PW_WARRIOR_PROGRAM
#error "PW_WARRIOR_PROGRAM must name the built warrior program"
#endif

extern char** environ;

namespace fs = std::filesystem;
using namespace pw;

namespace {

// ------------------------------------------------------------ warriors

// Warriors of random colours: every class and level a photo folder gives.
std::vector<WarriorStatus> randomWarriors(int count, std::uint32_t seed = 2026)
{
    std::mt19937 noise(seed);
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

constexpr int kPhotos = 10000;
constexpr int kPerFolder = 1000;
constexpr int kWidth = 640, kHeight = 480;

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
        b = {double(rng() % kWidth), double(rng() % kHeight), 40.0 + rng() % 140, {byte(rng), byte(rng), byte(rng)}};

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
    const fs::path folder = fs::path(tmp && *tmp ? tmp : "/tmp") / "pw-league-bench-640";
    const fs::path done = folder / ".complete";
    if (fs::exists(done))
        return folder;
    fs::create_directories(folder);
    std::fprintf(stderr, "writing %d photos of %d x %d into %s ...\n", kPhotos, kWidth, kHeight, folder.c_str());
    runParallel(kPhotos, coreCount(), [&](std::size_t i, int) {
        char name[32];
        std::snprintf(name, sizeof name, "photo-%05zu.jpg", i);
        // Folders of a thousand, as a photo collection has.
        const fs::path sub = folder / ("roll-" + std::to_string(i / kPerFolder));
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

// The first `count` photos, as the folders that hold them.
std::vector<std::string> photoFolders(int count)
{
    const fs::path folder = photoFolder();
    std::vector<std::string> folders;
    for (int i = 0; i < count / kPerFolder; ++i)
        folders.push_back((folder / ("roll-" + std::to_string(i))).string());
    return folders;
}

// ------------------------------------------------------------ whole processes

struct ProcessCost {
    double wall = 0, cpu = 0, peakMb = 0;
    int status = -1;
};

// Runs the warrior program with its standard output on /dev/null, waiting
// for it: its wall time, its CPU time (all threads) and its peak memory.
ProcessCost runWarrior(const std::vector<std::string>& args)
{
    std::vector<char*> argv{const_cast<char*>(PW_WARRIOR_PROGRAM)};
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    ProcessCost cost;
    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    if (posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        return cost;
    }
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    cost.wall = since(start);
    cost.cpu = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
               + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
    cost.peakMb = double(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
    cost.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return cost;
}

void reportProcess(benchmark::State& state, const std::vector<std::string>& args)
{
    for (auto _ : state) {
        const ProcessCost cost = runWarrior(args);
        if (cost.status != 0)
            state.SkipWithError("warrior league failed");
        state.SetIterationTime(cost.wall);
        state.counters["wall_s"] = cost.wall;
        state.counters["cpu_s"] = cost.cpu;
        state.counters["peak_MB"] = cost.peakMb;
    }
}

// `warrior league` over the photos, round robin, every core.
void BM_WarriorLeagueRoundRobin(benchmark::State& state)
{
    std::vector<std::string> args = {"league", "--schedule", "round-robin", "--seed", "1", "--format", "csv",
                                     "--jobs", std::to_string(benchJobs())};
    for (const std::string& f : photoFolders(int(state.range(0))))
        args.push_back(f);
    state.counters["pictures"] = double(state.range(0));
    reportProcess(state, args);
}
BENCHMARK(BM_WarriorLeagueRoundRobin)
    ->Arg(1000)->Arg(4000)->Arg(10000)
    ->Iterations(1)->Repetitions(3)->UseManualTime()->Unit(benchmark::kSecond);

// Lines as `warrior read` writes them, for 100,000 warriors of random
// colours (reading that many photos is the part a big collection spreads
// over machines; the league plays from the lines).
std::string warriorLinesFile()
{
    const char* tmp = std::getenv("TMPDIR");
    const fs::path file = fs::path(tmp && *tmp ? tmp : "/tmp") / "pw-league-bench-warriors.jsonl";
    if (fs::exists(file))
        return file.string();
    WarriorTypeTable table;
    table.build();
    std::ofstream out(file.string() + ".part");
    const auto warriors = randomWarriors(100000, 7);
    for (std::size_t i = 0; i < warriors.size(); ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "/photos/roll-%03zu/photo-%06zu.jpg", i / 1000, i);
        writeWarriorLine(out, name, 2'000'000 + i, 1'700'000'000 + std::int64_t(i), warriors[i], table);
    }
    out.close();
    fs::rename(file.string() + ".part", file);
    return file.string();
}

// `warrior league --warriors` of 100,000 warriors: a Swiss system of its
// default 19 rounds.
void BM_WarriorLeagueSwiss100000(benchmark::State& state)
{
    reportProcess(state, {"league", "--warriors", warriorLinesFile(), "--seed", "1", "--format", "csv", "--jobs",
                          std::to_string(benchJobs())});
}
BENCHMARK(BM_WarriorLeagueSwiss100000)->Iterations(1)->Repetitions(3)->UseManualTime()->Unit(benchmark::kSecond);

// ------------------------------------------------------------ stages

// The league of 4,000 photos as `warrior league` runs it, stage by stage.
void BM_LeagueStages4000(benchmark::State& state)
{
    const std::vector<std::string> folders = photoFolders(4000);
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
        const PictureSearch search = searchPictures(folders);
        end("search");

        begin();
        LeagueOutcome outcome;
        outcome.pictures = readLeaguePictures(search.files, jobs, outcome.skipped, nullptr);
        end("read");

        begin();
        outcome.records = playLeague(outcome.pictures, 1, 42, jobs, {}, nullptr);
        outcome.matches = outcome.pictures.size() * (outcome.pictures.size() - 1);
        end("play");
        const double playSeconds = since(t);

        begin();
        const auto standings = rankStandings(outcome);
        end("rate");

        begin();
        WarriorTypeTable table;
        table.build();
        LeagueReport report;
        report.standings = standings;
        report.matches = outcome.matches;
        std::ofstream sink("/dev/null");
        writeLeagueTable(report, table, sink);
        end("report");

        if (outcome.pictures.size() != 4000 || !outcome.skipped.empty())
            state.SkipWithError("not every photo gave a warrior");
        state.SetIterationTime(since(total));
        state.counters["matches_per_s"] = double(outcome.matches) / playSeconds;
        state.counters["jobs"] = jobs;
    }
}
BENCHMARK(BM_LeagueStages4000)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();

/*
 * Spreads a level-by-seed list of battles over worker threads, each of which blocks on one child
 * process at a time. A battle's path is a temporary folder, a child whose stdout comes back
 * through a pipe, and a JSON line parsed into a BalanceRun. The runs are summarised per level only
 * after the workers have joined. Failures travel as data in the run's error text, so one bad
 * battle does not stop the rest.
 */
#include "app/balance.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <thread>

#include "platform/data/game_data.h"

extern char** environ;

namespace ww::app {
namespace {

struct Job {
    int level = 0;
    unsigned seed = 0;
};

// A save folder of the battle's own under the system's temporary folder.
std::string MakeSaveFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "wallwatch-balance-XXXXXX");
    // mkdtemp overwrites the trailing X's in place, so it needs a writable, null-terminated copy;
    // an empty result tells the caller that no folder was made.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    return mkdtemp(buffer.data()) ? std::string(buffer.data()) : std::string();
}

// Runs the program with `args`, its stdout collected, stderr discarded (the
// bot's log lines would interleave across the children). Returns the exit
// status, -1 when the child could not be started.
int RunChild(const std::string& program, const std::vector<std::string>& args,
             std::string& output) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The order matters: stdout must become a copy of the write end before the original
    // descriptors are closed in the child.
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    posix_spawn_file_actions_addclose(&actions, pipeFds[1]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // The pointers borrow the text of `program` and `args`, which outlive the spawn call; the
    // array must end with a null pointer.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent has to drop its own write end, or the read loop below would never see end of
    // file.
    close(pipeFds[1]);
    if (spawned != 0) {
        close(pipeFds[0]);
        return -1;
    }
    char chunk[4096];
    // The pipe is drained before waiting for the child: with waitpid first, a child that filled
    // the pipe would block on writing while the parent blocked on waiting. A read interrupted by a
    // signal is tried again.
    for (;;) {
        ssize_t n = read(pipeFds[0], chunk, sizeof chunk);
        if (n > 0) {
            output.append(chunk, std::size_t(n));
        } else if (n == 0 || errno != EINTR) {
            break;
        }
    }
    close(pipeFds[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A child killed by a signal also gives -1, so the caller reports it like one that never
    // started.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

BalanceRun Failed(const Job& job, std::string why) {
    BalanceRun failed;
    failed.level = job.level;
    failed.seed = job.seed;
    failed.error = std::move(why);
    return failed;
}

BalanceRun PlayOne(const std::string& program, const Job& job) {
    std::string folder = MakeSaveFolder();
    if (folder.empty()) return Failed(job, "no temporary save folder");
    std::string output;
    int status =
        RunChild(program,
                 {"--headless", "--level", std::to_string(job.level), "--autoplay", "--until-end",
                  "--seed", std::to_string(job.seed), "--data-dir", folder, "--game-data",
                  GameData::Root().string(), "--report", "json", "--log-level", "error"},
                 output);
    // The folder goes before the status is looked at, so failed battles clean up too. The error
    // code keeps a failed removal from throwing, which would end the program from a worker thread.
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    if (status != 0)
        return Failed(job, status < 0 ? "did not run to its end"
                                      : "exited with status " + std::to_string(status));
    // The report is the last line of the child's stdout.
    while (!output.empty() && output.back() == '\n') output.pop_back();
    // With the trailing newlines gone, the last remaining one precedes the report: "note\n{...}\n"
    // yields "{...}". Output of a single line is used whole, and empty output becomes "no report"
    // in the parser.
    std::size_t lineStart = output.rfind('\n');
    return ParseBalanceReport(
        lineStart == std::string::npos ? output : output.substr(lineStart + 1), job.level,
        job.seed);
}

double Mean(double sum, int count) {
    return count > 0 ? sum / count : 0;
}

}  // namespace

BalanceRun ParseBalanceReport(const std::string& json, int level, unsigned seed) {
    BalanceRun run;
    run.level = level;
    run.seed = seed;
    // The false turns parse exceptions off; malformed text comes back as a discarded value
    // instead.
    nlohmann::json report = nlohmann::json::parse(json, nullptr, false);
    if (report.is_discarded() || !report.is_object()) {
        run.error = "no report";
        return run;
    }
    // A missing key and a value of the wrong type both throw. `ok` is set last, so a run stays
    // failed even if some of its figures were already read.
    try {
        run.outcome = report.at("outcome").get<std::string>();
        run.stars = report.at("stars").get<int>();
        run.livesLeft = report.at("lives_left").get<int>();
        run.wavesStarted = report.at("waves_started").get<int>();
        run.gameSeconds = report.at("game_seconds").get<double>();
        run.ok = true;
    } catch (const nlohmann::json::exception& e) {
        run.error = std::string("report without its figures: ") + e.what();
    }
    return run;
}

// Failed runs count as battles but stay out of the means, while unfinished ones stay in. With 20
// battles, 2 failed and 9 won, the win rate is 9 / 18 = 0.5.
BalanceSummary Summarise(int level, const std::vector<BalanceRun>& runs) {
    BalanceSummary s;
    s.level = level;
    double stars = 0, lives = 0, wavesHeld = 0, seconds = 0;
    for (const BalanceRun& run : runs) {
        if (run.level != level) continue;
        ++s.battles;
        if (!run.ok) {
            ++s.failed;
            continue;
        }
        if (run.outcome == "victory") ++s.wins;
        if (run.outcome == "unfinished") ++s.unfinished;
        if (run.outcome == "defeat") {
            ++s.losses;
            // Falling in wave 5 means 4 waves held; a defeat before the first wave counts as 0,
            // not -1.
            wavesHeld += std::max(run.wavesStarted - 1, 0);
        }
        stars += run.stars;
        lives += run.livesLeft;
        seconds += run.gameSeconds;
    }
    int played = s.battles - s.failed;
    s.winRate = Mean(s.wins, played);
    s.meanStars = Mean(stars, played);
    s.meanLivesLeft = Mean(lives, played);
    s.meanWavesHeldOnLoss = Mean(wavesHeld, s.losses);
    s.meanBattleSeconds = Mean(seconds, played);
    return s;
}

std::string FormatSummary(const BalanceSummary& s) {
    char text[512];
    // The temporary strings behind the c_str() pointers live until this whole statement ends, so
    // the call can still read them.
    std::snprintf(text, sizeof text,
                  "Level %d: %d battles%s%s\n"
                  "  win rate            %.1f %%\n"
                  "  mean stars          %.2f\n"
                  "  mean lives left     %.2f\n"
                  "  mean waves held     %.2f   (on a loss, %d losses)\n"
                  "  mean battle time    %.1f s (game time)\n",
                  s.level, s.battles,
                  s.unfinished ? (", " + std::to_string(s.unfinished) + " unfinished").c_str() : "",
                  s.failed ? (", " + std::to_string(s.failed) + " failed to report").c_str() : "",
                  100 * s.winRate, s.meanStars, s.meanLivesLeft, s.meanWavesHeldOnLoss, s.losses,
                  s.meanBattleSeconds);
    return text;
}

int RunBalance(const std::string& program, const std::vector<int>& levels, int seeds) {
    std::vector<Job> jobs;
    for (int level : levels)
        for (int seed = 1; seed <= seeds; ++seed) jobs.push_back({level, unsigned(seed)});
    // Sized before the threads start: run i belongs to job i, so workers write to separate
    // elements and the vector never reallocates under them.
    std::vector<BalanceRun> runs(jobs.size());
    std::atomic<std::size_t> next{0};
    // hardware_concurrency may return 0, hence the floor of one worker. Three jobs on 8 cores
    // start 3 threads, 100 jobs start 8.
    unsigned workers = std::max(1u, std::min(std::thread::hardware_concurrency(),
                                             unsigned(std::max<std::size_t>(jobs.size(), 1))));
    std::vector<std::thread> pool;
    for (unsigned w = 0; w < workers; ++w)
        pool.emplace_back([&] {
            // The atomic increment hands each index to one worker, which takes another as soon as
            // its battle ends, so a long battle holds up only its own thread.
            for (std::size_t i = next++; i < jobs.size(); i = next++)
                runs[i] = PlayOne(program, jobs[i]);
        });
    for (std::thread& t : pool) t.join();
    bool allReported = true;
    for (int level : levels) std::fputs(FormatSummary(Summarise(level, runs)).c_str(), stdout);
    // Failures are listed in job order, by level and then seed, whatever order the battles ended
    // in. They go to stderr, leaving only the tables on stdout.
    for (const BalanceRun& run : runs) {
        if (run.ok) continue;
        allReported = false;
        std::fprintf(stderr, "wallwatch: level %d seed %u: %s\n", run.level, run.seed,
                     run.error.c_str());
    }
    return allReported ? 0 : 1;
}

}  // namespace ww::app

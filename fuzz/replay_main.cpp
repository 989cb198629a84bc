// Replays a fuzz target's corpus without libFuzzer: every regular file of the
// given folders (or the given files) goes through LLVMFuzzerTestOneInput
// once, in name order. A crash or a failed check stops the program as it would
// stop the fuzzer; the sanitizer build makes memory faults crashes too.
//
//   replay_<reader> [--known-crashes LIST] PATH...
//
// LIST names reproducers left out until their fix lands, one
// "<corpus folder>/<file name>" a line ('#' starts a comment).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

namespace fs = std::filesystem;

std::set<std::string> ReadKnownCrashes(const fs::path& list) {
    std::set<std::string> names;
    std::ifstream in(list);
    std::string line;
    while (std::getline(in, line)) {
        line = line.substr(0, line.find('#'));
        std::size_t first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos) continue;
        std::size_t last = line.find_last_not_of(" \t\r");
        names.insert(line.substr(first, last - first + 1));
    }
    return names;
}

std::string CorpusName(const fs::path& file) {
    return file.parent_path().filename().string() + "/" + file.filename().string();
}

bool ReadFile(const fs::path& file, std::string& bytes) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    std::ostringstream text;
    text << in.rdbuf();
    bytes = text.str();
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::set<std::string> known;
    std::vector<fs::path> files;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--known-crashes" && i + 1 < argc) {
            fs::path list = argv[++i];
            if (!fs::is_regular_file(list)) {
                std::fprintf(stderr, "replay: no list %s\n", list.c_str());
                return 2;
            }
            known = ReadKnownCrashes(list);
        } else if (fs::is_directory(arg)) {
            for (const auto& entry : fs::directory_iterator(arg))
                if (entry.is_regular_file()) files.push_back(entry.path());
        } else if (fs::is_regular_file(arg)) {
            files.emplace_back(arg);
        } else {
            std::fprintf(stderr, "replay: no file or folder %s\n", arg.c_str());
            return 2;
        }
    }
    std::sort(files.begin(), files.end());
    int replayed = 0, skipped = 0;
    for (const fs::path& file : files) {
        if (known.count(CorpusName(file))) {
            std::printf("skipped (known crash): %s\n", CorpusName(file).c_str());
            ++skipped;
            continue;
        }
        std::string bytes;
        if (!ReadFile(file, bytes)) {
            std::fprintf(stderr, "replay: cannot read %s\n", file.c_str());
            return 2;
        }
        std::printf("input: %s (%zu bytes)\n", file.c_str(), bytes.size());
        std::fflush(stdout);
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
        ++replayed;
    }
    if (replayed == 0) {
        std::fprintf(stderr, "replay: no input to replay\n");
        return 1;
    }
    std::printf("replayed %d inputs, %d known crashes skipped\n", replayed, skipped);
    return 0;
}

/*
 * Stores the window's rectangle as versioned text and fits a rectangle to the usable area. Reading
 * yields an optional in the form that placing takes, so a missing or rejected file leads to the
 * centred default. Placing settles the size first, because both clamping and centring a position
 * need the final size.
 */
#include "platform/services/window_placement.h"

#include <algorithm>
#include <fstream>
#include <string>

#include "platform/engine/log.h"

namespace ww {
namespace {

constexpr const char* kHeader = "wallwatch-window";
constexpr int kVersion = 1;
// Larger than any display: a number beyond it is a damaged file.
constexpr int kLargestCoordinate = 1 << 16;

bool Plausible(const WindowRect& r) {
    return r.width > 0 && r.height > 0 && r.width < kLargestCoordinate &&
           r.height < kLargestCoordinate && std::abs(r.x) < kLargestCoordinate &&
           std::abs(r.y) < kLargestCoordinate;
}

// Slides [start, start + length) inside [lo, lo + room); length <= room.
int Inside(int start, int length, int lo, int room) {
    return std::clamp(start, lo, lo + room - length);
}

}  // namespace

std::optional<WindowRect> ReadWindowPlacement(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) return std::nullopt;
    std::string header;
    int version = 0;
    WindowRect r;
    // The tests stop at the first failure, so the numbers are read only under a known header and
    // version; a file with just three of them is rejected too.
    if (!(in >> header >> version) || header != kHeader || version != kVersion ||
        !(in >> r.x >> r.y >> r.width >> r.height) || !Plausible(r)) {
        Log::Warning("the window placement in " + file.string() +
                     " cannot be read; the window opens at its default size");
        return std::nullopt;
    }
    return r;
}

bool WriteWindowPlacement(const std::filesystem::path& file, const WindowRect& placement) {
    std::ofstream out(file, std::ios::trunc);
    out << kHeader << ' ' << kVersion << '\n'
        << placement.x << ' ' << placement.y << ' ' << placement.width << ' ' << placement.height
        << '\n';
    // Closing flushes the buffered text, so the test below also catches a write that fails only
    // then, as well as a failed open.
    out.close();
    if (out) return true;
    Log::Warning("cannot keep the window's placement in " + file.string());
    return false;
}

WindowRect MinimumWindowSize(const WindowRect& usable) {
    return {0, 0, std::min(kMinimumWindowWidth, std::max(usable.width, 1)),
            std::min(kMinimumWindowHeight, std::max(usable.height, 1))};
}

WindowRect PlaceWindow(const std::optional<WindowRect>& saved, const WindowRect& usable,
                       const WindowRect& wanted) {
    const WindowRect minimum = MinimumWindowSize(usable);
    const WindowRect from = saved ? *saved : wanted;
    // Room is never below the minimum, as std::clamp requires: a usable width of 0 gives minimum 1
    // and room 1.
    const int roomW = std::max(usable.width, minimum.width);
    const int roomH = std::max(usable.height, minimum.height);
    WindowRect r;
    r.width = std::clamp(from.width, minimum.width, roomW);
    r.height = std::clamp(from.height, minimum.height, roomH);
    if (saved) {
        // A saved x of 1900 at width 1280, in a usable width of 1920 from 0, becomes 640.
        r.x = Inside(from.x, r.width, usable.x, roomW);
        r.y = Inside(from.y, r.height, usable.y, roomH);
    } else {
        r.x = usable.x + (roomW - r.width) / 2;
        r.y = usable.y + (roomH - r.height) / 2;
    }
    return r;
}

}  // namespace ww

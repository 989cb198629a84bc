#pragma once
// Where the desktop window opens: the size and position it had when it last
// closed, kept in a small text file in the save folder, fitted to the
// display's usable area (the screen minus panels and docks).
//
// The file is the window's own, not the game's key-value store: resetting
// the player's data must not move the window, and the store is closed by
// then. It holds one line after its header:
//
//   wallwatch-window 1
//   120 80 1280 720          (x y width height, in screen points)
//
// A missing or unreadable file is no error: the window opens at its default.
#include <filesystem>
#include <optional>

namespace ww {

struct WindowRect {
    int x = 0, y = 0;
    int width = 0, height = 0;
    bool operator==(const WindowRect&) const = default;
};

// The file name in the save folder.
inline constexpr const char* kWindowPlacementFile = "window.txt";
// The smallest window the interface is laid out for.
inline constexpr int kMinimumWindowWidth = 800;
inline constexpr int kMinimumWindowHeight = 600;

std::optional<WindowRect> ReadWindowPlacement(const std::filesystem::path& file);
// False (and the reason logged once) when the file could not be written.
bool WriteWindowPlacement(const std::filesystem::path& file, const WindowRect& placement);

// 800 x 600, or the usable area where that is smaller.
WindowRect MinimumWindowSize(const WindowRect& usable);

// The window to open on `usable`: the saved placement when there is one,
// else `wanted` (its size only) centred. The size shrinks to fit the usable
// area and grows to the minimum; a position that would leave the window
// partly outside the usable area is moved back inside (a display that has
// gone, a smaller screen).
WindowRect PlaceWindow(const std::optional<WindowRect>& saved, const WindowRect& usable,
                       const WindowRect& wanted);

}  // namespace ww

# Every dependency is a Debian package; run.sh and test.sh install them.
find_package(PkgConfig REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(glm REQUIRED)
find_package(pugixml REQUIRED)
find_package(nlohmann_json REQUIRED)
find_package(CURL REQUIRED)
find_package(GTest REQUIRED)
find_package(OpenAL REQUIRED)  # the speakers, in window and headless builds alike
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)

# Recast/Detour ship neither CMake nor pkg-config files.
find_path(RECAST_INCLUDE_DIR recastnavigation/Recast.h REQUIRED)
foreach(lib Recast Detour DetourCrowd DetourTileCache)
  find_library(${lib}_LIBRARY ${lib} REQUIRED)
endforeach()
add_library(recast::detour INTERFACE IMPORTED)
target_include_directories(recast::detour INTERFACE ${RECAST_INCLUDE_DIR}/recastnavigation)
target_link_libraries(recast::detour INTERFACE
  ${DetourTileCache_LIBRARY} ${DetourCrowd_LIBRARY} ${Detour_LIBRARY} ${Recast_LIBRARY})

if(WALLWATCH_WINDOW)
  find_package(SDL2 REQUIRED)
  pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
  pkg_check_modules(IMGUI REQUIRED IMPORTED_TARGET imgui)
  find_package(ZLIB REQUIRED)  # the window's screenshots are PNG files
endif()
if(WALLWATCH_BENCH AND NOT WALLWATCH_SANITIZE)
  find_package(benchmark REQUIRED)
endif()

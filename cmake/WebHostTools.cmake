# The asset generators (textures, sounds, music) are programs for this machine, not for the
# browser: a nested build of tools/ with the host's compiler, into <build>/host. What they make
# lands in <build>/host/assets and is packaged with the rest (web/CMakeLists.txt).
include(ExternalProject)
find_program(TENPIN_HOST_CXX NAMES c++ g++ clang++ REQUIRED NO_CMAKE_FIND_ROOT_PATH)
set(TENPIN_HOST_ASSETS_DIR "${CMAKE_BINARY_DIR}/host/assets")
ExternalProject_Add(tenpin_host_tools
    SOURCE_DIR "${PROJECT_SOURCE_DIR}/cmake/host-tools"
    BINARY_DIR "${CMAKE_BINARY_DIR}/host"
    CMAKE_ARGS -G Ninja -DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_COMPILER=${TENPIN_HOST_CXX}"
        "-DTENPIN_TOOLS_DIR=${PROJECT_SOURCE_DIR}/tools"
    BUILD_ALWAYS ON
    INSTALL_COMMAND ""
    USES_TERMINAL_BUILD ON)

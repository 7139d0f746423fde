# The web build's libraries: SDL2, SDL2_mixer (WAV, Ogg Vorbis), libvorbis, libogg, FreeType and
# Bullet built for Emscripten by tools/web-deps into a prefix outside the clone, and the
# header-only ones copied there. The targets carry the names the desktop's find modules give, so
# the folders' CMakeLists are the same for both builds. GL ES 3.0 is WebGL 2, from Emscripten.
if(NOT TENPIN_WEB_PREFIX AND DEFINED ENV{TENPIN_WEB_PREFIX})
    set(TENPIN_WEB_PREFIX "$ENV{TENPIN_WEB_PREFIX}")
endif()
if(NOT TENPIN_WEB_PREFIX OR NOT EXISTS "${TENPIN_WEB_PREFIX}/.complete")
    message(STATUS "Web: preparing the libraries (tools/web-deps)")
    execute_process(COMMAND "${PROJECT_SOURCE_DIR}/tools/web-deps"
        OUTPUT_VARIABLE web_env RESULT_VARIABLE web_rc)
    if(NOT web_rc EQUAL 0)
        message(FATAL_ERROR "tools/web-deps failed (${web_rc})")
    endif()
    string(REGEX MATCH "TENPIN_WEB_PREFIX=([^\n]*)" _ "${web_env}")
    set(TENPIN_WEB_PREFIX "${CMAKE_MATCH_1}")
    string(REGEX MATCH "EM_CACHE=([^\n]*)" _ "${web_env}")
    set(TENPIN_EM_CACHE "${CMAKE_MATCH_1}" CACHE PATH "Emscripten's writable cache" FORCE)
endif()
set(TENPIN_WEB_PREFIX "${TENPIN_WEB_PREFIX}" CACHE PATH "The web build's library prefix" FORCE)
if(NOT TENPIN_EM_CACHE)
    if(DEFINED ENV{EM_CACHE})
        set(TENPIN_EM_CACHE "$ENV{EM_CACHE}" CACHE PATH "Emscripten's writable cache" FORCE)
    else()
        message(FATAL_ERROR "EM_CACHE is not set (eval \"$(tools/web-deps)\")")
    endif()
endif()
# Every compile and link sees Emscripten's writable cache, whoever starts the build.
set(web_launch "${CMAKE_COMMAND}" -E env "EM_CACHE=${TENPIN_EM_CACHE}" "EM_FROZEN_CACHE="
    "NODE_PATH=/usr/share/nodejs")
set(CMAKE_CXX_COMPILER_LAUNCHER ${web_launch})
set(CMAKE_CXX_LINKER_LAUNCHER ${web_launch})

set(web_inc "${TENPIN_WEB_PREFIX}/include")
set(web_lib "${TENPIN_WEB_PREFIX}/lib")
function(web_library name)
    cmake_parse_arguments(W "" "" "INCLUDES;LIBS;OPTIONS" ${ARGN})
    add_library(${name} INTERFACE IMPORTED GLOBAL)
    set(libs "")
    foreach(l IN LISTS W_LIBS)
        if(NOT EXISTS "${web_lib}/${l}")
            message(FATAL_ERROR "Web: ${web_lib}/${l} is missing (rebuild the prefix)")
        endif()
        list(APPEND libs "${web_lib}/${l}")
    endforeach()
    set_target_properties(${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${W_INCLUDES}"
        INTERFACE_LINK_LIBRARIES "${libs}" INTERFACE_LINK_OPTIONS "${W_OPTIONS}")
endfunction()

web_library(glm::glm INCLUDES "${web_inc}")
web_library(nlohmann_json::nlohmann_json INCLUDES "${web_inc}")
web_library(Threads::Threads)
web_library(PkgConfig::GLESV2 OPTIONS "-sMIN_WEBGL_VERSION=2" "-sMAX_WEBGL_VERSION=2")
web_library(PkgConfig::EGL)
web_library(PkgConfig::STB INCLUDES "${web_inc}/stb")
web_library(Freetype::Freetype INCLUDES "${web_inc}/freetype2" LIBS libfreetype.a)
web_library(PkgConfig::VORBISFILE INCLUDES "${web_inc}"
    LIBS libvorbisfile.a libvorbis.a libogg.a)
# Our own SDL build calls two of Emscripten's library functions its port would pull in; the
# list goes in a file, out of reach of the shell's and ninja's "$".
set(web_sdl_funcs "${CMAKE_BINARY_DIR}/sdl-library-funcs.json")
file(WRITE "${web_sdl_funcs}" "[\"$autoResumeAudioContext\", \"$dynCall\"]\n")
web_library(SDL2::SDL2 INCLUDES "${web_inc}/SDL2" LIBS libSDL2.a
    OPTIONS "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${web_sdl_funcs}")
web_library(PkgConfig::SDL2_MIXER INCLUDES "${web_inc}/SDL2"
    LIBS libSDL2_mixer.a libvorbisfile.a libvorbis.a libogg.a libSDL2.a)
set(BULLET_INCLUDE_DIRS "${web_inc}/bullet")
set(BULLET_LIBRARIES "${web_lib}/libBulletDynamics.a" "${web_lib}/libBulletCollision.a"
    "${web_lib}/libLinearMath.a")

# Our code on libc++ 13: coroutines are <experimental/coroutine>, and their symmetric transfer
# needs tail calls; no exceptions (every parse takes its non-throwing form).
# (Clang 14 warns that it will drop the experimental coroutine traits: it is the only ones here.)
add_compile_options(-mtail-call -fno-exceptions -Wno-deprecated-experimental-coroutine)
add_link_options(-mtail-call)

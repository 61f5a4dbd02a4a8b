# The web build: Emscripten, with the libraries scripts/build-web.sh builds from Debian's source
# packages (found through CMAKE_FIND_ROOT_PATH, which the script points at its cache). The program
# alone is built: the headless backend needs EGL, which a browser lacks, and the tests and
# benchmarks run on it.
set(VANTOR_BUILD_TESTS OFF)
set(VANTOR_BUILD_BENCH OFF)

# The game's files are preloaded into the page's file system at this path.
set(VANTOR_RESOURCE_DIR "/Resources" CACHE PATH "Folder of the game's run-time files")

find_package(Threads REQUIRED)
# The libraries are static, and their packages name them so (SDL2_ttf::SDL2_ttf-static, ...): the
# plain names the engine links stand for them.
foreach(package SDL2 SDL2_image SDL2_ttf SDL2_mixer)
    find_package(${package} REQUIRED CONFIG)
    if(NOT TARGET ${package}::${package})
        add_library(${package}::${package} INTERFACE IMPORTED)
        target_link_libraries(${package}::${package} INTERFACE ${package}::${package}-static)
    endif()
endforeach()
# Headers only; the script copies them beside the libraries, so the host's include folder stays out.
# On the desktop they are in the system's include folder, which every target sees: so here too.
find_path(RAPIDJSON_INCLUDE_DIRS rapidjson/document.h REQUIRED)
include_directories(SYSTEM ${RAPIDJSON_INCLUDE_DIRS})

# GL ES 2 is WebGL 1 here, part of every Emscripten link: the target the libraries link only
# carries the name.
add_library(PkgConfig::GLESV2 INTERFACE IMPORTED)

# Optimised for size: every byte of the program crosses a phone's connection before the logo shows,
# and a frame takes well under a millisecond of its 16 all the same.
set(CMAKE_C_FLAGS_RELEASE "-Os -DNDEBUG")
set(CMAKE_CXX_FLAGS_RELEASE "-Os -DNDEBUG")

# The layout reader reports a bad file by an exception that it catches; Emscripten's default would
# abort the page instead.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

# The game's files that the page fetches after the start instead of in index.data: the music, which
# is not needed before the game screen and is most of the download (paths below Resources/).
set(VANTOR_WEB_LATE_FILES sound/VantorA.mp3 sound/VantorB.mp3)

# Makes `target` the web page: build/web/index.html with index.js, index.wasm and index.data (the
# game's files but the late ones), in a page that fills a phone's screen and shows a loading bar
# while they come; beside them the late files, the manifest, icons and service worker that make it
# an app that plays offline (cmake/WebPackage.cmake), and a .br and .gz copy of each.
function(vantor_web_page target)
    set_target_properties(${target} PROPERTIES
        OUTPUT_NAME index
        SUFFIX ".html"
        RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}")
    set(shell "${CMAKE_SOURCE_DIR}/app/web/shell.html")
    set(sdl_functions "${CMAKE_BINARY_DIR}/sdl-library-functions.json")
    # ENV: the page sets the log level there (app/web/log-level.js).
    file(WRITE "${sdl_functions}" "[\"$autoResumeAudioContext\", \"$dynCall\", \"$ENV\"]\n")
    set(late_files "${CMAKE_BINARY_DIR}/late-files.js")
    list(JOIN VANTOR_WEB_LATE_FILES "\", \"" LATE_FILES)
    set(LATE_FILES "[\"${LATE_FILES}\"]")
    configure_file("${CMAKE_SOURCE_DIR}/app/web/late-files.js" "${late_files}" @ONLY)
    set(excluded "")
    foreach(file IN LISTS VANTOR_WEB_LATE_FILES)
        list(APPEND excluded "--exclude-file=*/Resources/${file}")
    endforeach()
    # The calls the page makes into the game.
    target_sources(${target} PRIVATE "${CMAKE_SOURCE_DIR}/app/web/PageCalls.cpp")
    target_link_options(${target} PRIVATE
        "--shell-file=${shell}"
        "--preload-file=${CMAKE_SOURCE_DIR}/Resources@${VANTOR_RESOURCE_DIR}"
        ${excluded}
        # The settings store lives in IndexedDB through the file system layer.
        -lidbfs.js
        "--pre-js=${CMAKE_SOURCE_DIR}/app/web/storage.js"
        "--pre-js=${CMAKE_SOURCE_DIR}/app/web/log-level.js"
        "--pre-js=${late_files}"
        -sALLOW_MEMORY_GROWTH=1
        # SDL's web audio calls two of Emscripten's library functions that its own packaging would
        # ask for (read from a file: the Makefile generator mangles a '$' in an option).
        "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${sdl_functions}"
        -sENVIRONMENT=web
        -sMIN_WEBGL_VERSION=1
        -sMAX_WEBGL_VERSION=1
        # The page is small; minifying it would need a tool Debian's emscripten does not bring.
        -sMINIFY_HTML=0)
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${shell}" "${CMAKE_SOURCE_DIR}/app/web/storage.js"
        "${CMAKE_SOURCE_DIR}/app/web/log-level.js" "${late_files}")
    # A changed file in Resources/ must make a new data package.
    file(GLOB_RECURSE resources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/Resources/*")
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${resources})
    # Commas between the late files: a list's semicolons would split the command's argument.
    list(JOIN VANTOR_WEB_LATE_FILES "," late_list)
    # After every link (it is quick when nothing changed).
    add_custom_target(${target}_web_files ALL
        COMMAND "${CMAKE_COMMAND}" "-DSOURCE=${CMAKE_SOURCE_DIR}" "-DOUT=${CMAKE_BINARY_DIR}"
            "-DRESOURCES=${CMAKE_SOURCE_DIR}/Resources" "-DLATE=${late_list}"
            -P "${CMAKE_SOURCE_DIR}/cmake/WebPackage.cmake"
        COMMENT "Packing the web page: late files, service worker, compressed copies"
        VERBATIM)
    add_dependencies(${target}_web_files ${target})
endfunction()

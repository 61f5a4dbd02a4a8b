# Finishes the web page after each link (cmake -P, run by vantor_web_page in WebBuild.cmake):
# copies the page's own files and the late files beside index.html, writes the service worker with
# this build's file list and cache name, and writes a brotli (.br) and a gzip (.gz) copy of every
# file for the server to send to browsers that take them.
#   -DSOURCE=<repository> -DOUT=<build/web> -DLATE=sound/a.mp3,sound/b.mp3 -DRESOURCES=<Resources>
foreach(variable SOURCE OUT RESOURCES)
    if(NOT DEFINED ${variable})
        message(FATAL_ERROR "WebPackage.cmake needs -D${variable}=...")
    endif()
endforeach()
string(REPLACE "," ";" LATE "${LATE}")

set(page_files manifest.webmanifest icon-192.png icon-512.png favicon.png)
foreach(file IN LISTS page_files)
    file(COPY_FILE "${SOURCE}/app/web/${file}" "${OUT}/${file}" ONLY_IF_DIFFERENT)
endforeach()
# The late files keep their paths below the resource folder: the page writes them there.
foreach(file IN LISTS LATE)
    get_filename_component(folder "${OUT}/${file}" DIRECTORY)
    file(MAKE_DIRECTORY "${folder}")
    file(COPY_FILE "${RESOURCES}/${file}" "${OUT}/${file}" ONLY_IF_DIFFERENT)
endforeach()

# What the service worker keeps for play without the network: the page and all it loads.
set(cached index.html index.js index.wasm index.data ${page_files} ${LATE})
# The cache's name is the files' own hash: any change of any file is a new cache.
set(contents "")
foreach(file IN LISTS cached)
    file(SHA256 "${OUT}/${file}" hash)
    string(APPEND contents "${file} ${hash}\n")
endforeach()
string(SHA256 build "${contents}")
string(SUBSTRING "${build}" 0 16 build)
# The page itself is kept as './', the address it is opened by.
set(list "")
foreach(file IN LISTS cached)
    if(NOT file STREQUAL "index.html")
        string(APPEND list "  '${file}',\n")
    endif()
endforeach()
file(READ "${SOURCE}/app/web/sw.js" worker)
string(REPLACE "@BUILD@" "${build}" worker "${worker}")
string(REPLACE "@FILES@" "${list}" worker "${worker}")
file(WRITE "${OUT}/sw.js.new" "${worker}")
file(COPY_FILE "${OUT}/sw.js.new" "${OUT}/sw.js" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}/sw.js.new")

# Both tools give the copy its file's time: a copy of another time is of another version, and made
# again. Brotli at its best, gzip without a name or time inside.
foreach(file IN LISTS cached ITEMS sw.js)
    set(path "${OUT}/${file}")
    foreach(tool brotli gzip)
        set(suffix .br)
        set(command brotli --best --force --keep "${path}")
        if(tool STREQUAL gzip)
            set(suffix .gz)
            set(command gzip --best --no-name --force --keep "${path}")
        endif()
        file(TIMESTAMP "${path}" made "%s" UTC)
        file(TIMESTAMP "${path}${suffix}" copied "%s" UTC)
        if(NOT made STREQUAL copied)
            execute_process(COMMAND ${command} RESULT_VARIABLE failed)
            if(failed)
                message(FATAL_ERROR "${tool} could not compress ${path}")
            endif()
        endif()
    endforeach()
endforeach()

# vantor_include_root(<target> <folder>)
# <target> publishes one include folder that holds only <folder>, as a link under its own name:
# code that links <target> spells its includes "<name>/...", and sees no folder beside <folder>.
# So a floor publishes only its own root, and an include into a floor it does not link fails to
# build.
function(vantor_include_root target folder)
    get_filename_component(name "${folder}" NAME)
    set(root "${CMAKE_BINARY_DIR}/include-roots/${target}")
    file(MAKE_DIRECTORY "${root}")
    file(CREATE_LINK "${folder}" "${root}/${name}" SYMBOLIC)
    target_include_directories(${target} PUBLIC "${root}")
endfunction()

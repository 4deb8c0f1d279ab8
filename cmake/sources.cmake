# Which .cpp files make each library, read by the desktop build (CMakeLists.txt) and the web build
# (src/web/CMakeLists.txt) alike, so a file added to a shared folder builds in both.

# The front ends; each keeps its implementations of the platform interfaces in
# src/platform/<front end>/, which only its own build compiles.
set(MOSQUITO_FRONT_ENDS desktop web)

# Every .cpp below src/<dir> of the tree at root. For src/platform, the front ends' folders are
# left out: they are libraries of their own.
function(mosquito_sources out root dir)
  file(GLOB_RECURSE found CONFIGURE_DEPENDS ${root}/src/${dir}/*.cpp)
  if(dir STREQUAL "platform")
    foreach(front_end ${MOSQUITO_FRONT_ENDS})
      list(FILTER found EXCLUDE REGEX "/src/platform/${front_end}/")
    endforeach()
  endif()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

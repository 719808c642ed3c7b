# Run at install time (see install(CODE) in CMakeLists.txt): installs the public header
# src/pictoreel/pictoreel.h as PICTOREEL_HEADER_DESTINATION/pictoreel.h (relative to the install
# prefix), and every header it includes, directly or not, from PICTOREEL_HEADER_SOURCE_DIR at the
# same path below the destination as below src/.
#
# Includes are followed as the compiler follows them in the install tree: the public header's
# from the destination's top, which is its own folder there; every other header's from its own
# folder. An installed header that includes another of ours by its path from src/
# ("model/enums.h") would not compile there, so that stops the install with the line to change.

# The install script runs with no policies set; include() scopes this to the file.
cmake_policy(VERSION 3.22)

set(source "${PICTOREEL_HEADER_SOURCE_DIR}")
set(destination "${PICTOREEL_HEADER_DESTINATION}")
if(NOT IS_ABSOLUTE "${destination}")
  set(destination "${CMAKE_INSTALL_PREFIX}/${destination}")
endif()

# Paths below src/; the public header's includes are read as if it stood in src/ itself.
set(public pictoreel/pictoreel.h)
set(pending "${public}")
set(headers "")
while(pending)
  list(POP_FRONT pending header)
  if(header IN_LIST headers)
    continue()
  endif()
  list(APPEND headers "${header}")
  if(header STREQUAL public)
    set(folder "")
  else()
    cmake_path(GET header PARENT_PATH folder)
  endif()
  file(STRINGS "${source}/${header}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*$" "\\1" written "${line}")
    if(folder STREQUAL "")
      set(beside "${written}")
    else()
      set(beside "${folder}/${written}")
    endif()
    cmake_path(NORMAL_PATH beside)
    if(EXISTS "${source}/${beside}" AND NOT beside MATCHES "^\\.\\./")
      list(APPEND pending "${beside}")
    elseif(EXISTS "${source}/${written}")
      message(FATAL_ERROR "src/${header} is installed and includes \"${written}\", which does "
        "not resolve beside it in the install tree: include it by its path relative to "
        "the header's folder")
    else()
      message(FATAL_ERROR "src/${header} includes \"${written}\", which is not in src/")
    endif()
  endforeach()
endwhile()

list(SORT headers)
foreach(header IN LISTS headers)
  set(to "${destination}")
  if(NOT header STREQUAL public)
    cmake_path(GET header PARENT_PATH folder)
    string(APPEND to "/${folder}")
  endif()
  file(INSTALL DESTINATION "${to}" TYPE FILE FILES "${source}/${header}")
endforeach()

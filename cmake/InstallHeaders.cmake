# Run at install time (see install(CODE) in CMakeLists.txt): installs pictoreel/pictoreel.h and
# every header it includes, directly or not, from PICTOREEL_HEADER_SOURCE_DIR into
# PICTOREEL_HEADER_DESTINATION (relative to the install prefix), each at the same path.
#
# A quoted include is followed as the compiler follows it in the install tree: from the
# including header's own folder. An installed header that includes another of ours by its path
# from src/ ("model/enums.h") would not compile there, so that stops the install with the
# line to change.

set(source "${PICTOREEL_HEADER_SOURCE_DIR}")
set(destination "${PICTOREEL_HEADER_DESTINATION}")
if(NOT IS_ABSOLUTE "${destination}")
  set(destination "${CMAKE_INSTALL_PREFIX}/${destination}")
endif()

set(pending pictoreel/pictoreel.h)
set(headers "")
while(pending)
  list(POP_FRONT pending header)
  if(header IN_LIST headers)
    continue()
  endif()
  list(APPEND headers "${header}")
  cmake_path(GET header PARENT_PATH folder)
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
  cmake_path(GET header PARENT_PATH folder)
  file(INSTALL DESTINATION "${destination}/${folder}" TYPE FILE FILES "${source}/${header}")
endforeach()

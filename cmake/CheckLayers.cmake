# Fails when a source file includes a header of a folder it may not depend on. Run as
#   cmake -DSOURCE_DIR=<repository> -P cmake/CheckLayers.cmake
# The rules are ARCHITECTURE.md's table: each folder, then the folders it may include. A file
# belongs to the longest folder that names it; a test folder may also include testsupport, all
# of platform (the tests run under the windows' message hook) and the tests of the folders its
# own folder may include.

set(rules
  "platform/core|platform/core"
  "platform/gui|platform/core,platform/gui"
  "platform/comm|platform/core,platform/comm"
  "lauseko|platform/core"
  "readers|readers,platform/core"
  "orviko/model|orviko/model,readers/imagereader.h,platform/core"
  "orviko/widgets|orviko/widgets,orviko/model,platform"
  "orviko/frames|orviko/frames,orviko/model,readers/imagereader.h,readers/gifwriter,platform/core"
  "orviko/dialogs|orviko/dialogs,orviko/frames,orviko/widgets,orviko/model,platform"
  "orviko/animation|orviko/animation,orviko/dialogs,orviko/frames,orviko/widgets,orviko/model,platform"
  "orviko/fetch|orviko/fetch,orviko/model,platform/core"
  "orviko/app|orviko,readers/imagereader.h,platform"
  "orviko/main.cpp|orviko,platform"
  "telvari|telvari,platform"
  "paksari|paksari,platform"
  "kivaro|kivaro,platform"
  "verkkohaku|verkkohaku,platform/core,readers/imagereader.h"
)

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "SOURCE_DIR is not set")
endif()

file(GLOB_RECURSE sources RELATIVE "${SOURCE_DIR}"
     "${SOURCE_DIR}/platform/*.cpp" "${SOURCE_DIR}/platform/*.h"
     "${SOURCE_DIR}/lauseko/*.cpp" "${SOURCE_DIR}/lauseko/*.h"
     "${SOURCE_DIR}/readers/*.cpp" "${SOURCE_DIR}/readers/*.h"
     "${SOURCE_DIR}/orviko/*.cpp" "${SOURCE_DIR}/orviko/*.h"
     "${SOURCE_DIR}/telvari/*.cpp" "${SOURCE_DIR}/telvari/*.h"
     "${SOURCE_DIR}/paksari/*.cpp" "${SOURCE_DIR}/paksari/*.h"
     "${SOURCE_DIR}/kivaro/*.cpp" "${SOURCE_DIR}/kivaro/*.h"
     "${SOURCE_DIR}/verkkohaku/*.cpp" "${SOURCE_DIR}/verkkohaku/*.h")

# The rule of the longest folder that holds `file`: sets `folder` and `allowed`.
function(rule_for file)
  set(best "")
  set(best_allowed "")
  foreach(rule ${rules})
    string(REPLACE "|" ";" parts "${rule}")
    list(GET parts 0 prefix)
    list(GET parts 1 allowed_list)
    string(REPLACE "," ";" allowed_list "${allowed_list}")
    string(LENGTH "${prefix}" length)
    string(LENGTH "${best}" best_length)
    if((file STREQUAL prefix OR file MATCHES "^${prefix}/") AND length GREATER best_length)
      set(best "${prefix}")
      set(best_allowed "${allowed_list}")
    endif()
  endforeach()
  set(folder "${best}" PARENT_SCOPE)
  set(allowed "${best_allowed}" PARENT_SCOPE)
endfunction()

function(is_allowed header allowed_list result)
  set(ok FALSE)
  foreach(prefix ${allowed_list})
    if(header STREQUAL prefix OR header MATCHES "^${prefix}/")
      set(ok TRUE)
    endif()
  endforeach()
  set(${result} ${ok} PARENT_SCOPE)
endfunction()

set(violations 0)
foreach(file ${sources})
  rule_for("${file}")
  if(NOT folder)
    continue()
  endif()
  set(allowed_plain ${allowed})
  if(file MATCHES "/tests/" OR file MATCHES "/fuzz/")
    list(APPEND allowed_plain testsupport platform)
  endif()
  file(STRINGS "${SOURCE_DIR}/${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]+\"")
  foreach(line ${includes})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]+\"([^\"]+)\".*" "\\1" header "${line}")
    if(NOT EXISTS "${SOURCE_DIR}/${header}")
      continue()  # a generated header or a system one written in quotes
    endif()
    is_allowed("${header}" "${allowed_plain}" ok)
    if(NOT ok)
      message(SEND_ERROR "${file} (in ${folder}) includes ${header}")
      math(EXPR violations "${violations} + 1")
    endif()
  endforeach()
endforeach()

if(violations GREATER 0)
  message(FATAL_ERROR "${violations} include(s) against the layering of ARCHITECTURE.md")
endif()
list(LENGTH sources count)
message(STATUS "layering: ${count} files checked")

# The page's style sheet, made into a header with the SHA-256 of its bytes
# in base64, as a content security policy names a sheet: the hash is worked
# out here, when the program is built, never at run time.
#   vk_style_sheet(CSS HEADER)

# The base64 text of the bytes that the hexadecimal text `hex` spells.
function(vk_hex_to_base64 hex out)
  set(digits "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/")
  string(LENGTH "${hex}" length)
  set(text "")
  set(at 0)
  while(at LESS length)
    string(SUBSTRING "${hex}" ${at} 6 group)
    string(LENGTH "${group}" group_length)  # 6, or 4 or 2 at the end
    math(EXPR bytes "${group_length} / 2")
    if(bytes LESS 3)
      string(APPEND group "0000")
      string(SUBSTRING "${group}" 0 6 group)
    endif()
    math(EXPR value "0x${group}")
    foreach(k 0 1 2 3)
      if(k GREATER bytes)
        string(APPEND text "=")
      else()
        math(EXPR index "(${value} >> (18 - 6 * ${k})) & 63")
        string(SUBSTRING "${digits}" ${index} 1 digit)
        string(APPEND text "${digit}")
      endif()
    endforeach()
    math(EXPR at "${at} + 6")
  endwhile()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

function(vk_style_sheet css header)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${css}")
  file(READ "${css}" VK_STYLE)
  if(VK_STYLE MATCHES "\\)vkcss\"")
    message(FATAL_ERROR "${css} holds the raw string's end, )vkcss\"")
  endif()
  file(SHA256 "${css}" hex)
  vk_hex_to_base64("${hex}" VK_STYLE_SHA256_BASE64)
  file(CONFIGURE OUTPUT "${header}" @ONLY CONTENT [=[// Made by cmake/StyleSheet.cmake from the page's style sheet: do not edit.
#pragma once

#include <string_view>

namespace vk {

// The page's style sheet, byte for byte.
inline constexpr std::string_view kStyle = R"vkcss(@VK_STYLE@)vkcss";
// Its SHA-256 in base64, as the page's content security policy names it.
inline constexpr std::string_view kStyleSha256Base64 = "@VK_STYLE_SHA256_BASE64@";

}  // namespace vk
]=])
endfunction()

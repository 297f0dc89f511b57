# news.cmake - reads NEWS, the one place for the versions and their dates.
#
# Sets VORN_NEWS_VERSION and VORN_NEWS_DATE (the newest release: the first heading) and
# VORN_RELEASES_XML, the metainfo's <release> elements with their notes, newest first. A heading
# is "VERSION (YYYY-MM-DD)" alone on a line; a point starts with "- " and goes on over lines
# indented by two blanks; anything before the first heading is the file's preamble.
# Included before project(), which takes its version from it.

set(_news_file ${CMAKE_CURRENT_LIST_DIR}/../NEWS)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_news_file})
file(READ ${_news_file} _news)
if(_news MATCHES ";")
  message(FATAL_ERROR "NEWS: semicolons cannot be read by the build; write the sentence without")
endif()
string(REPLACE "\n" ";" _news_lines "${_news}")

set(VORN_NEWS_VERSION "")
set(VORN_NEWS_DATE "")
set(VORN_RELEASES_XML "")
set(_release "")   # the <release> element being written
set(_point "")     # the point being read
function(_news_xml_text text out)
  string(REPLACE "&" "&amp;" text "${text}")
  string(REPLACE "<" "&lt;" text "${text}")
  string(REPLACE ">" "&gt;" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()
macro(_news_end_point)
  if(NOT _point STREQUAL "")
    _news_xml_text("${_point}" _text)
    string(APPEND _release "          <li>${_text}</li>\n")
    set(_point "")
  endif()
endmacro()
macro(_news_end_release)
  _news_end_point()
  if(NOT _release STREQUAL "")
    string(APPEND VORN_RELEASES_XML "${_release}" "        </ul>\n      </description>\n"
           "    </release>\n")
    set(_release "")
  endif()
endmacro()
foreach(_line IN LISTS _news_lines)
  if(_line MATCHES "^([0-9]+\\.[0-9]+\\.[0-9]+) \\(([0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9])\\)$")
    _news_end_release()
    if(VORN_NEWS_VERSION STREQUAL "")
      set(VORN_NEWS_VERSION ${CMAKE_MATCH_1})
      set(VORN_NEWS_DATE ${CMAKE_MATCH_2})
    endif()
    string(CONCAT _release "    <release version=\"${CMAKE_MATCH_1}\" date=\"${CMAKE_MATCH_2}\">\n"
           "      <description>\n        <ul>\n")
  elseif(_release STREQUAL "")
    # The preamble.
  elseif(_line MATCHES "^- (.*)$")
    _news_end_point()
    set(_point "${CMAKE_MATCH_1}")
  elseif(_line MATCHES "^  +(.*)$" AND NOT _point STREQUAL "")
    string(APPEND _point " ${CMAKE_MATCH_1}")
  elseif(NOT _line STREQUAL "")
    message(FATAL_ERROR "NEWS: a line is neither a heading, a point nor a point's next line: "
                        "'${_line}'")
  endif()
endforeach()
_news_end_release()
if(VORN_NEWS_VERSION STREQUAL "")
  message(FATAL_ERROR "NEWS: no release heading \"VERSION (YYYY-MM-DD)\"")
endif()

# The package's /usr/share/doc/zaz/copyright in Debian's machine-readable
# format, written from data/credits.json (the credits page's own source):
# one paragraph for what the package holds, and one for every licence the
# credits name, libraries linked from their own packages included.

set(_credits_file ${CMAKE_SOURCE_DIR}/data/credits.json)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_credits_file})
file(READ ${_credits_file} _credits)

# Each licence of the credits under its Debian short name, with the place
# where a Debian system keeps its full text.
set(_licence_zlib "Zlib|/usr/share/doc/zlib1g/copyright")
set(_licence_FreeType_FTL "FTL|/usr/share/doc/libfreetype6/copyright")
set(_licence_MIT "Expat|/usr/share/doc/libharfbuzz0b/copyright")
set(_licence_libpng "Libpng|/usr/share/doc/libpng16-16/copyright")
set(_licence_IJG "IJG|/usr/share/doc/libjpeg62-turbo/copyright")
set(_licence_BSD-3-Clause "BSD-3-clause|/usr/share/doc/libwebp7/copyright")
set(_licence_curl "curl|/usr/share/doc/libcurl4/copyright")
set(_licence_domaine_public "public-domain|/usr/share/doc/libsqlite3-0/copyright")
set(_licence_Bitstream_Vera "Bitstream-Vera|/usr/share/doc/fonts-dejavu-core/copyright")
set(_licence_GPL-3.0+ "GPL-3+|/usr/share/common-licenses/GPL-3")

function(_zaz_licence_key name out)
  string(REGEX REPLACE "[ ()]+" "_" key "${name}")
  string(REGEX REPLACE "_$" "" key "${key}")
  set(${out} "_licence_${key}" PARENT_SCOPE)
endfunction()

set(_used "")
set(_linked "")
set(_font_licence "")
set(_voice_licence "")
string(JSON _count LENGTH "${_credits}" libraries)
math(EXPR _last "${_count} - 1")
foreach(i RANGE ${_last})
  string(JSON _name GET "${_credits}" libraries ${i} name)
  string(JSON _licences GET "${_credits}" libraries ${i} licence)
  set(_short_names "")
  string(REPLACE ", " ";" _licence_list "${_licences}")
  foreach(_licence IN LISTS _licence_list)
    _zaz_licence_key("${_licence}" _key)
    if(NOT DEFINED ${_key})
      message(FATAL_ERROR "credits.json: no Debian name known for the licence \"${_licence}\" of ${_name}")
    endif()
    string(REPLACE "|" ";" _entry "${${_key}}")
    list(GET _entry 0 _short)
    list(APPEND _short_names ${_short})
    list(APPEND _used ${_key})
  endforeach()
  list(JOIN _short_names " and " _joined)
  if(_name MATCHES "^Police")
    set(_font_licence "${_joined}")
  elseif(_name MATCHES "espeak")
    set(_voice_licence "${_joined}")
  else()
    string(APPEND _linked " ${_name}: ${_joined}.\n")
  endif()
endforeach()
list(REMOVE_DUPLICATES _used)

set(_text "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: zaz
Upstream-Contact: ZAZ developers <developers@zaz.invalid>
Comment: Written from the game's credits (data/credits.json). The program
 uses these libraries, installed from their own Debian packages, or built
 in for the header-only ones:
${_linked}
Files: *
Copyright: L'équipe ZAZ
License: LicenseRef-proprietary
 The game's code, pictures, sounds and data are the ZAZ team's; all rights
 reserved.

Files: usr/share/zaz/assets/font.ttf
Copyright: Bitstream, Inc.; the DejaVu fonts team
License: ${_font_licence}

Files: usr/share/zaz/assets/voice/*
Copyright: the espeak-ng authors (the French voice the lines are spoken in)
License: ${_voice_licence}
")
foreach(_key IN LISTS _used)
  string(REPLACE "|" ";" _entry "${${_key}}")
  list(GET _entry 0 _short)
  list(GET _entry 1 _where)
  string(APPEND _text "
License: ${_short}
 On Debian systems the full text of this licence is in ${_where}.
")
endforeach()
file(WRITE ${CMAKE_BINARY_DIR}/packaging/copyright "${_text}")

# A native package's changelog, compressed as Debian keeps it.
string(TIMESTAMP _date "%a, %d %b %Y %H:%M:%S +0000" UTC)
file(WRITE ${CMAKE_BINARY_DIR}/packaging/changelog
     "zaz (${PROJECT_VERSION}) unstable; urgency=medium\n\n  * Release ${PROJECT_VERSION}.\n\n -- ZAZ developers <developers@zaz.invalid>  ${_date}\n")
execute_process(COMMAND gzip -9nf ${CMAKE_BINARY_DIR}/packaging/changelog RESULT_VARIABLE _gzip)
if(NOT _gzip EQUAL 0)
  message(FATAL_ERROR "could not compress the package's changelog")
endif()

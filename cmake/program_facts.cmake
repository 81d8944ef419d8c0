# The program's facts that the documents state, read from their one home in the source when the
# build writes the documents, as CMake's find modules read a version from a header. A cross build
# cannot run a program of its own target to print them, so they are read from the declarations:
# each sets a variable named as the declaration (GridCapacity), which a document takes as
# @GridCapacity@. A declaration that is not found fails the configure, naming it; a change to a
# file read here configures the build again.

# The first declaration in `file` (relative to the source) of `name` that assigns a value
# matching `value_regex`, as `name = VALUE` or `name[] = VALUE`; the value's text goes into
# `result`.
function(transpose_read_declaration file name value_regex result)
  set(path ${PROJECT_SOURCE_DIR}/${file})
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${path})
  set(declaration "[ (]${name}(\\[\\])? = (${value_regex})")
  file(STRINGS ${path} lines REGEX "${declaration}" LIMIT_COUNT 1)
  if(NOT lines MATCHES "${declaration}")
    message(FATAL_ERROR "${file} has no declaration of ${name}, which the documents state")
  endif()
  set(${result} "${CMAKE_MATCH_2}" PARENT_SCOPE)
endfunction()

# A whole number: `constexpr std::int32_t GridCapacity = 100;`.
function(transpose_read_number file name)
  transpose_read_declaration(${file} ${name} "[0-9]+" value)
  set(${name} ${value} PARENT_SCOPE)
endfunction()

# A text, without its quotes: `constexpr std::string_view Name = "I/O error ";`.
function(transpose_read_text file name)
  transpose_read_declaration(${file} ${name} "\"[^\"]*\"" value)
  string(REGEX REPLACE "^\"(.*)\"$" "\\1" value "${value}")
  set(${name} "${value}" PARENT_SCOPE)
endfunction()

# A printable character, `constexpr char CellSeparator = ',';`: `name` to the character as the
# manual page writes it (a blank, a minus or a backslash escaped). An escape in the source, such
# as '\t', has no form here and fails the configure.
function(transpose_read_character file name)
  transpose_read_declaration(${file} ${name} "'[^']+'" value)
  # file(STRINGS) escapes a semicolon, CMake's list separator.
  string(REPLACE "\\;" ";" value "${value}")
  if(NOT value MATCHES "^'([^\\])'$")
    message(FATAL_ERROR "${file}: ${name} is a character that has no form here: ${value}")
  endif()
  set(character "${CMAKE_MATCH_1}")
  foreach(escape "\\=\\e" " =\\ " "-=\\-")
    string(REGEX MATCH "^(.)=(.*)$" _ "${escape}")
    string(REPLACE "${CMAKE_MATCH_1}" "${CMAKE_MATCH_2}" character "${character}")
  endforeach()
  set(${name} "${character}" PARENT_SCOPE)
endfunction()

# Control characters, as the source escapes them, in words: `name` to the text of a text
# declaration that holds only those, its characters' names joined by "and" ("carriage return
# and line feed").
function(transpose_read_control_characters file name)
  transpose_read_text(${file} ${name})
  set(words "${${name}}")
  foreach(escape "\\r=carriage return" "\\n=line feed" "\\t=tab")
    string(REGEX MATCH "^(..)=(.*)$" _ "${escape}")
    string(REPLACE "${CMAKE_MATCH_1}" " and ${CMAKE_MATCH_2}" words "${words}")
  endforeach()
  if(NOT words MATCHES "^( and [a-z ]+)+$")
    message(FATAL_ERROR "${file}: ${name} holds a character that has no name here: ${${name}}")
  endif()
  string(REGEX REPLACE "^ and " "" words "${words}")
  set(${name} "${words}" PARENT_SCOPE)
endfunction()

# A list of texts, `constexpr std::string_view Names[] = {"a", "b", "c"};`: `name` to the texts
# in bold on the manual page as alternatives, "\fBa\fP, \fBb\fP or \fBc\fP", and `name`.examples
# to each text followed by `suffix`, in bold and joined by "and".
function(transpose_read_text_list file name suffix)
  transpose_read_declaration(${file} ${name} "{[^}]*}" value)
  string(REGEX MATCHALL "\"[^\"]*\"" texts "${value}")
  set(bold "")
  set(examples "")
  foreach(text IN LISTS texts)
    string(REGEX REPLACE "^\"(.*)\"$" "\\1" text "${text}")
    list(APPEND bold "\\fB${text}\\fP")
    list(APPEND examples "\\fB${text}${suffix}\\fP")
  endforeach()
  transpose_join(bold "${bold}" or)
  transpose_join(examples "${examples}" and)
  set(${name} "${bold}" PARENT_SCOPE)
  set(${name}.examples "${examples}" PARENT_SCOPE)
endfunction()

# `result` to the items of `list` joined in prose by `conjunction`: "a, b or c".
function(transpose_join result list conjunction)
  list(POP_BACK list last)
  list(JOIN list ", " joined)
  if(joined)
    string(APPEND joined " ${conjunction} ")
  endif()
  set(${result} "${joined}${last}" PARENT_SCOPE)
endfunction()

# The program's own failures, the rows of TRANSPOSE_OWN_FAILURES,
# `FAILURE(Name, 104, "Message", AtSizeRead::Stops)`: for each, `Name`.number and
# `Name`.message (empty where the row has none); and OwnFailures.first and OwnFailures.last,
# the smallest and the largest number.
function(transpose_read_own_failures file)
  set(path ${PROJECT_SOURCE_DIR}/${file})
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${path})
  set(row "FAILURE\\(([A-Za-z]+), ([0-9]+), (nullptr|\"[^\"]*\"),")
  # Read whole: the macro's lines end in backslashes, which would join them as a list's items.
  file(READ ${path} text)
  string(REGEX MATCHALL "${row}" rows "${text}")
  if(NOT rows)
    message(FATAL_ERROR "${file} has no rows of TRANSPOSE_OWN_FAILURES, which the documents state")
  endif()
  set(numbers "")
  foreach(line IN LISTS rows)
    string(REGEX MATCH "${row}" _ "${line}")
    set(name ${CMAKE_MATCH_1})
    set(number ${CMAKE_MATCH_2})
    string(REGEX REPLACE "^nullptr$" "" message "${CMAKE_MATCH_3}")
    string(REGEX REPLACE "^\"(.*)\"$" "\\1" message "${message}")
    set(${name}.number ${number} PARENT_SCOPE)
    set(${name}.message "${message}" PARENT_SCOPE)
    list(APPEND numbers ${number})
  endforeach()
  list(SORT numbers COMPARE NATURAL)
  list(GET numbers 0 first)
  list(GET numbers -1 last)
  set(OwnFailures.first ${first} PARENT_SCOPE)
  set(OwnFailures.last ${last} PARENT_SCOPE)
endfunction()

transpose_read_number(matrix/matrix_grid.h GridCapacity)
transpose_read_number(matrix/matrix_grid.h SmallestFill)
transpose_read_number(matrix/matrix_grid.h LargestFill)
transpose_read_number(app/dialogue.h CellWidth)
transpose_read_character(app/dialogue.h CellSeparator)
transpose_read_number(console/output_stream.h OutputBlockSize)
transpose_read_number(console/input_stream.h InputBufferSize)
transpose_read_number(console/input_stream.h MaxTokenLength)
transpose_read_control_characters(console/line_end.h LineEnd)
# The manual page's examples put 64 after each prefix, which it reads as 100.
transpose_read_text_list(console/number_syntax.h HexadecimalPrefixes 64)
transpose_read_text(console/diagnostic.cc NumberedFailureMessage)
transpose_read_own_failures(console/failure.h)

# Writes the document `input` (relative to the source) as `output`, with further arguments of
# configure_file. A name between @ that the build does not set fails the configure, where
# configure_file would leave the place empty.
function(transpose_configure_document input output)
  set(path ${PROJECT_SOURCE_DIR}/${input})
  file(READ ${path} text)
  string(REGEX MATCHALL "@[A-Za-z0-9_.]+@" names "${text}")
  list(REMOVE_DUPLICATES names)
  foreach(name IN LISTS names)
    string(REGEX REPLACE "^@(.*)@$" "\\1" name "${name}")
    if(NOT DEFINED ${name})
      message(FATAL_ERROR "${input} names @${name}@, which the build does not set")
    endif()
  endforeach()
  configure_file(${path} ${output} @ONLY ${ARGN})
endfunction()

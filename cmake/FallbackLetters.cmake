# Writes the letters beyond ASCII that the language tables use, one after another, to
# OUTPUT: the list the fallback face is cut to and the font atlas bakes. Deriving it from
# the tables at build time means a new text can never show a letter the game lacks.
# Run as: cmake -DOUTPUT=<file> -DTABLES=<a.json;b.json> -P FallbackLetters.cmake
set(letters "")
foreach(table IN LISTS TABLES)
  file(READ ${table} text)
  # Printable ASCII and line breaks come from the display face; what is left is UTF-8.
  string(REGEX REPLACE "[ -~\t\r\n]" "" beyond "${text}")
  string(APPEND letters "${beyond}")
endforeach()
file(WRITE ${OUTPUT} "${letters}")

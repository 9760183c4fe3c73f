# Writes a C++ source that holds a file's bytes as a resource:
#   cmake -DINPUT=form.bin -DOUTPUT=form.cpp -DFUNCTION=TForm1Resource -P EmbedResource.cmake
# The source defines std::string_view FUNCTION() returning the bytes.
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" hexLength)
math(EXPR size "${hexLength} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${hex}")
# Sixteen bytes to a line keeps the generated file readable.
string(REGEX REPLACE "(('[^']*',){16})" "\\1\n    " bytes "${bytes}")
get_filename_component(source "${INPUT}" NAME)
file(WRITE "${OUTPUT}.tmp"
"// Generated from ${source} by EmbedResource.cmake; do not edit.\n"
"#include <string_view>\n\n"
"namespace {\n"
"const char Bytes[] = {\n    ${bytes}'\\0'};\n"
"} // namespace\n\n"
"std::string_view ${FUNCTION}() {\n"
"    return std::string_view(Bytes, ${size});\n"
"}\n")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")

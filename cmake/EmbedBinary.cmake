# Turns a binary file into a C++ source that defines
#   const unsigned char <SYMBOL>[<size>] = {...};
# after including HEADER, which declares <SYMBOL> with the size it must have:
# a file of another size then fails to compile.
# Run as: cmake -DINPUT=<file> -DOUTPUT=<file.cpp> -DSYMBOL=<name> -DHEADER=<path> -P EmbedBinary.cmake
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" hex_length)
math(EXPR size "${hex_length} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
file(WRITE "${OUTPUT}.tmp"
    "// Generated at build time from ${INPUT}; do not edit.\n"
    "#include \"${HEADER}\"\n"
    "const unsigned char ${SYMBOL}[${size}] = {\n    ${bytes}\n};\n")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")

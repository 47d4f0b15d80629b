# Writes the built-in shader sources as one table of C++ raw string literals: cmake -D SOURCE_DIR=<folder>
# -D OUTPUT=<file> -D FILES="<name>;..." -P EmbedBuiltinShaders.cmake
set(text "// Generated from Runtime/Graphics/BuiltinShaders by EmbedBuiltinShaders.cmake.\n")
foreach(file IN LISTS FILES)
  file(READ "${SOURCE_DIR}/${file}" source)
  string(FIND "${source}" ")zorva_shader\"" clash)
  if(NOT clash EQUAL -1)
    message(FATAL_ERROR "${file} holds the literal's closing delimiter")
  endif()
  string(APPEND text "{\"${file}\", R\"zorva_shader(${source})zorva_shader\"},\n")
endforeach()
file(WRITE "${OUTPUT}.tmp" "${text}")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)

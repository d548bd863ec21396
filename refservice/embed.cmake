# Writes INPUT as a C++ byte array into OUTPUT (refservice::seedSql()).
file(READ ${INPUT} hex HEX)
string(LENGTH "${hex}" hexlen)
math(EXPR size "${hexlen} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
file(WRITE ${OUTPUT}
"// Generated from refservice/seed.sql; do not edit.\n#include <string_view>\n\nnamespace tandemlark::refservice {\nnamespace {\nconst unsigned char kSeed[] = {${bytes} 0};\n}\nstd::string_view seedSql() { return {reinterpret_cast<const char*>(kSeed), ${size}}; }\n}  // namespace tandemlark::refservice\n")

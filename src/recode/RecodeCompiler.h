// The compiler of one parenthesis-free piece of a statement line into program instructions.
#pragma once

#include <cstddef>
#include <string>

#include "recode/RecodeLanguage.h"
#include "recode/RecodeSyntax.h"

namespace tb {

struct RecodeCompiler {
    const RecodeCatalogue& catalogue;
    const RecodeClock& clock;
    RecodeProgram& program;

    // Compiles text operation by operation, by slot (lower slots first, each slot left to
    // right), each replaced in text by the reference to its temporary (t<n> numeric, s<n>
    // text). 0 with the reference of the result; otherwise an error code with `position` the
    // index in text of the offending character.
    int CompileExpression(MappedText& text, std::string& reference, std::size_t& position);
    // True for a reference the compiler made (t<n> or s<n>).
    static bool IsTempReference(std::string_view text);
};

}  // namespace tb

#pragma once

#include "asmvocabulary.h"
#include "highlightrule.h"

// The highlighting rules of one assembly family, in the order the editor
// applies them (the first rule to reach a character wins it). Format
// indices: 0 comment, 1 string, 2 mnemonic, 3 directive, 4 label,
// 5 register, 7 number.
QList<HighlightRule> highlightRulesFor(AsmVocabulary::Family family);

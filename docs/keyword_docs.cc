// Prints docs/keywords.md as the keyword tables make it. The target
// "keyword_docs" writes it into the source tree:
//   cmake --build build/default --target keyword_docs
#include <cstdio>

#include "docs/keyword_docs.h"

int main() {
    const std::string text = corvanta::keyword_docs();
    return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() ? 0 : 1;
}

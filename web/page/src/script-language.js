// Keyword highlighting for tournament and photo scripts. A line runs every
// keyword it begins with, so the longest keyword at the start of a line is
// marked; the rest of the line after "=" is its value. In tournament scripts a
// line starting with "/" is a comment and the lines between BEGIN DESCRIPTION
// and END DESCRIPTION are text.

// The keywords of a `--keywords` reference: the first column of its table,
// "| `KEYWORD` | ...", without a trailing "=".
export function keywordsFromReference(reference) {
  const keywords = new Set();
  for (const line of reference.split("\n")) {
    const match = /^\|\s*`([^`]+)`\s*\|/.exec(line);
    if (match) keywords.add(match[1].replace(/=$/, ""));
  }
  return [...keywords].sort((a, b) => b.length - a.length);
}

export function scriptLanguage(keywords, tournament) {
  return {
    name: tournament ? "tournament-script" : "photo-script",
    startState: () => ({ inDescription: false, afterKeyword: false }),
    copyState: (state) => ({ ...state }),
    token(stream, state) {
      if (stream.sol()) {
        state.afterKeyword = false;
        if (tournament && state.inDescription) {
          if (stream.match("END DESCRIPTION")) {
            state.inDescription = false;
            return "keyword";
          }
          stream.skipToEnd();
          return "string";
        }
        if (tournament && stream.match("BEGIN DESCRIPTION")) {
          state.inDescription = true;
          return "keyword";
        }
        if ((tournament && stream.peek() === "/") || stream.match("//", false)) {
          stream.skipToEnd();
          return "comment";
        }
        for (const keyword of keywords) {
          if (stream.match(keyword)) {
            state.afterKeyword = true;
            return "keyword";
          }
        }
        stream.skipToEnd();
        return null;
      }
      if (state.afterKeyword && stream.eat("=")) {
        state.afterKeyword = false;
        return "operator";
      }
      stream.skipToEnd();
      return /^-?[\d.]+$/.test(stream.current().trim()) ? "number" : "string";
    },
  };
}

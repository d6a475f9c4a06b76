#ifndef QNL_TREE_TREEPARSE_H
#define QNL_TREE_TREEPARSE_H

#include <string>

/// Token classes of the small tree-description tokenizer used by Tree::Parse.
enum TreeTokenClass {
    kTreeTokName = 0,      // a run of ASCII letters
    kTreeTokNumber = 1,    // a run of ASCII digits
    kTreeTokEnd = 3,       // end of the text (the terminating NUL)
    kTreeTokOther = 4,     // any other single character
    kTreeTokBlank = 5,     // one blank
    kTreeTokOpen = 6,      // "("
    kTreeTokClose = 7,     // ")"
    kTreeTokComma = 8,     // ","
    kTreeTokSemicolon = 9, // ";"
};

/// Reads the token at cursor from a NUL-terminated text: copies its text into token,
/// moves cursor past it and returns its class (a TreeTokenClass value). At the end of
/// the text (or for a null cursor) token is empty, the cursor stays where it is and the
/// result is kTreeTokEnd, however often it is called.
int NextToken(const char*& cursor, std::string& token);

#endif

#ifndef QNL_TREE_ERRORS_H
#define QNL_TREE_ERRORS_H

/// The numbered messages of every reader of the system. 0 means success everywhere.
///
/// The error state (the offending token and the last message) is process-wide, as
/// the program has one thread doing the reading at a time.

/// Saves the first 127 characters of text as the offending token that messages quote.
void SaveToken(const char* text);
/// The last saved offending token.
const char* GetOffendingToken();
/// Composes the message of code into the message buffer and returns it; "%s" in a
/// message stands for the offending token. Codes 54 and 55 leave the buffer as it was.
const char* GetErrorMsg(int code);

/// Symbolic names of the codes used across the tree model and the readers.
enum ErrorCode {
    kErrNone = 0,
    kErrSyntax = 1,
    kErrUnexpectedEOF = 2,
    kErrMissingLeftPar = 3,
    kErrUnbalanced = 4,
    kErrStackNotEmpty = 5,
    kErrExpectSemicolon = 6,
    kErrNoMemory = 7,
    kErrTooManyTrees = 8,
    kErrStackOverflow = 9,
    kErrBadNumber = 10,
    // The user stopped a read that must be complete to be kept (a project read in part
    // could be saved over the whole file).
    kErrStopped = 60,
};

#endif

#ifndef QNL_PROFILE_READERERRORS_H
#define QNL_PROFILE_READERERRORS_H

/// Error codes of the NEXUS and tree-file readers, beyond the shared ones of Errors.h.
/// Their message texts are in the one message table (GetErrorMsg). A namespace of their own
/// keeps them apart from any name the shared table may gain.
namespace ReaderError {
enum Code : int {
    ExtraParentheses = 11,
    ExpectEquals = 12,
    ExpectTreeName = 13,
    ExpectBegin = 14,
    ExpectBlockName = 15,
    LabelOverflow = 16,
    LabelExists = 17,
    LabelUnknown = 19,
    ExpectString = 24,
    NotANumber = 25,
    TooManyTaxa = 52,
    InvalidSymbol = 53,
    MissingTaxa = 59,
};
} // namespace ReaderError

#endif
